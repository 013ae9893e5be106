"""The support site's user centre ("/orsena/wsi/usercenter/"): the login-information GET, the
registration form (name check and registration) and the password-change form.

Accounts are USERS below (name -> password); the values arrive percent-encoded and are compared
decoded, so a password with "&", "+" or "%" matches only when the client encoded it. Two more
names show answer forms the client must cope with: "UpperTags" logs in with an answer whose
tags (and full name "ABC") are in upper case, "SecondLine" with one whose tags come only on its
second line. The name check answers "5" for a taken name and "100" for a free one; a
registration of a taken name is refused with a text, any other with "100". Nothing is kept
between requests: tests sharing the stand-in see the same accounts. The fault switches apply as
everywhere ("stall" waits before answering).
"""
import time
from urllib.parse import parse_qs, unquote, urlsplit

PREFIX = "/orsena/wsi/usercenter/"
LOGIN = PREFIX + "userinfo/UserLoginInformation.aspx"
REGISTER = PREFIX + "register/ClientPostRegUser.aspx"
CHANGE = PREFIX + "register/ClientModifyOrsenaUserDetail.aspx"
FORGOTTEN = PREFIX + "login/Forgetpsw.aspx"
USERS = {"orsena": "secret123", "zhang": "mima&1+2", "UpperTags": "secret123", "SecondLine": "secret123"}
ACCESS_LENGTH = 14
PAGE = "<html><head><meta charset=\"utf-8\"><title>找回密码</title></head><body><p>找回密码</p></body></html>"


def form(req):
    fields = parse_qs(req.body.decode("utf-8", "replace"), keep_blank_values=True)
    return {k: v[-1] for k, v in fields.items()}


def login_information(req):
    q = req.query
    name, key, access = q.get("username", ""), q.get("key", ""), q.get("pwd", "")
    if len(access) != ACCESS_LENGTH or USERS.get(name) != key:
        return "<retcode>1</retcode><message>login failed</message>\n"
    if name == "UpperTags":
        return "<RETCODE>0</RETCODE><LOGIN_FULL_NAME>ABC</LOGIN_FULL_NAME>\r\n<DETAIL/>"
    if name == "SecondLine":
        return "<userinfo>\r\n<retcode>0</retcode><login_full_name>second</login_full_name>\r\n"
    return "<retcode>0</retcode><login_full_name>%s</login_full_name>\n<detail/>" % name


def register(req):
    f = form(req)
    name = f.get("UserName", "")
    if f.get("PostType") == "judge":
        return "5" if name in USERS else "100"
    if f.get("PostType") == "reg":
        return "用户名已存在" if not name or name in USERS else "100"
    return "unknown request"


def change_password(req):
    f = form(req)
    if USERS.get(f.get("UserName", "")) == f.get("Password") and f.get("NewPassword"):
        return "100"
    return "原密码错误"


ANSWERS = {("GET", LOGIN): login_information, ("POST", REGISTER): register, ("POST", CHANGE): change_password,
           ("GET", FORGOTTEN): lambda req: PAGE}


def handle(req):
    path = unquote(urlsplit(req.path).path)
    answer = ANSWERS.get((req.command, path))
    if answer is None:
        return req.reply(404, "not found")
    if req.fault and req.fault["mode"] == "stall":
        time.sleep(req.fault["seconds"])
    ctype = "text/html; charset=utf-8" if path == FORGOTTEN else "text/plain; charset=utf-8"
    return req.reply(200, answer(req), ctype)


ROUTES = [("*", PREFIX, handle)]
