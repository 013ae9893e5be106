/*
 * Writes envelopes with the serializer and compares the text it produced. The cases check the
 * order of elements, the inherited namespace, the escaping and conversion of element text, and the
 * mark left by a character that XML cannot carry. The Chinese row needs 936 as the ANSI code page.
 */
#include <gtest/gtest.h>

#include "soap/SoapSerializer.h"

using soap::SoapSerializer;

namespace {

// Arguments come as a vector of pairs, not a map, so that their order survives.
std::string Envelope(const std::string& method, const std::string& ns,
                     const std::vector<std::pair<std::string, std::string>>& args) {
    SoapSerializer s;
    s.StartEnvelope();
    s.StartBody();
    s.StartElement(method, ns);
    for (const auto& a : args) {
        s.StartElement(a.first, ns);
        s.WriteString(a.second);
        s.EndElement();
    }
    s.EndElement();
    s.EndBody();
    s.EndEnvelope();
    return s.Utf8();
}

}  // namespace

TEST(SoapSerializer, EnvelopeBodyMethodAndArgumentsInOrder) {
    // Putting b before a shows that nothing sorts the arguments.
    std::string xml = Envelope("Call", "urn:svc/", {{"b", "2"}, {"a", "1"}, {"empty", ""}});
    EXPECT_EQ(0u, xml.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_NE(std::string::npos, xml.find("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""));
    // The method element declares the namespace once; its children inherit it.
    EXPECT_NE(std::string::npos,
              xml.find("<soap:Body><Call xmlns=\"urn:svc/\"><b>2</b><a>1</a><empty></empty></Call></soap:Body></soap:Envelope>"))
        << xml;
}

TEST(SoapSerializer, ElementTextIsEscapedAndUtf8) {
    // Text that already looks like an entity is escaped once more, so that a parser gives back the
    // same five characters.
    struct Case {
        const char* name;
        std::string ansi;
        std::string wire;
    } cases[] = {
        {"markup", "a<b&c>d", "a&lt;b&amp;c&gt;d"},
        {"entity-looking text", "&amp;", "&amp;amp;"},
        {"quotes stay", "\"x\" 'y'", "\"x\" 'y'"},
        // "中文" in code page 936 becomes its UTF-8 bytes.
        {"chinese", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"carriage return survives parsing", "a\r\nb", "a&#13;\nb"},
        {"tab", "a\tb", "a\tb"},
    };
    for (const Case& c : cases) {
        SoapSerializer s;
        s.StartEnvelope();
        s.StartBody();
        s.StartElement("v", "urn:x");
        EXPECT_TRUE(s.WriteString(c.ansi)) << c.name;
        // Also ends v and the body, both still open here.
        s.EndEnvelope();
        EXPECT_NE(std::string::npos, s.Utf8().find("<v xmlns=\"urn:x\">" + c.wire + "</v>")) << c.name << ": " << s.Utf8();
        EXPECT_FALSE(s.IsBroken()) << c.name;
    }
}

TEST(SoapSerializer, ControlCharacterMarksTheEnvelopeBroken) {
    SoapSerializer s;
    s.StartEnvelope();
    s.StartBody();
    s.StartElement("v");
    // The letter z is no hex digit, so the escape stops at 01 and the text has three characters.
    EXPECT_FALSE(s.WriteString(std::string("a\x01z")));
    EXPECT_TRUE(s.IsBroken());
}
