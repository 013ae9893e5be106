"""Answers the installer's download tests need beyond the fault switches: a page served as
HTML under a program's name, and a login the server never accepts."""


def html_page(req):
    if not req.path.split("?")[0].endswith(".exe"):
        return req.reply(404, "not found")
    body = b"<html><body>not a program</body></html>"
    if req.command == "HEAD":
        return req.reply(200, b"", "text/html; charset=utf-8")
    return req.reply(200, body, "text/html; charset=utf-8")


def refused_login(req):
    return req.reply(401, b"login required", "text/plain",
                     {"WWW-Authenticate": 'Basic realm="suite"'})


ROUTES = [
    ("*", "/suite/html/", html_page),
    ("*", "/suite/auth/", refused_login),
]
