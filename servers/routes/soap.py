"""The maker's web services: three SOAP 1.1 endpoints and the statistics form.

Served at their real paths (for the main program) and under /soaptest/<case>/... (for tests,
so that each case has request logs of its own). The answers come from ANSWERS below, with
"{catalogue}", "{code}", "{osid}" and "{sn}" filled in from the request. A test overrides the answer for one
path by writing the raw reply into the stand-in's www folder as <path>.reply; it may also set
the stand-in's faults on the path ("stall": wait before answering; "cut": close after N bytes).

A request whose envelope or SOAPAction is wrong gets a SOAP Fault with status 500, as the real
services answer; so does a method that the endpoint does not offer.

GET /soapcalls<path> lists the calls that path has received, oldest first, one line each: the
method, then each argument as name=value, separated by tabs ("?" and the reason for a request
that was not a well-formed call). Tests read the order of the usage reports from it.
"""
import time
import xml.etree.ElementTree as ET
from urllib.parse import unquote, urlsplit

SOAP_ENV = "http://schemas.xmlsoap.org/soap/envelope/"
NAMESPACE = "http://tempuri.org/"
TEST_PREFIX = "/soaptest/"

LOG_SERVICE = "/webservice/CDLogWebService.asmx"
SN_SERVICE = "/webservice/WebNewCDWebService.asmx"
UPDATE_SERVICE = "/virmo_mgm/UpdateStandardService.asmx"
STATISTICS_FORM = "/webservice/api/tessaro.aspx"

# Catalogue numbers per identification; anything else gets DEFAULT_CATALOGUE.
CATALOGUES = {"VIVA_1001": "P1001", "1001": "P1001"}
DEFAULT_CATALOGUE = "Demo0001"

ANSWERS = {
    "GetProductWarrantyBySn": "{days:300,starttime:2013-01-05 10:00:00,endtime:2014-01-04 10:00:00,"
                              "per:82,ProductType:笔记本,ModelTypeName:AB-1}",
    "GetUpdateInfo": '{"DiskResult":{"NeedUpdate":true,"Title":"固态硬盘升级","Url":"http://127.0.0.1/disk"},'
                     '"MemResult":{"NeedUpdate":false,"Title":"内存升级","Url":"http://127.0.0.1/mem"},'
                     '"Win8Result":{"NeedUpdate":false,"Title":"Windows 8","Url":"http://127.0.0.1/win8"},}',
    "GetTessaro": "{catalogue}@{osid}",
    "QuilloLog": "true",
    "CDFeedBack": "true",
    "CDRunLogNewV2": "true",
    "CDDownLoadLogNew": "true",
    "CDInstallLog": "true",
    "LogSoftware": "true",
    "LogHardware": "true",
    "LogHDConfig": "true",
}

SERVICES = {
    LOG_SERVICE: {"GetProductWarrantyBySn", "QuilloLog", "CDFeedBack", "CDRunLogNewV2", "CDDownLoadLogNew",
                  "CDInstallLog", "LogSoftware", "LogHardware", "LogHDConfig"},
    SN_SERVICE: {"GetTessaro"},
    UPDATE_SERVICE: {"GetUpdateInfo"},
}


def request_path(req):
    """Path of the request, also when it came through a proxy (absolute URI)."""
    return unquote(urlsplit(req.path).path)


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def envelope(inner):
    return ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="%s"><soap:Body>%s</soap:Body></soap:Envelope>' % (SOAP_ENV, inner))


def fault(req, text):
    body = envelope("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>%s</faultstring></soap:Fault>"
                    % xml_escape(text))
    req.reply(500, body, "text/xml; charset=utf-8")


def service_of(path):
    if path.startswith(TEST_PREFIX):
        for service in SERVICES:
            if path.endswith(service):
                return service
        return None
    return path if path in SERVICES else None


def override(req, path):
    """Raw reply a test put beside the path, or None."""
    full = req._locate(path + ".reply")
    if not full:
        return None
    with open(full, "rb") as fh:
        return fh.read()


