"""The web service's feedback operation: CDFeedBack on the log service, at its real path and
under /soaptest/<case>/... like the other SOAP calls.

A feedback is taken only as the client must send it: the eight elements MachineNo, OS, mobile,
email, feedcontent, clientversion, CDNumber and IP in this order; anything else gets a SOAP
Fault (status 500), which the client must not take for a sent feedback. Every other call on these paths goes on to the module that
serves it (soap.py). Answers put beside the path (<path>.reply) and the fault switches apply as
for every SOAP path.
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location("routes_soap_for_feedback",
                                               os.path.join(os.path.dirname(os.path.abspath(__file__)), "soap.py"))
soap = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(soap)

FIELDS = ["MachineNo", "OS", "mobile", "email", "feedcontent", "clientversion", "CDNumber", "IP"]


def is_feedback(req, path):
    action = (req.headers.get("SOAPAction") or "").strip('"')
    return action == soap.NAMESPACE + "CDFeedBack" and soap.service_of(path) == soap.LOG_SERVICE


def pass_on(req, path):
    for method, prefix, handler in soap.ROUTES:
        if method == req.command and path.startswith(prefix):
            return handler(req)
    return req.reply(404, "not found")


def handle(req):
    path = soap.request_path(req)
    if not is_feedback(req, path):
        return pass_on(req, path)
    raw = soap.override(req, path)
    if raw is not None:
        if not soap.apply_fault(req, raw):
            req.reply(200, raw, "text/xml; charset=utf-8")
        return
    try:
        _, args = soap.parse_call(req, soap.LOG_SERVICE)
    except ValueError as e:
        return soap.fault(req, str(e))
    names = [name for name, _ in args]
    if names != FIELDS:
        return soap.fault(req, "CDFeedBack takes %s in this order, not %s" % (", ".join(FIELDS), ", ".join(names)))
    body = soap.envelope('<CDFeedBackResponse xmlns="%s"><CDFeedBackResult>true</CDFeedBackResult>'
                         '</CDFeedBackResponse>' % soap.NAMESPACE)
    if not soap.apply_fault(req, body):
        req.reply(200, body, "text/xml; charset=utf-8")


ROUTES = [
    ("POST", soap.LOG_SERVICE, handle),
    ("POST", soap.TEST_PREFIX, handle),
]
