"""Routes for the download library's tests.

/zdl/<name>?size=N[&nth=K&status=S[&times=T]][&change=C[&size2=M]][&validators=V][&bps=B]
    N bytes of the /gen/ pattern with Range support and the per-path fault switches (faults
    are set on the path /zdl/<name>); requests number K to K+T-1 (counted from 1 per path and
    query, T defaults to 1) are answered with status S instead. This singles out the ranged
    request of a transfer, which follows the size request with the same headers.
    change: from request number C on, the file is another one (version 2: M bytes, default N,
    byte i being byte i + V2_OFFSET of the pattern), as if it had been replaced on the server.
    validators: what the answers carry to tell the versions apart: "date" (Last-Modified, the
    default), "etag", "both" or "none"; version 1 has the tag "v1" and the date of the plain
    files, version 2 the tag "v2" and a later date.
    bps: the body is sent at about B bytes per second.
"""
import threading

V2_OFFSET = 1000003
V2_DATE = "Tue, 22 Dec 2026 00:00:00 GMT"

_counts = {}
_lock = threading.Lock()


def _serve(req):
    q = req.query
    with _lock:
        n = _counts.get(req.path, 0) + 1
        _counts[req.path] = n
    nth = int(q.get("nth", "0"))
    times = int(q.get("times", "1"))
    if nth and nth <= n < nth + times:
        status = int(q.get("status", "500"))
        return req.reply(status, "fault %d" % status)
    size = int(q.get("size", "0"))
    change = int(q.get("change", "0"))
    second = change and n >= change
    if second:
        size = int(q.get("size2", size))
        read = lambda a, b: req.gen_bytes(a + V2_OFFSET, b + V2_OFFSET)
    else:
        read = req.gen_bytes
    kinds = q.get("validators", "date")
    etag = ('"v2"' if second else '"v1"') if kinds in ("etag", "both") else None
    date = (V2_DATE if second else req.last_modified) if kinds in ("date", "both") else None
    return req.serve_bytes(size, read, req.fault, etag, date, int(q.get("bps", "0")))


ROUTES = [("*", "/zdl/", _serve)]
