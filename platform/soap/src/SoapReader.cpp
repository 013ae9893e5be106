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

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Just past the markup that starts at xml[at] ("<"): a comment, CDATA section, processing
// instruction or declaration ends where the parser ends it (the last two at their first
// ">"); a tag at its ">" outside quotes.
size_t MarkupEnd(const std::string& xml, size_t at) {
    struct Form { const char* open; const char* close; } forms[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", ">"}, {"<!", ">"}};
    for (const Form& f : forms) {
        if (xml.compare(at, strlen(f.open), f.open) != 0) continue;
        size_t end = xml.find(f.close, at + strlen(f.open));
        return end == std::string::npos ? xml.size() : end + strlen(f.close);
    }
    char quote = 0;
    for (size_t i = at + 1; i < xml.size(); ++i) {
        char c = xml[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return xml.size();
}

// TinyXML condenses the whitespace of text (drops leading and trailing blanks, joins runs,
// turns line ends and tabs into blanks) unless a switch is cleared that is static to the
// whole module, and it drops text that is only whitespace whatever the switch says. It keeps
// a CDATA section byte for byte, so every run of whitespace inside the root element goes to
// it as one: an answer then reaches the caller exactly as the server sent it.
std::string WithWhitespaceKept(const std::string& xml) {
    std::string out;
    out.reserve(xml.size() + xml.size() / 8);
    int depth = 0;
    size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] == '<') {
            size_t end = MarkupEnd(xml, i);
            char kind = i + 1 < xml.size() ? xml[i + 1] : 0;
            if (kind == '/') {
                --depth;
            } else if (kind != '!' && kind != '?' && xml[end - 2] != '/') {
                ++depth;
            }
            out.append(xml, i, end - i);
            i = end;
        } else if (depth > 0 && IsXmlSpace(xml[i])) {
            size_t end = i;
            while (end < xml.size() && IsXmlSpace(xml[end])) ++end;
            out += "<![CDATA[";
            out.append(xml, i, end - i);
            out += "]]>";
            i = end;
        } else {
            out += xml[i++];
        }
    }
    return out;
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
    const std::string kept = WithWhitespaceKept(utf8);
    // Whatever size the connector let through; the nesting is what this reader bounds.
    const XmlLimits limits = {kept.size(), kMaxDepth};
    if (ParseXmlWithin(*doc, kept.c_str(), kept.size(), limits, TIXML_ENCODING_UTF8) != XML_OK)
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
