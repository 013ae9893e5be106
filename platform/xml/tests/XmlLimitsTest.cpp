// The checks before parsing: nesting counted as the parser would recurse, sizes refused before
// reading, and files loaded exactly as TinyXML's own file loading would load them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "xml/XmlLimits.h"

namespace {

const XmlLimits kLimits = {65536, 16};

class TempXml {
public:
    explicit TempXml(const std::string& bytes)
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        GetTempFileNameA(folder, "xml", 0, m_path);
        // Binary mode keeps the bytes as given; text mode would turn each LF into CR LF and spoil
        // the newline test.
        FILE* f = fopen(m_path, "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    ~TempXml() { DeleteFileA(m_path); }
    const char* Path() const { return m_path; }

private:
    char m_path[MAX_PATH];
};

// Start tags only, none closed, three bytes per level: Nested(17) is 51 bytes and 17 deep.
std::string Nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    return text;
}

}  // namespace

TEST(XmlDepth, CountsNestingWithoutParsing)
{
    // In the first row a and b open levels 1 and 2, the self-closing c opens none, and the end
    // tags do not lower the recorded maximum of 2. In the second, the quoted "<b>" and '>' neither
    // open a level nor end the tag.
    struct Row {
        const char* xml;
        int depth;
    } rows[] = {
        {"<a><b><c/></b></a>", 2},
        {"<?xml version=\"1.0\"?><a x=\"<b>\" y='>'><b/></a>", 1},
        {"<a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 1},
        {"<a></a><b><c></c></b>", 2},
        {"<a><b><c>", 3},
        {"<?pi><a><b> ?>", 2},  // the parser ends a processing instruction at its first ">"
        {"<!DOCTYPE x><a></a>", 1},
        {"</a></a><b>", 1},  // stray end tags never make the count go below zero
        {"", 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(MeasureXmlDepth(r.xml, strlen(r.xml)), r.depth) << r.xml;
}

TEST(XmlLimitsLoad, RefusesWhatWouldExhaustTheParserAndLoadsTheRest)
{
    // Nested(14000) is 42000 bytes, under the size limit, so it is the depth check that refuses
    // it. The "too large" row is 65536 spaces plus 7 bytes of tags, 65543 in all.
    struct Row {
        const char* name;
        std::string bytes;
        XmlVerdict verdict;
    } rows[] = {
        {"plain", "<r><a>1</a></r>", XML_OK},
        {"as deep as allowed", Nested(16) + "x", XML_NOT_XML},  // unclosed, but parsed
        {"one level too deep", Nested(17), XML_TOO_DEEP},
        {"fourteen thousand levels", Nested(14000), XML_TOO_DEEP},
        {"too large", "<r>" + std::string(65536, ' ') + "</r>", XML_TOO_LARGE},
        {"empty", "", XML_NOT_XML},
        {"not XML", "<r><a></r>", XML_NOT_XML},
    };
    for (const Row& r : rows) {
        TempXml file(r.bytes);
        TiXmlDocument document;
        EXPECT_EQ(LoadXmlFileWithin(document, file.Path(), kLimits), r.verdict) << r.name;
    }
    TiXmlDocument document;
    EXPECT_EQ(LoadXmlFileWithin(document, "C:\\no\\such\\file.xml", kLimits), XML_MISSING);
}

TEST(XmlLimitsLoad, ReadsTextAsTinyXmlsOwnFileLoadingDoes)
{
    TempXml file("<r a=\"x\">line\r\nnext\rlast</r>");
    // Comparing with LoadFile's own result avoids writing down an expected text, which would
    // depend on how TinyXML treats white space.
    TiXmlDocument ours, theirs;
    ASSERT_EQ(LoadXmlFileWithin(ours, file.Path(), kLimits, TIXML_ENCODING_LEGACY), XML_OK);
    ASSERT_TRUE(theirs.LoadFile(file.Path(), TIXML_ENCODING_LEGACY));
    EXPECT_STREQ(ours.RootElement()->GetText(), theirs.RootElement()->GetText());
}

TEST(XmlLimitsParse, ChecksTextInMemoryWithOrWithoutItsTerminator)
{
    std::string deep = Nested(17);
    TiXmlDocument document;
    EXPECT_EQ(ParseXmlWithin(document, deep.data(), deep.size(), kLimits, TIXML_ENCODING_UTF8), XML_TOO_DEEP);
    // Four bytes with no zero among them, so this call takes the path that copies the text. The
    // document can be used again because each call clears it first.
    const char unterminated[] = {'<', 'r', '/', '>'};
    EXPECT_EQ(ParseXmlWithin(document, unterminated, sizeof unterminated, kLimits, TIXML_ENCODING_UTF8), XML_OK);
    EXPECT_STREQ(document.RootElement()->Value(), "r");
}
