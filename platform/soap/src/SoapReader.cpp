#include "soap/SoapReader.h"

#include <cstring>

#include <tinyxml.h>
#include <xml/XmlLimits.h>

#include "soap/CodePage.h"

namespace soap {

namespace {

const char* LocalName(const char* tag) {
    const char* colon = strchr(tag, ':');
    return colon ? colon + 1 : tag;
}

bool IsNamed(const TiXmlElement* e, const char* local) {
    return e && strcmp(LocalName(e->Value()), local) == 0;
}

const TiXmlElement* FirstNamed(const TiXmlElement* parent, const char* local) {
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        if (IsNamed(e, local)) return e;
    return nullptr;
}

std::string DirectText(const TiXmlElement* e) {
    std::string text;
    for (const TiXmlNode* n = e->FirstChild(); n; n = n->NextSibling())
        if (const TiXmlText* t = n->ToText()) text += t->Value();
    return text;
}

}  // namespace

SoapReader::SoapReader() = default;
SoapReader::~SoapReader() = default;

bool SoapReader::Load(const std::string& utf8) {
    m_doc.reset();
    m_body = nullptr;
    std::unique_ptr<TiXmlDocument> doc(new TiXmlDocument);
    // Whatever size the connector let through; the nesting is what this reader bounds.
    const XmlLimits limits = {utf8.size(), kMaxDepth};
    if (ParseXmlWithin(*doc, utf8.c_str(), utf8.size(), limits, TIXML_ENCODING_UTF8) != XML_OK)
        return false;
    const TiXmlElement* root = doc->RootElement();
    if (!IsNamed(root, "Envelope")) return false;
    const TiXmlElement* body = FirstNamed(root, "Body");
    if (!body) return false;
    m_doc = std::move(doc);
    m_body = body;
    return true;
}

const TiXmlElement* SoapReader::ResponseElement() const {
    return m_body ? m_body->FirstChildElement() : nullptr;
}

bool SoapReader::HasFault() const { return IsNamed(ResponseElement(), "Fault"); }

std::string SoapReader::FaultString() const {
    if (!HasFault()) return std::string();
    const TiXmlElement* s = FirstNamed(ResponseElement(), "faultstring");
    return s ? Utf8ToAnsi(DirectText(s)) : std::string();
}

bool SoapReader::RpcResult(std::string& ansiText) const {
    const TiXmlElement* response = ResponseElement();
    if (!response || HasFault()) return false;
    const TiXmlElement* result = response->FirstChildElement();
    if (!result) return false;
    ansiText = Utf8ToAnsi(DirectText(result));
    return true;
}

}  // namespace soap
