/*
 * Builds the envelope by appending to one string, with a stack of open elements that supplies the
 * end tags and the namespace a child inherits. A start tag stays without its '>' until the next
 * call: content closes it, an immediate end makes the element self-closing. Calls must nest as the
 * elements do.
 */
#include "soap/SoapSerializer.h"

#include "soap/CodePage.h"

namespace soap {

const char kEnvelopeNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";

void SoapSerializer::StartEnvelope() {
    m_out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    m_out += "<soap:Envelope xmlns:soap=\"";
    m_out += kEnvelopeNamespace;
    m_out += "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
             " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">";
    m_open.push_back({"soap:Envelope", std::string()});
}

void SoapSerializer::StartBody() {
    CloseStartTag();
    m_out += "<soap:Body>";
    m_open.push_back({"soap:Body", std::string()});
}

void SoapSerializer::StartElement(const std::string& name, const std::string& ns) {
    CloseStartTag();
    // With urn:x around it, an element in urn:x declares nothing; directly under the body, whose
    // entry has an empty namespace, it declares urn:x.
    const std::string inherited = m_open.empty() ? std::string() : m_open.back().ns;
    m_out += "<" + name;
    if (!ns.empty() && ns != inherited) {
        m_out += " xmlns=\"";
        for (char c : ns) m_out += (c == '"') ? std::string("&quot;") : std::string(1, c);
        m_out += "\"";
    }
    m_startTagOpen = true;
    m_open.push_back({name, ns.empty() ? inherited : ns});
}

bool SoapSerializer::WriteString(const std::string& ansiText) {
    // Even empty text ends the start tag, so such an element gets a separate end tag.
    CloseStartTag();
    std::string utf8 = AnsiToUtf8(ansiText);
    for (char ch : utf8) {
        unsigned char c = (unsigned char)ch;
        switch (c) {
        case '<': m_out += "&lt;"; break;
        case '>': m_out += "&gt;"; break;
        case '&': m_out += "&amp;"; break;
        // A raw CR would be turned into LF by the server's parser.
        case '\r': m_out += "&#13;"; break;
        default:
            // Bytes of non-ASCII characters are 0x80 and above in UTF-8, so only real control
            // characters match. Text before the bad one stays in the output.
            if (c < 0x20 && c != '\t' && c != '\n') {
                m_broken = true;
                return false;
            }
            m_out += ch;
        }
    }
    return true;
}

void SoapSerializer::EndElement() {
    if (m_open.empty()) return;
    if (m_startTagOpen) {
        m_out += "/>";
        m_startTagOpen = false;
    } else {
        m_out += "</" + m_open.back().tag + ">";
    }
    m_open.pop_back();
}

void SoapSerializer::EndBody() { EndElement(); }

void SoapSerializer::EndEnvelope() {
    while (!m_open.empty()) EndElement();
}

void SoapSerializer::CloseStartTag() {
    if (m_startTagOpen) {
        m_out += ">";
        m_startTagOpen = false;
    }
}

}  // namespace soap
