/*
 * Feeds small XML elements and plain strings to the attribute readers and compares the values that
 * come out. The first tests call one reader at a time and concentrate on missing, malformed and
 * differently cased input, where the style readers and ConvertPropertyValue follow different
 * rules. The last two go through a duResManager, to show that the same rules hold when a whole
 * style group or font group is loaded. Output variables are mostly preset to odd values, so that
 * "left unchanged" can be told from "set to the default".
 */
#include "duAttributes.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include "duFont.h"
#include <gtest/gtest.h>

namespace {

// Parses one element from wide text.
class Element {
public:
    // The parsed document belongs to this object, so a pointer from get() is good only while the
    // Element lives. The tests therefore keep it in a named local.
    explicit Element(const wchar_t* xml) { m_document.ParseWide(xml); }
    TiXmlElement* get() { return m_document.RootElement(); }

private:
    duXmlDocument m_document;
};

TEST(AttributeReadersTest, IntegersAndNamesIgnoreAttributeCase)
{
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "  -12px" gives -12. Text without a number gives 0, the same as a missing attribute.
    Element e(L"<x Height=\"  -12px\" WIDTH=\"abc\" name=\"\x5B57\x4F53\" />");
    EXPECT_EQ(-12, ReadIntAttribute(e.get(), L"height"));
    EXPECT_EQ(0, ReadIntAttribute(e.get(), L"width"));
    EXPECT_EQ(0, ReadIntAttribute(e.get(), L"missing"));
    wchar_t buffer[4];
    // The result is the length in characters without the terminator; a missing attribute gives 0
    // and an empty string, not the old buffer contents.
    EXPECT_EQ(2, ReadStringAttribute(e.get(), L"NAME", buffer, 4));
    EXPECT_STREQ(L"\x5B57\x4F53", buffer);
    EXPECT_EQ(0, ReadStringAttribute(e.get(), L"missing", buffer, 4));
    EXPECT_STREQ(L"", buffer);
}

// The style reader starts from white and overwrites only the parts it can read, so RGB(255,0)
// keeps blue at 255. Too large a part is cut to its low byte: 300 becomes 44.
TEST(AttributeReadersTest, StyleColourKeepsUnreadPartsWhite)
{
    const struct {
        const wchar_t* xml;
        COLORREF expected;
        const char* name;
    } cases[] = {
        {L"<x c=\"RGB(1,2,3)\"/>", RGB(1, 2, 3), "full"},
        {L"<x c=\"RGB(255,0)\"/>", RGB(255, 0, 255), "blue missing stays 255"},
        {L"<x c=\"RGB(300,2,3)\"/>", RGB(300 & 0xFF, 2, 3), "cut to 8 bits"},
        {L"<x/>", RGB(255, 255, 255), "absent is white"},
        {L"<x c=\"red\"/>", RGB(255, 255, 255), "no number"},
    };
    for (const auto& c : cases) {
        Element e(c.xml);
        EXPECT_EQ(c.expected, ReadColorAttribute(e.get(), L"c")) << c.name;
    }
}

TEST(AttributeReadersTest, DeclaredValuesReadByTypeCode)
{
    // Unlike the style reader, this conversion fills missing parts with 0, so the same text
    // RGB(255,0) gives pure red here.
    COLORREF color = 7;
    EXPECT_TRUE(ConvertPropertyValue(DU_PROPERTY_COLOR, L"RGB(255,0)", &color, 0));
    EXPECT_EQ(RGB(255, 0, 0), color) << "a declared colour's missing parts are 0";

    int flag = 5;
    // A refused conversion returns false and must leave the target as it was, which is why flag
    // starts at 5.
    EXPECT_FALSE(ConvertPropertyValue(DU_PROPERTY_BOOL, L"FALSE", &flag, 0));
    EXPECT_EQ(5, flag) << "declared booleans are lower case only";
    EXPECT_TRUE(ConvertPropertyValue(DU_PROPERTY_BOOL, L"false", &flag, 0));
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(ConvertPropertyValue(DU_PROPERTY_BOOL, L"true", &flag, 0));
    EXPECT_EQ(1, flag);

    float pos = 0;
    EXPECT_TRUE(ConvertPropertyValue(DU_PROPERTY_FLOAT, L"50.25", &pos, 0));
    EXPECT_FLOAT_EQ(50.25f, pos);
    int number = 9;
    EXPECT_FALSE(ConvertPropertyValue(DU_PROPERTY_LONG, L"", &number, 0)) << "empty text";
    EXPECT_EQ(9, number);
    EXPECT_FALSE(ConvertPropertyValue(7, L"1", &number, 0)) << "code 7 cannot be declared";
    wchar_t text[4];
    // The size counts the terminator: 4 leaves room for "abc", and a cut string still counts as
    // success.
    EXPECT_TRUE(ConvertPropertyValue(DU_PROPERTY_STRING, L"abcdef", text, 4));
    EXPECT_STREQ(L"abc", text);
}

// Style booleans accept any letter case, unlike declared ones. Any other word, or empty text,
// keeps the caller's value, so the caller supplies the default through flag.
TEST(AttributeReadersTest, StyleBooleansIgnoreCase)
{
    const struct {
        const wchar_t* value;
        int start, expected;
    } cases[] = {{L"FALSE", 1, 0}, {L"True", 0, 1}, {L"yes", 1, 1}, {L"", 0, 0}};
    for (const auto& c : cases) {
        std::wstring xml = std::wstring(L"<x b=\"") + c.value + L"\"/>";
        Element e(xml.c_str());
        int flag = c.start;
        ReadBoolAttribute(e.get(), L"B", &flag);
        EXPECT_EQ(c.expected, flag) << c.value;
    }
}

TEST(AttributeReadersTest, StateKeywords)
{
    // The group keywords are the sums of their members: normalall is 1 + 2 + 4 + 8 + 0x10 = 0x1F,
    // checkedall is 0x100 + 0x400 + 0x800 + 0x1000 + 0x2000 = 0x3D00, and all joins the two. An
    // unknown word such as "hover" falls back to normal, 0x1.
    const struct {
        const wchar_t* name;
        int bits;
    } cases[] = {
        {L"normal", 0x1},        {L"OVER", 0x2},          {L"press", 0x4},
        {L"focus", 0x8},         {L"disable", 0x10},      {L"normalall", 0x1F},
        {L"checked", 0x100},     {L"CheckedOver", 0x400}, {L"checkedpress", 0x800},
        {L"checkedfocus", 0x1000}, {L"checkeddisable", 0x2000}, {L"checkedall", 0x3D00},
        {L"all", 0x3D1F},        {L"hover", 0x1},         {L"", 0x1},
    };
    for (const auto& c : cases) {
        std::wstring xml = std::wstring(L"<x state=\"") + c.name + L"\"/>";
        Element e(xml.c_str());
        EXPECT_EQ(c.bits, ReadStateAttribute(e.get(), L"state")) << c.name;
    }
    Element none(L"<x/>");
    EXPECT_EQ(0x1, ReadStateAttribute(none.get(), L"state"));
}

TEST(AttributeReadersTest, Points)
{
    Element e(L"<x a=\"(3,-4)\" b=\"(7)\" />");
    // Presetting both parts to 9 shows that a missing second number, or a missing attribute, is
    // written as 0 and not skipped. The return value repeats the first part.
    int p[2] = {9, 9};
    EXPECT_EQ(3, ReadPointAttribute(e.get(), L"a", p));
    EXPECT_EQ(-4, p[1]);
    ReadPointAttribute(e.get(), L"b", p);
    EXPECT_EQ(7, p[0]);
    EXPECT_EQ(0, p[1]);
    ReadPointAttribute(e.get(), L"c", p);
    EXPECT_EQ(0, p[0]);
}

TEST(AttributeReadersTest, TextStyleReadsSkinDefaults)
{
    // Element names match in any case, and <unknown/> adds no style, so four children give three
    // styles. The casts below rely on this order: text, text, image.
    Element e(L"<dsstyle><Text bsingleline=\"FALSE\"/><text textcolor=\"RGB(255,0)\"/>"
              L"<unknown/><IMAGE/></dsstyle>");
    duResManager* resources = new duResManager(nullptr);
    duStyleGroup* group =
        static_cast<duStyleGroup*>(resources->CreateResObj(L"g", DU_RES_STYLE));
    group->LoadFromXml(e.get());
    ASSERT_EQ(3, group->GetCount());
    duTextStyle* first = static_cast<duTextStyle*>(group->GetStyle(0));
    duTextStyle* second = static_cast<duTextStyle*>(group->GetStyle(1));
    EXPECT_EQ(0, first->GetSingleLine());
    EXPECT_EQ(RGB(255, 255, 255), first->GetTextColor()) << "absent textcolor is white";
    // An absent bsingleline leaves the style's own default of 1 in place, because the boolean
    // reader does not touch its target.
    EXPECT_EQ(1, second->GetSingleLine());
    EXPECT_EQ(RGB(255, 0, 255), second->GetTextColor());
    EXPECT_EQ(DU_STATE_NORMAL, second->GetState());
    EXPECT_EQ(DU_STYLE_IMAGE, group->GetStyle(2)->GetStyleType());
    group->Destroy();
    resources->Destroy();
}

TEST(AttributeReadersTest, LongNamesAreCutTo127)
{
    std::wstring longName(200, L'n');
    // The marks sit on both sides of the cut: the 127 characters kept are indexes 0 to 126, so the
    // stored name must end in 'a' and lose the 'b'.
    longName[126] = L'a';
    longName[127] = L'b';
    std::wstring xml = L"<dsfont><font name=\"" + longName + L"\"/></dsfont>";
    Element e(xml.c_str());
    duResManager* resources = new duResManager(nullptr);
    resources->LoadGroup(e.get(), DU_RES_FONT);
    std::wstring cut = longName.substr(0, 127);
    ASSERT_NE(nullptr, resources->GetResObj(cut.c_str(), DU_RES_FONT));
    // Lookup does not shorten its argument, so the full 200-character name no longer matches the
    // stored one.
    EXPECT_EQ(nullptr, resources->GetResObj(longName.c_str(), DU_RES_FONT));
    EXPECT_EQ(127, lstrlenW(resources->GetResObj(cut.c_str(), DU_RES_FONT)->GetName()));
    resources->Destroy();
}

}  // namespace