def apply_fault(req, body):
    """Stall or cut faults on a SOAP path; True when the reply was already handled."""
    f = req.fault
    if not f:
        return False
    if f["mode"] == "stall":
        time.sleep(f["seconds"])
        return False
    if f["mode"] == "cut":
        data = body if isinstance(body, bytes) else body.encode("utf-8")
        req.send_response(200)
        req.send_header("Content-Type", "text/xml; charset=utf-8")
        req.send_header("Content-Length", str(len(data)))
        req.end_headers()
        req.wfile.write(data[:f["after"]])
        req.wfile.flush()
        req.close_connection = True
        return True
    return False


def parse_call(req, service):
    """(method, [(name, text), ...]) of a well-formed call, or raises ValueError."""
    return parse_envelope(req.body, req.headers.get("SOAPAction"), service)


def parse_envelope(data, soap_action, service):
    try:
        root = ET.fromstring(data)
    except ET.ParseError as e:
        raise ValueError("request is not XML: %s" % e)
    if root.tag != "{%s}Envelope" % SOAP_ENV:
        raise ValueError("no SOAP envelope")
    body = root.find("{%s}Body" % SOAP_ENV)
    if body is None or len(body) == 0:
        raise ValueError("no SOAP body")
    call = body[0]
    if not call.tag.startswith("{%s}" % NAMESPACE):
        raise ValueError("method element outside the service namespace")
    method = call.tag[len(NAMESPACE) + 2:]
    action = (soap_action or "").strip('"')
    if action != NAMESPACE + method:
        raise ValueError("SOAPAction %r does not name %s" % (action, method))
    if method not in SERVICES[service]:
        raise ValueError("this service has no method %s" % method)
    args = []
    for child in call:
        if not child.tag.startswith("{%s}" % NAMESPACE):
            raise ValueError("argument element outside the service namespace")
        args.append((child.tag[len(NAMESPACE) + 2:], child.text or ""))
    return method, args


def answer_for(method, args):
    values = dict(args)
    code = values.get("code", "")
    if values.get("type") == "2":
        code = "VIVA_" + code
    text = ANSWERS[method]
    # Plain replacement: the answers themselves are full of braces.
    for key, value in (("{catalogue}", CATALOGUES.get(code, DEFAULT_CATALOGUE)), ("{osid}", values.get("osid", "")),
                       ("{code}", code), ("{sn}", values.get("sn", ""))):
        text = text.replace(key, value)
    return text


def handle_soap(req):
    path = request_path(req)
    raw = override(req, path)
    if raw is not None:
        if not apply_fault(req, raw):
            req.reply(200, raw, "text/xml; charset=utf-8")
        return
    service = service_of(path)
    if service is None:
        return req.reply(404, "no such service")
    try:
        method, args = parse_call(req, service)
    except ValueError as e:
        return fault(req, str(e))
    result = answer_for(method, args)
    body = envelope('<%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
                    % (method, NAMESPACE, method, xml_escape(result), method, method))
    if not apply_fault(req, body):
        req.reply(200, body, "text/xml; charset=utf-8")


def handle_form(req):
    path = request_path(req)
    if not path.endswith(STATISTICS_FORM):
        return req.reply(404, "not found")
    if req.fault and req.fault["mode"] == "stall":
        time.sleep(req.fault["seconds"])
    req.reply(200, "ok")


CALLS_PREFIX = "/soapcalls"


def handle_calls(req):
    path = request_path(req)[len(CALLS_PREFIX):]
    service = service_of(path)
    if service is None:
        return req.reply(404, "no such service")
    lines = []
    for entry in req.requests_of(path):
        action = next((v for k, v in entry["headers"] if k.lower() == "soapaction"), None)
        try:
            method, args = parse_envelope(entry["body"], action, service)
            lines.append("\t".join([method] + ["%s=%s" % (name, text) for name, text in args]))
        except ValueError as e:
            lines.append("?\t%s" % e)
    req.reply(200, "".join(line + "\n" for line in lines))


ROUTES = [
    ("GET", CALLS_PREFIX + "/", handle_calls),
    ("POST", STATISTICS_FORM, handle_form),
    ("POST", LOG_SERVICE, handle_soap),
    ("POST", SN_SERVICE, handle_soap),
    ("POST", UPDATE_SERVICE, handle_soap),
    ("POST", TEST_PREFIX, lambda req: handle_form(req) if request_path(req).endswith(STATISTICS_FORM)
     else handle_soap(req)),
]
