"""Routes for the download library's tests.

/zdl/<name>?size=N[&nth=K&status=S[&times=T]]
    N bytes of the /gen/ pattern with Range support and the per-path fault switches (faults
    are set on the path /zdl/<name>); requests number K to K+T-1 (counted from 1 per path and
    query, T defaults to 1) are answered with status S instead. This singles out the ranged
    request of a transfer, which follows the size request with the same headers.
"""
import threading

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
    return req._serve_file("/gen/%d.bin" % int(q.get("size", "0")), req.fault)


ROUTES = [("*", "/zdl/", _serve)]
