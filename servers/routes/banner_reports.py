"""The update server's side of the driver manager's background threads: the banner stamp
"/update/weekday.txt", the banner file "/update/WeekDay.xml" and the machine-information form
"/webservice/ViewMachine.aspx" (its reply is not read; the stand-in's request log keeps what
was posted). The warranty and upgrade answers and the software, hardware and configuration
reports are SOAP operations of the web services (soap.py).

Served at the real paths and under /reporttest/<case>/... (a test points the update server's
base address there, so each case has its own request log and files). A file in the stand-in's
www folder at the requested path (for a case: www/reporttest/<case>/update/weekday.txt) is
served instead of the default answer, with byte ranges as every static file; a case's server has
no default answers (a file not put there is missing, 404). The form is answered "ok" always. The
fault switches apply as everywhere.
"""
import re
import time
from urllib.parse import unquote, urlsplit

BANNER_STAMP = "20261221"
TEST_PREFIX = "/reporttest/"


def banner_file(stamp):
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<WeekDay version="%s">\n'
            '  <banner><show>0</show><url></url><image></image></banner>\n'
            '  <datetime><day weekday="1">9:00-12:00,13:30-18:00</day><day weekday="6">10:00-16:00</day></datetime>\n'
            '  <upload>0</upload>\n'
            '</WeekDay>\n' % stamp)


# real path -> (method, content type, default answer)
ANSWERS = {
    "/update/weekday.txt": ("GET", "text/plain; charset=utf-8", BANNER_STAMP),
    "/update/WeekDay.xml": ("GET", "text/xml; charset=utf-8", banner_file(BANNER_STAMP)),
    "/webservice/ViewMachine.aspx": ("POST", "text/plain; charset=utf-8", "ok"),
}


def real_path(path):
    """The server path a request names, without a test case's prefix."""
    m = re.match(r"%s[^/]+(/.*)$" % re.escape(TEST_PREFIX), path)
    return m.group(1) if m else path


def handle(req):
    path = unquote(urlsplit(req.path).path)
    entry = ANSWERS.get(real_path(path))
    if entry is None or req.command not in (entry[0], "HEAD"):
        return req._serve_file(path, req.fault)
    if req.fault and req.fault["mode"] == "stall":
        time.sleep(req.fault["seconds"])
    if req.command == "POST":
        return req.reply(200, entry[2], entry[1])
    if req._locate(path) or path.startswith(TEST_PREFIX):
        return req._serve_file(path, req.fault)  # a case's server holds only the case's files
    data = entry[2].encode("utf-8")
    return req.serve_bytes(len(data), lambda a, b: data[a:b], req.fault)


ROUTES = [("*", prefix, handle) for prefix in list(ANSWERS) + [TEST_PREFIX]]
