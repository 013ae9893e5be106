"""The driver manager's other servers, at their real paths: the update server, the support site
(connectivity probe, product tree, help) and the shop. The web services are soap.py's, the
support site's user centre is user_centre.py's, the banner stamp, the banner file and the
machine-information form are banner_reports.py's; the download server's catalogues and packages
are the stand-in's static files (with ranges), under "/orsena/DriverFilesUploadFloder/Pallith/"
of its www folders.

The driver manager reaches each server through a base address of its own ("Server.ini"
[Servers]); tests and `./dev run` point all five at this stand-in, so one stand-in is all
servers. A test overrides the answer of one path by writing the body into the stand-in's www
folder as <path>.reply (served with status 200); the per-path fault switches apply as
everywhere ("status" answers with that status, "stall" waits before answering).
"""
import time
from urllib.parse import unquote, urlsplit

PROGRAM_VERSION = "3.5.0.1225"
PAGE = "<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><p>%s</p></body></html>"

def page(title, text):
    return PAGE % (title, text)


def product_tree(req):
    links = "".join('<li><a href="ClientWebProductTreeSearch.aspx?id=%d&categoryId=%d&codeName=%s&">%s</a></li>'
                    % (n, n, code, code) for n, code in ((1001, "K20"), (1002, "E40")))
    links += '<li><a href="ClientWebProductTreeSearch.aspx?id=9&machineId=2001&typeName=K20A&">K20A</a></li>'
    return "<html><body><ul>%s</ul></body></html>" % links


# (method, exact path) -> (content type, answer or a function of the request)
ANSWERS = {
    ("GET", "/update/version.txt"): ("text/plain; charset=utf-8", PROGRAM_VERSION + "@2026-12-21"),
    ("GET", "/update/readme.txt"): ("text/plain; charset=utf-8", "3.5.0.1225：修正了若干问题，提高了驱动下载速度。"),
    ("GET", "/webservice/virmo_html/main_01_right.html"): ("text/html; charset=utf-8", page("驱动", "驱动推荐")),
    ("GET", "/webservice/virmo_html/main_02_software.html"): ("text/html; charset=utf-8", page("软件", "软件推荐")),
    ("GET", "/webservice/virmo_html/main_03_eservice.html"): ("text/html; charset=utf-8", page("服务", "电子服务")),
    ("GET", "/webservice/ViewDriver1.aspx"): ("text/html; charset=utf-8", page("驱动详情", "驱动详情")),
    ("GET", "/orsena/wsi/tessaro/versionx.txt"): ("text/plain; charset=utf-8", PROGRAM_VERSION),
    ("GET", "/orsena/wsi/Modules/ClientWebProductTreeSearch.aspx"): ("text/html; charset=utf-8", product_tree),
    ("GET", "/orsena/wsi/Modules/help.html"): ("text/html; charset=utf-8", page("帮助", "使用帮助")),
    ("GET", "/orsena/wsi/"): ("text/html; charset=utf-8", page("服务支持", "服务支持首页")),
    ("GET", "/Products/Classification.aspx"): ("text/html; charset=utf-8", page("延保服务", "延保服务")),
    ("GET", "/Products/HostNumberRecommended.aspx"): ("text/html; charset=utf-8", page("推荐", "主机推荐")),
}


def handle(req):
    path = unquote(urlsplit(req.path).path)
    full = req._locate(path + ".reply")
    if full:
        with open(full, "rb") as fh:
            return req.reply(200, fh.read(), "application/octet-stream")
    entry = ANSWERS.get((req.command, path)) or (ANSWERS.get(("GET", path)) if req.command == "HEAD" else None)
    if entry is None:
        return req._serve_file(path, req.fault)
    if req.fault and req.fault["mode"] == "stall":
        time.sleep(req.fault["seconds"])
    ctype, answer = entry
    return req.reply(200, answer(req) if callable(answer) else answer, ctype)


ROUTES = [("*", prefix, handle) for prefix in ("/update/", "/webservice/virmo_html/",
                                               "/webservice/ViewDriver1.aspx", "/orsena/wsi/", "/Products/")]
