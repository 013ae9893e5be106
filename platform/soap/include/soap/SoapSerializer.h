// Writes a SOAP 1.1 request envelope. Texts come in the ANSI code page and go out as escaped
// UTF-8 element content.
#pragma once
#include <string>
#include <vector>

namespace soap {

extern const char kEnvelopeNamespace[];  // SOAP 1.1 envelope namespace

class SoapSerializer {
public:
    void StartEnvelope();
    void StartBody();
    // An element in namespace ns (written as the default namespace when it differs from the
    // enclosing element's); an empty ns inherits it.
    void StartElement(const std::string& name, const std::string& ns = std::string());
    // Element text. False (and the envelope marked broken) for a control character that
    // XML 1.0 cannot carry at all.
    bool WriteString(const std::string& ansiText);
    void EndElement();
    void EndBody();
    void EndEnvelope();

    bool IsBroken() const { return m_broken; }
    const std::string& Utf8() const { return m_out; }

private:
    void CloseStartTag();

    struct Open {
        std::string tag;
        std::string ns;
    };
    std::vector<Open> m_open;
    std::string m_out;
    bool m_startTagOpen = false;
    bool m_broken = false;
};

}  // namespace soap
