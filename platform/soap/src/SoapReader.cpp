#include "soap/SoapReader.h"

#include <cstring>

#include <tinyxml.h>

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

// The parser recurses once per level; a hostile answer of nothing but start tags must not
// reach it. Counts the open elements, skipping comments, CDATA, declarations and
// instructions well enough for that purpose.
bool NestingWithin(const std::string& xml, int limit) {
    int depth = 0;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string::npos) {
        if (xml.compare(i, 4, "<!--") == 0) {
            i = xml.find("-->", i);
        } else if (xml.compare(i, 9, "<![CDATA[") == 0) {
            i = xml.find("]]>", i);
        } else if (xml.compare(i, 2, "<?") == 0 || xml.compare(i, 2, "<!") == 0) {
            i = xml.find('>', i);
        } else if (xml.compare(i, 2, "</") == 0) {
            --depth;
            i = xml.find('>', i);
        } else {
            size_t end = xml.find('>', i);
            if (end == std::string::npos) return true;  // the parser reports the truncation
            if (xml[end - 1] != '/' && ++depth > limit) return false;
            i = end;
        }
        if (i == std::string::npos) return true;
        ++i;
    }
    return true;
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
    if (!NestingWithin(utf8, kMaxDepth)) return false;
    std::unique_ptr<TiXmlDocument> doc(new TiXmlDocument);
    doc->Parse(utf8.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc->Error()) return false;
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
