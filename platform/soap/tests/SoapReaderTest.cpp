/*
 * Feeds whole envelopes to the reader and compares what its methods make of them. A table holds
 * good, faulty and malformed answers with the outcome wanted for each; two further cases cover the
 * text of a fault and the nesting limit. Chinese results are expected as bytes of code page 936,
 * so that must be the ANSI code page.
 */
#include <gtest/gtest.h>

#include "soap/SoapReader.h"

using soap::SoapReader;

namespace {

const std::string kOpen =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>";
const std::string kClose = "</soap:Body></soap:Envelope>";

// The body goes in unescaped, so a case can pass unbalanced markup on purpose.
std::string Wrap(const std::string& body) { return kOpen + body + kClose; }

}  // namespace

TEST(SoapReader, AnswersTable) {
    // The truncated row loses its last 12 characters and so ends inside the end tag of Envelope:
    // it must be refused although its Body is complete.
    struct Case {
        const char* name;
        std::string xml;
        // Wanted returns of Load, HasFault and RpcResult, in that order; text counts only when
        // result is true.
        bool loads, fault, result;
        std::string text;
    } cases[] = {
        {"result text", Wrap("<MResponse xmlns=\"urn:x\"><MResult>P1@5,P2@7</MResult></MResponse>"),
         true, false, true, "P1@5,P2@7"},
        {"entities decoded", Wrap("<R><V>a&lt;b&amp;c</V></R>"), true, false, true, "a<b&c"},
        {"empty result", Wrap("<R><V/></R>"), true, false, true, ""},
        {"cdata", Wrap("<R><V><![CDATA[x<y]]></V></R>"), true, false, true, "x<y"},
        // Whitespace arrives as sent: blanks at both ends, runs, tabs, line ends, nothing else.
        {"whitespace kept", Wrap("<R>\n  <V>  a  b\t\tc\r\n d \n</V>\n</R>"), true, false, true,
         "  a  b\t\tc\r\n d \n"},
        {"only whitespace", Wrap("<R><V> \t\n </V></R>"), true, false, true, " \t\n "},
        {"whitespace around markup", Wrap("<R><V> a &amp; <![CDATA[ x ]]> <!-- c --> b </V></R>"), true, false, true,
         " a &  x   b "},
        {"blanks in a tag", Wrap("<R ><V  a = 'x  y' > v </V ></R >"), true, false, true, " v "},
        {"header before body", "<e:Envelope xmlns:e=\"x\"><e:Header/><e:Body><R><V>h</V></R></e:Body></e:Envelope>",
         true, false, true, "h"},
        // UTF-8 "中文" comes back in code page 936.
        {"chinese", Wrap("<R><V>\xE4\xB8\xAD\xE6\x96\x87</V></R>"), true, false, true, "\xD6\xD0\xCE\xC4"},
        {"numeric reference", Wrap("<R><V>&#x4E2D;</V></R>"), true, false, true, "\xD6\xD0"},
        {"fault", Wrap("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>bad</faultstring></soap:Fault>"),
         true, true, false, ""},
        {"response without result", Wrap("<R>text only</R>"), true, false, false, ""},
        {"empty body", Wrap(""), true, false, false, ""},
        {"no body", "<soap:Envelope xmlns:soap=\"x\"><soap:Header/></soap:Envelope>", false, false, false, ""},
        {"not an envelope", "<html><body>error</body></html>", false, false, false, ""},
        {"not xml", "Service Unavailable", false, false, false, ""},
        {"empty", "", false, false, false, ""},
        {"truncated", Wrap("<R><V>abc</V></R>").substr(0, Wrap("<R><V>abc</V></R>").size() - 12), false, false, false, ""},
    };
    for (const Case& c : cases) {
        SoapReader r;
        EXPECT_EQ(c.loads, r.Load(c.xml)) << c.name;
        EXPECT_EQ(c.fault, r.HasFault()) << c.name;
        // A marker that tells an empty result from none: RpcResult must leave its argument alone
        // when it returns false.
        std::string text = "untouched";
        EXPECT_EQ(c.result, r.RpcResult(text)) << c.name;
        EXPECT_EQ(c.result ? c.text : std::string("untouched"), text) << c.name;
    }
}

TEST(SoapReader, FaultStringIsReadable) {
    SoapReader r;
    ASSERT_TRUE(r.Load(Wrap("<soap:Fault><faultcode>c</faultcode><faultstring>\xE9\x94\x99</faultstring></soap:Fault>")));
    EXPECT_EQ("\xB4\xED", r.FaultString());  // "错"
}

TEST(SoapReader, DeepNestingIsRefusedWithoutRecursing) {
    std::string deep;
    // 200000 levels against a limit of 64; a parser that recursed into each could exhaust the
    // stack.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    SoapReader r;
    EXPECT_FALSE(r.Load(Wrap(deep)));
    std::string text;
    EXPECT_FALSE(r.RpcResult(text));

    std::string fine;
    // Twenty elements inside R, Body and Envelope make 23 levels, under the limit. The same reader
    // is used again, so a refused text must not spoil the next Load.
    for (int i = 0; i < 20; ++i) fine += "<a>";
    fine += "x";
    for (int i = 0; i < 20; ++i) fine += "</a>";
    EXPECT_TRUE(r.Load(Wrap("<R>" + fine + "</R>")));
}
