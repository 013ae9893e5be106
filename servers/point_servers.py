#!/usr/bin/env python3
"""Points the driver manager beside <folder> at one server base: the five servers of
"Server.ini" [Servers] and the web-service host of "Corvane.ini" [WebService]. The files' other
sections and keys stay as they are.

  point_servers.py <folder> <base>        e.g. build/bin http://127.0.0.1:8123
"""
import os, re, sys
from urllib.parse import urlsplit

SERVERS = ("Download", "WebService", "Update", "Support", "Shop")


def read(path):
    return open(path, encoding="latin-1", newline="").read() if os.path.exists(path) else ""


def write(path, text):
    open(path, "w", encoding="latin-1", newline="").write(text)


def point_server_ini(path, base):
    text = re.sub(r"(?ims)^\[Servers\][^\[]*", "", read(path)).rstrip("\r\n")
    keys = "".join("%s=%s\r\n" % (k, base) for k in SERVERS)
    write(path, (text + "\r\n" if text else "") + "[Servers]\r\n" + keys)


def point_corvane_ini(path, base):
    if os.path.exists(path):
        write(path, re.sub(r"(?im)^Host=[^\r\n]*", "Host=" + urlsplit(base).netloc, read(path)))


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    folder, base = argv[1], argv[2].rstrip("/")
    point_server_ini(os.path.join(folder, "Server.ini"), base)
    point_corvane_ini(os.path.join(folder, "Corvane.ini"), base)


if __name__ == "__main__":
    main(sys.argv)
