"""The driver manager's other servers, at their real paths: the update server, the support site
(connectivity probe, user centre, product tree, help) and the shop. The web services are
soap.py's; the download server's catalogues and packages are the stand-in's static files
(with ranges), under "/orsena/DriverFilesUploadFloder/Pallith/" of its www folders.

The driver manager reaches each server through a base address of its own ("Server.ini"
[Servers]); tests and `./dev run` point all five at this stand-in, so one stand-in is all
servers. A test overrides the answer of one path by writing the body into the stand-in's www
folder as <path>.reply (served with status 200); the per-path fault switches apply as
everywhere ("status" answers with that status, "stall" waits before answering).

Accounts of the user centre: USERS below (name -> password); "taken" names answer the name
check with "5", free ones with "100".
"""
import time
from urllib.parse import parse_qs, unquote, urlsplit

PROGRAM_VERSION = "3.5.0.1225"
BANNER_STAMP = "20261221"
USERS = {"orsena": "secret123", "zhang": "mima&1+2"}
PAGE = "<html><head><meta charset=\"utf-8\"><title>%s</title></head><body><p>%s</p></body></html>"

def form(req):
    """Fields of a form-encoded body (the last value of each)."""
    fields = parse_qs(req.body.decode("utf-8", "replace"), keep_blank_values=True)
    return {k: v[-1] for k, v in fields.items()}


def page(title, text):
    return PAGE % (title, text)


def weekday_xml():
    return ('<?xml version="1.0" encoding="utf-8"?>\n'
            '<WeekDay version="%s">\n'
            '  <banner><show>0</show><url></url><image></image></banner>\n'
            '  <datetime><day weekday="1">9:00-12:00,13:30-18:00</day><day weekday="6">10:00-16:00</day></datetime>\n'
            '  <upload>0</upload>\n'
            '</WeekDay>\n' % BANNER_STAMP)


def login_information(req):
    q = req.query
    name, key, access = q.get("username", ""), q.get("key", ""), q.get("pwd", "")
    if len(access) == 14 and USERS.get(name) == key:
        return "<retcode>0</retcode><login_full_name>%s</login_full_name>\n<detail/>" % name
    return "<retcode>1</retcode><message>login failed</message>\n"


def register(req):
    f = form(req)
    name = f.get("UserName", "")
    if f.get("PostType") == "judge":
        return "5" if name in USERS else "100"
    if f.get("PostType") == "reg":
        if not name or name in USERS:
            return "用户名已存在"
        return "100"
    return "unknown request"


def change_password(req):
    f = form(req)
    if USERS.get(f.get("UserName", "")) == f.get("Password") and f.get("NewPassword"):
        return "100"
    return "原密码错误"


def product_tree(req):
    links = "".join('<li><a href="ClientWebProductTreeSearch.aspx?id=%d&categoryId=%d&codeName=%s&">%s</a></li>'
                    % (n, n, code, code) for n, code in ((1001, "K20"), (1002, "E40")))
    links += '<li><a href="ClientWebProductTreeSearch.aspx?id=9&machineId=2001&typeName=K20A&">K20A</a></li>'
    return "<html><body><ul>%s</ul></body></html>" % links


# (method, exact path) -> (content type, answer or a function of the request)
ANSWERS = {
    ("GET", "/update/version.txt"): ("text/plain; charset=utf-8", PROGRAM_VERSION + "@2026-12-21"),
    ("GET", "/update/readme.txt"): ("text/plain; charset=utf-8", "3.5.0.1225：修正了若干问题，提高了驱动下载速度。"),
    ("GET", "/update/weekday.txt"): ("text/plain; charset=utf-8", BANNER_STAMP),
    ("GET", "/update/WeekDay.xml"): ("text/xml; charset=utf-8", weekday_xml()),
    ("POST", "/webservice/ViewMachine.aspx"): ("text/plain; charset=utf-8", "ok"),
    ("GET", "/webservice/virmo_html/main_01_right.html"): ("text/html; charset=utf-8", page("驱动", "驱动推荐")),
    ("GET", "/webservice/virmo_html/main_02_software.html"): ("text/html; charset=utf-8", page("软件", "软件推荐")),
    ("GET", "/webservice/virmo_html/main_03_eservice.html"): ("text/html; charset=utf-8", page("服务", "电子服务")),
    ("GET", "/webservice/ViewDriver1.aspx"): ("text/html; charset=utf-8", page("驱动详情", "驱动详情")),
    ("GET", "/orsena/wsi/tessaro/versionx.txt"): ("text/plain; charset=utf-8", PROGRAM_VERSION),
    ("GET", "/orsena/wsi/usercenter/userinfo/UserLoginInformation.aspx"): ("text/plain; charset=utf-8",
                                                                          login_information),
    ("POST", "/orsena/wsi/usercenter/register/ClientPostRegUser.aspx"): ("text/plain; charset=utf-8", register),
    ("POST", "/orsena/wsi/usercenter/register/ClientModifyOrsenaUserDetail.aspx"): ("text/plain; charset=utf-8",
                                                                                   change_password),
    ("GET", "/orsena/wsi/usercenter/login/Forgetpsw.aspx"): ("text/html; charset=utf-8", page("找回密码", "找回密码")),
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


ROUTES = [("*", prefix, handle) for prefix in ("/update/", "/webservice/ViewMachine.aspx", "/webservice/virmo_html/",
                                               "/webservice/ViewDriver1.aspx", "/orsena/wsi/", "/Products/")]
