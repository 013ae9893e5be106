"""The update server's message list ("/webservice/getMyMessageList.aspx", a form POST with
userId, maxId, machineSn and hardDiskId).

A test puts the messages the server holds for one machine into its www folder as
"webservice/messages/<machineSn>.txt" (letters and digits of the machineSn only, so tests
sharing the stand-in keep apart), one record a line: "id@@@title@@@content@@@url@@@datetime@@@"
(UTF-8). The answer is the newest record whose id is above maxId, as the real server answers
on every poll until the client moves maxId on; without such a record (or without the file) it
is empty, which the client takes as "nothing new". The fault switches apply as everywhere.
"""
import time
from urllib.parse import parse_qs

PATH = "/webservice/getMyMessageList.aspx"


def handle(req):
    fields = {k: v[-1] for k, v in parse_qs(req.body.decode("utf-8", "replace"), keep_blank_values=True).items()}
    try:
        max_id = int(fields.get("maxId", "0"))
    except ValueError:
        max_id = 0
    if req.fault and req.fault["mode"] == "stall":
        time.sleep(req.fault["seconds"])
    answer = ""
    machine = "".join(c for c in fields.get("machineSn", "") if c.isascii() and c.isalnum())
    full = req._locate("/webservice/messages/%s.txt" % machine) if machine else None
    if full:
        with open(full, encoding="utf-8") as fh:
            for line in fh:
                line = line.rstrip("\r\n")
                head = line.split("@@@", 1)[0]
                if head.isdigit() and int(head) > max_id and (not answer or int(head) > int(answer.split("@@@")[0])):
                    answer = line
    return req.reply(200, answer, "text/plain; charset=utf-8")


ROUTES = [("POST", PATH, handle)]
