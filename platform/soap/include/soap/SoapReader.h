// Reads a SOAP 1.1 answer envelope: the response element (first element of the body), its
// RPC result (the response element's first child element) or a Fault.
#pragma once
#include <memory>
#include <string>

class TiXmlDocument;
class TiXmlElement;

namespace soap {

class SoapReader {
public:
    SoapReader();
    ~SoapReader();

    // False when the text is not XML, nests deeper than any real answer, or is not an
    // envelope with a body.
    bool Load(const std::string& utf8);
    bool HasFault() const;
    // "faultstring" of a Fault, converted to the ANSI code page.
    std::string FaultString() const;
    // Text of the RPC result element in the ANSI code page. False for a fault or when the
    // body holds no response element or the response element no child element.
    bool RpcResult(std::string& ansiText) const;

    static const int kMaxDepth = 64;

private:
    const TiXmlElement* ResponseElement() const;

    std::unique_ptr<TiXmlDocument> m_doc;
    const TiXmlElement* m_body = nullptr;
};

}  // namespace soap
