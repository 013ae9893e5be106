"""Slow package downloads, for the driver manager's batch and row download tests.

/slow/<ms>/<size>/<name>
    <size> bytes of the /gen/ pattern (Range honoured), the body spread over about <ms>
    milliseconds in ten pieces. The last part of the path is a plain file name, as the
    catalogue's package addresses are.
"""
import re
import time


def _serve(req):
    m = re.fullmatch(r"/slow/(\d+)/(\d+)/[^/]+", req.path.split("?")[0])
    if not m:
        return req.reply(404, "not found")
    ms, size = int(m.group(1)), int(m.group(2))
    start = 0
    rng = req.headers.get("Range")
    if rng:
        mm = re.fullmatch(r"bytes=(\d+)-", rng.strip())
        start = int(mm.group(1)) if mm else 0
        if start >= size:
            return req.reply(416, "", headers={"Content-Range": "bytes */%d" % size})
    req.send_response(206 if rng else 200)
    req.send_header("Content-Type", "application/octet-stream")
    req.send_header("Content-Length", str(size - start))
    req.send_header("Accept-Ranges", "bytes")
    if rng:
        req.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
    req.end_headers()
    if req.command == "HEAD":
        return
    # The /gen/ pattern; these bodies are small.
    body = bytes(((i * 7 + i // 251) & 0xFF) for i in range(start, size))
    step = max(1, len(body) // 10)
    for i in range(0, len(body), step):
        time.sleep(ms / 10000.0)
        try:
            req.wfile.write(body[i:i + step])
            req.wfile.flush()
        except OSError:
            return


ROUTES = [("*", "/slow/", _serve)]
