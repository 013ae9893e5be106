#!/usr/bin/env python3
"""Stand-in for the maker's servers, for tests and for `./dev run`. Binds 127.0.0.1 only.

  standin.py start --state-dir DIR   start in the background; the port goes to DIR/port
  standin.py stop  --state-dir DIR
  standin.py serve --state-dir DIR [--port N]   run in the foreground

Files are served from DIR/www (tests write there) and then from servers/www (fixtures).
/gen/<size>.bin yields <size> bytes of a fixed pattern (byte i is (i * 7 + i // 251) & 0xFF),
so large downloads need no file on disk. Files carry a fixed Last-Modified date and answer
If-Range: a value other than their validators gets the whole file instead of the range.

Control paths, for tests (faults and logs are kept per request path, so parallel tests that
use distinct paths do not disturb each other):
  /_control/fault?path=P&mode=M[&after=N][&times=K][&status=S][&seconds=T]
      modes: cut (close after N body bytes), stall (send N bytes, then wait T seconds),
             status (answer S), rangestatus (answer S to ranged requests only),
             norange (ignore Range, answer 200), zero (empty 200 body),
             cap (a ranged answer carries at most N bytes), rangestart (a ranged answer starts
             at byte N whatever was asked), rangetotal (a ranged answer that does not start at
             0 claims the file has N bytes), clear.
      times: how many requests the fault applies to (default: all until cleared).
  /_control/count?path=P             number of requests received for P
  /_control/request?path=P&index=I   request I (negative from the end): body as the answer,
                                     X-Standin-Method, X-Standin-Query, X-Standin-Header-* headers
  /_control/reset                    forget all faults and logs
Other endpoints come from the modules in servers/routes/ (each has ROUTES, a list of
(method, path prefix, handler(request))).
"""
import argparse, importlib.util, os, re, signal, socket, sys, threading, time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit, parse_qs, unquote

HERE = os.path.dirname(os.path.abspath(__file__))
LAST_MODIFIED = "Mon, 21 Dec 2026 00:00:00 GMT"
STATE = {"dir": None, "faults": {}, "log": {}, "lock": threading.Lock()}
ROUTES = []


# The pattern repeats every 256 * 251 bytes; slicing a doubled period keeps large downloads fast.
_GEN_PERIOD = 256 * 251
_GEN_TABLE = bytes(((i * 7 + i // 251) & 0xFF) for i in range(2 * _GEN_PERIOD))


def gen_bytes(start, end):
    """Bytes start..end-1 of the /gen/ pattern."""
    out = bytearray()
    while start < end:
        off = start % _GEN_PERIOD
        take = min(end - start, _GEN_PERIOD)
        out += _GEN_TABLE[off:off + take]
        start += take
    return bytes(out)


def load_routes():
    folder = os.path.join(HERE, "routes")
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".py") and not name.startswith("_"):
            spec = importlib.util.spec_from_file_location("routes_" + name[:-3], os.path.join(folder, name))
            mod = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(mod)
            ROUTES.extend(getattr(mod, "ROUTES", []))
    # The most specific prefix answers, whichever module holds it (a module may serve a part of
    # another one's tree).
    ROUTES.sort(key=lambda route: -len(route[1]))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "StandIn/1.0"
    # For the routes, which serve the pattern and the plain files' date too.
    gen_bytes = staticmethod(gen_bytes)
    last_modified = LAST_MODIFIED

    def log_message(self, fmt, *args):
        pass

    # --- request plumbing -------------------------------------------------
    def _read_body(self):
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n > 0 else b""

    def _record(self, path, query, body):
        with STATE["lock"]:
            STATE["log"].setdefault(path, []).append(
                {"method": self.command, "query": query, "headers": list(self.headers.items()), "body": body})

    def requests_of(self, path):
        """The requests received for path so far, oldest first: dicts of method, query,
        headers (a list of pairs) and body; for the routes that report what they received."""
        with STATE["lock"]:
            return list(STATE["log"].get(path, []))

    def take_fault(self, path):
        with STATE["lock"]:
            f = STATE["faults"].get(path)
            if not f:
                return None
            if f["times"] is not None:
                f["times"] -= 1
                if f["times"] <= 0:
                    del STATE["faults"][path]
            return dict(f)

    def reply(self, status, body=b"", ctype="text/plain; charset=utf-8", headers=None):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_GET(self):
        self._dispatch()

    def do_HEAD(self):
        self._dispatch()

    def do_POST(self):
        self._dispatch()

    def _dispatch(self):
        parts = urlsplit(self.path)
        path, query = unquote(parts.path), parts.query
        self.query = {k: v[-1] for k, v in parse_qs(query, keep_blank_values=True).items()}
        self.body = self._read_body()
        if path.startswith("/_control/"):
            return self._control(path[len("/_control/"):])
        self._record(path, query, self.body)
        fault = self.take_fault(path)
        if fault and fault["mode"] == "status":
            return self.reply(fault["status"], "fault %d" % fault["status"])
        for method, prefix, handler in ROUTES:
            if method in (self.command, "*") and path.startswith(prefix):
                self.fault = fault
                return handler(self)
        self._serve_file(path, fault)

    # --- static and generated files --------------------------------------
    def _locate(self, path):
        rel = path.lstrip("/")
        if ".." in rel.split("/"):
            return None
        for root in (os.path.join(STATE["dir"], "www"), os.path.join(HERE, "www")):
            full = os.path.join(root, rel)
            if os.path.isfile(full):
                return full
        return None

    def _serve_file(self, path, fault):
        m = re.fullmatch(r"/gen/(\d+)\.bin", path)
        full = None if m else self._locate(path)
        if m:
            return self.serve_bytes(int(m.group(1)), gen_bytes, fault)
        if not full:
            return self.reply(404, "not found")

        def read(a, b):
            with open(full, "rb") as fh:
                fh.seek(a)
                return fh.read(b - a)
        return self.serve_bytes(os.path.getsize(full), read, fault)

    def serve_bytes(self, size, read, fault, etag=None, last_modified=LAST_MODIFIED, bps=0):
        """Bytes read(a, b) of a file of `size`, with Range and If-Range, the validators given
        (None leaves the header out) and the fault modes; bps > 0 paces the body."""
        mode = fault["mode"] if fault else None
        if mode == "zero":
            return self.reply(200, b"", "application/octet-stream")
        rng = self.headers.get("Range")
        if rng and mode == "rangestatus":
            return self.reply(fault["status"], "fault %d" % fault["status"])
        if mode == "norange":
            rng = None
        if_range = self.headers.get("If-Range")
        if rng and if_range is not None and if_range not in (etag, last_modified):
            rng = None  # the file changed since: the whole file instead of the range
        start, end, status = 0, size, 200
        if rng:
            mm = re.fullmatch(r"bytes=(\d*)-(\d*)", rng.strip())
            if not mm or (mm.group(1) == "" and mm.group(2) == ""):
                return self.reply(416, "", headers={"Content-Range": "bytes */%d" % size})
            if mm.group(1) == "":
                start = max(0, size - int(mm.group(2)))
            else:
                start = int(mm.group(1))
                if mm.group(2):
                    end = min(size, int(mm.group(2)) + 1)
            if start >= size or start >= end:
                return self.reply(416, "", headers={"Content-Range": "bytes */%d" % size})
            status = 206
        claimed_total = size
        if status == 206 and mode == "cap":
            end = min(end, start + max(1, fault["after"]))
        if status == 206 and mode == "rangestart":
            start = min(fault["after"], size - 1)
        if status == 206 and mode == "rangetotal" and start > 0:
            claimed_total = fault["after"]
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(end - start))
        self.send_header("Accept-Ranges", "bytes")
        if etag is not None:
            self.send_header("ETag", etag)
        if last_modified is not None:
            self.send_header("Last-Modified", last_modified)
        if status == 206:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, claimed_total))
        self.end_headers()
        if self.command == "HEAD":
            return
        limit = end - start
        if mode in ("cut", "stall"):
            limit = min(limit, fault["after"])
        step = min(65536, max(1, bps // 10)) if bps > 0 else 65536
        pos = start
        while pos < start + limit:
            chunk = read(pos, min(pos + step, start + limit))
            self.wfile.write(chunk)
            pos += len(chunk)
            if bps > 0:
                self.wfile.flush()
                time.sleep(len(chunk) / bps)
        if mode == "stall":
            self.wfile.flush()
            time.sleep(fault["seconds"])
        if mode in ("cut", "stall") and limit < end - start:
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    # --- control ----------------------------------------------------------
    def _control(self, what):
        q = self.query
        if what == "fault":
            with STATE["lock"]:
                if q.get("mode") == "clear":
                    STATE["faults"].pop(q["path"], None)
                else:
                    STATE["faults"][q["path"]] = {
                        "mode": q["mode"], "after": int(q.get("after", 0)),
                        "status": int(q.get("status", 500)), "seconds": float(q.get("seconds", 30)),
                        "times": int(q["times"]) if "times" in q else None}
            return self.reply(200, "ok")
        if what == "count":
            with STATE["lock"]:
                return self.reply(200, str(len(STATE["log"].get(q.get("path", ""), []))))
        if what == "request":
            with STATE["lock"]:
                entries = STATE["log"].get(q.get("path", ""), [])
                try:
                    e = entries[int(q.get("index", -1))]
                except (IndexError, ValueError):
                    return self.reply(404, "no such request")
            hdrs = {"X-Standin-Method": e["method"], "X-Standin-Query": e["query"]}
            for k, v in e["headers"]:
                hdrs["X-Standin-Header-" + k] = v
            return self.reply(200, e["body"], "application/octet-stream", hdrs)
        if what == "reset":
            with STATE["lock"]:
                STATE["faults"].clear()
                STATE["log"].clear()
            return self.reply(200, "ok")
        return self.reply(404, "unknown control")


class StandInServer(ThreadingHTTPServer):
    # Every test program of a build shares this server, and the download engines open up to
    # twenty connections at once: with the default backlog of 5 the kernel drops connects in a
    # burst, and each dropped one costs its client a retransmit of a second or more.
    request_queue_size = 256


def serve(state_dir, port):
    STATE["dir"] = state_dir
    os.makedirs(os.path.join(state_dir, "www"), exist_ok=True)
    load_routes()
    server = StandInServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    with open(os.path.join(state_dir, "port.tmp"), "w") as fh:
        fh.write(str(server.server_address[1]))
    os.replace(os.path.join(state_dir, "port.tmp"), os.path.join(state_dir, "port"))
    with open(os.path.join(state_dir, "pid"), "w") as fh:
        fh.write(str(os.getpid()))
    signal.signal(signal.SIGTERM, lambda *a: threading.Thread(target=server.shutdown).start())
    server.serve_forever()


def start(state_dir, port):
    stop(state_dir)
    os.makedirs(state_dir, exist_ok=True)
    try:
        os.remove(os.path.join(state_dir, "port"))
    except FileNotFoundError:
        pass
    log = open(os.path.join(state_dir, "server.log"), "ab")
    if os.fork() == 0:
        os.setsid()
        devnull = os.open(os.devnull, os.O_RDONLY)
        os.dup2(devnull, 0)
        os.dup2(log.fileno(), 1)
        os.dup2(log.fileno(), 2)
        serve(state_dir, port)
        os._exit(0)
    for _ in range(200):
        if os.path.exists(os.path.join(state_dir, "port")):
            print("stand-in server on 127.0.0.1:" + open(os.path.join(state_dir, "port")).read())
            return 0
        time.sleep(0.05)
    print("stand-in server did not start; see " + os.path.join(state_dir, "server.log"))
    return 1


def stop(state_dir):
    try:
        pid = int(open(os.path.join(state_dir, "pid")).read())
        os.kill(pid, signal.SIGTERM)
        for _ in range(100):
            os.kill(pid, 0)
            time.sleep(0.05)
    except (FileNotFoundError, ValueError, ProcessLookupError):
        pass
    for name in ("pid", "port"):
        try:
            os.remove(os.path.join(state_dir, name))
        except FileNotFoundError:
            pass
    return 0


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("command", choices=["start", "stop", "serve"])
    ap.add_argument("--state-dir", required=True)
    ap.add_argument("--port", type=int, default=0)
    a = ap.parse_args()
    d = os.path.abspath(a.state_dir)
    if a.command == "start":
        sys.exit(start(d, a.port))
    if a.command == "stop":
        sys.exit(stop(d))
    serve(d, a.port)
