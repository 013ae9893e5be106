/*
 * Exercises a resource manager that files objects by kind and name, and the pictures, fonts, style
 * groups, regions and cursors it creates. CreateResObj only makes an object; AddResObj enters it,
 * and from then on the manager holds it until it is removed or the manager is destroyed. Objects
 * that were never entered, or were taken out again, are destroyed by the test itself. Style groups
 * and regions refer to other resources by name, so those have to be entered before a region is
 * built. Input files are made in memory, and debug traces are caught in a global list.
 */
#include "TestSupport.h"
#include "duAttributes.h"
#include "duCursor.h"
#include "duDebug.h"
#include "duFont.h"
#include "duImage.h"
#include "duResManager.h"
#include "duRgn.h"
#include "duStyleGroup.h"
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Global because the trace sink is a plain function without a context argument. SetUp empties it
// for each test.
std::vector<std::wstring> g_traces;
void RecordTrace(const wchar_t* line) { g_traces.push_back(line); }

// Keeps the parsed document alive. The element returned by get belongs to that document, so an
// Element must outlive each use of the pointer.
class Element {
public:
    explicit Element(const std::wstring& xml) { m_document.ParseWide(xml.c_str()); }
    TiXmlElement* get() { return m_document.RootElement(); }

private:
    duXmlDocument m_document;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_res = new duResManager(nullptr);
        g_traces.clear();
        SetDebugTraceSink(RecordTrace);
    }
    void TearDown() override
    {
        // The sink is taken out first, so nothing traced while the manager goes down is recorded.
        SetDebugTraceSink(nullptr);
        m_res->Destroy();
    }
    // Enters a blank picture and returns it for the test to fill through GetBits or to replace
    // with LoadFromMemory. The pointer stays usable because the manager keeps the object.
    duImage* Picture(const wchar_t* name, int w, int h)
    {
        duImage* image = static_cast<duImage*>(m_res->CreateResObj(name, DU_RES_IMAGE));
        image->CreateEmpty(w, h);
        m_res->AddResObj(image);
        return image;
    }
    duResManager* m_res;
};

TEST_F(ResourcesTest, DuplicateFontKeepsTheFirstAndTraces)
{
    Element e(L"<dsfont><font name=\"f\" height=\"20\"/><font name=\"f\" height=\"30\"/>"
              L"<font name=\"F\" height=\"40\"/></dsfont>");
    // The second "f" is refused, so height 20 stays. "F" is another name, because names are
    // case-sensitive, which makes two fonts and one trace line.
    m_res->LoadGroup(e.get(), DU_RES_FONT);
    EXPECT_EQ(2, m_res->GetResObjCount(DU_RES_FONT));
    EXPECT_EQ(20, static_cast<duFont*>(m_res->GetResObj(L"f", DU_RES_FONT))->GetHeight());
    ASSERT_EQ(1u, g_traces.size());
    EXPECT_NE(std::wstring::npos, g_traces[0].find(L"AddResObj [f] failed\n"));
    EXPECT_EQ(L'[', g_traces[0][0]);
}

TEST_F(ResourcesTest, MapsPerKindAndRenames)
{
    Picture(L"setup_close", 2, 2);
    duResBase* group = m_res->CreateResObj(L"setup_close", DU_RES_STYLE);
    // The name is already taken by a picture, but each kind has its own map, so the style group is
    // accepted.
    ASSERT_EQ(1, m_res->AddResObj(group));
    EXPECT_NE(m_res->GetResObj(L"setup_close", DU_RES_IMAGE),
              m_res->GetResObj(L"setup_close", DU_RES_STYLE));
    EXPECT_EQ(nullptr, m_res->GetResObj(L"Setup_Close", DU_RES_IMAGE));
    // A kind outside the known ones finds nothing, and likewise nothing can be created for kind 0.
    EXPECT_EQ(nullptr, m_res->GetResObj(L"setup_close", 6));
    EXPECT_EQ(nullptr, m_res->CreateResObj(L"x", 0));

    duImage* other = Picture(L"other", 1, 1);
    // Renaming onto a name in use is refused and must leave the object reachable under its old
    // name.
    EXPECT_EQ(0, m_res->RenameResObj(L"other", DU_RES_IMAGE, L"setup_close"));
    EXPECT_EQ(other, m_res->GetResObj(L"other", DU_RES_IMAGE));
    EXPECT_EQ(1, m_res->RenameResObj(L"other", DU_RES_IMAGE, L"b_other"));
    EXPECT_EQ(other, m_res->GetResObj(L"b_other", DU_RES_IMAGE));
    EXPECT_EQ(nullptr, m_res->GetResObj(L"other", DU_RES_IMAGE));
    // Index order follows the sorted names, not the order of adding: "b_other" comes before
    // "setup_close" although it was added later.
    EXPECT_EQ(other, m_res->GetResObjByIndex(0, DU_RES_IMAGE)) << "key order";
    EXPECT_EQ(nullptr, m_res->GetResObjByIndex(2, DU_RES_IMAGE));

    // Removing only takes the entry out of the map. The object lives on and now belongs to the
    // caller, who destroys it below.
    EXPECT_EQ(1, m_res->RemoveResObj(L"b_other", DU_RES_IMAGE));
    EXPECT_EQ(nullptr, m_res->GetResObj(L"b_other", DU_RES_IMAGE));
    other->Destroy();
    EXPECT_EQ(0, m_res->DeleteResObj(L"b_other", DU_RES_IMAGE));
}

TEST_F(ResourcesTest, CloneStyleGroupIsUnregistered)
{
    Element e(L"<s><image picfile=\"p\" paintmode=\"tile\" selectwidth=\"5\" state=\"over\"/>"
              L"<text font=\"f\" textcolor=\"RGB(1,2,3)\"/></s>");
    duStyleGroup* group = static_cast<duStyleGroup*>(m_res->CreateResObj(L"g", DU_RES_STYLE));
    // Neither the picture "p" nor the font "f" exists here. The group stores the names only, so
    // loading and cloning work without them.
    group->LoadFromXml(e.get());
    m_res->AddResObj(group);
    duStyleGroup* copy = m_res->CloneStyleGroup(group, L"g2");
    ASSERT_NE(nullptr, copy);
    // A clone is left for the caller to enter or destroy. This test enters it further down, which
    // hands it to the manager.
    EXPECT_EQ(nullptr, m_res->GetResObj(L"g2", DU_RES_STYLE));
    ASSERT_EQ(2, copy->GetCount());
    duImageStyle* image = static_cast<duImageStyle*>(copy->GetStyle(0));
    EXPECT_STREQ(L"tile", image->GetPaintMode());
    EXPECT_EQ(5, image->GetSelectWidth());
    EXPECT_EQ(DU_STATE_OVER, image->GetState());
    EXPECT_EQ(RGB(1, 2, 3), static_cast<duTextStyle*>(copy->GetStyle(1))->GetTextColor());
    EXPECT_EQ(1, m_res->AddResObj(copy));
    EXPECT_EQ(nullptr, m_res->CloneStyleGroup(group, L""));
}

TEST_F(ResourcesTest, FontDefaultsAndCharset)
{
    Element e(L"<dsfont><font name=\"plain\"/>"
              L"<font name=\"bold\" height=\"12\" weight=\"700\" underline=\"TRUE\" "
              L"fontface=\"\x5B8B\x4F53\"/></dsfont>");
    m_res->LoadGroup(e.get(), DU_RES_FONT);
    duFont* plain = static_cast<duFont*>(m_res->GetResObj(L"plain", DU_RES_FONT));
    duFont* bold = static_cast<duFont*>(m_res->GetResObj(L"bold", DU_RES_FONT));
    EXPECT_EQ(0, plain->GetHeight()) << "absent height lets the system choose";
    EXPECT_EQ(0, plain->GetWeight());
    LOGFONTW lf = {};
    // Reads the values back from the GDI font itself, so the XML attributes are checked all the
    // way to the handle.
    ASSERT_TRUE(GetObjectW(bold->GetHFont(), sizeof lf, &lf));
    // A negative height asks GDI for a character height of 12, not a cell height.
    EXPECT_EQ(-12, lf.lfHeight);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(1, lf.lfUnderline);
    // 134 is GB2312_CHARSET. The XML names no charset, only a face with a Chinese name.
    EXPECT_EQ(134, lf.lfCharSet);
    EXPECT_EQ(VARIABLE_PITCH | FF_SWISS, lf.lfPitchAndFamily);
    EXPECT_STREQ(L"\x5B8B\x4F53", lf.lfFaceName);

    // With true the bold font keeps its weight; with false it drops from 700 to 400. The handle is
    // fetched again afterwards, since the weight of an existing GDI font cannot change.
    m_res->ApplyFontFallback(true);
    EXPECT_EQ(700, bold->GetWeight());
    m_res->ApplyFontFallback(false);
    EXPECT_EQ(400, bold->GetWeight());
    ASSERT_TRUE(GetObjectW(bold->GetHFont(), sizeof lf, &lf));
    EXPECT_EQ(400, lf.lfWeight);
}

TEST_F(ResourcesTest, PngDecodesToPremultipliedTopDownBgra)
{
    // Row 0: opaque red, half-transparent white; row 1: transparent, opaque blue.
    Bytes png = MakePng(2, 2, {0xFF0000FF, 0xFFFFFF80, 0x12345600, 0x0000FFFF});
    duImage* image = Picture(L"png", 1, 1);
    // The picture was created as 1 by 1; loading replaces both its size and its pixels.
    ASSERT_EQ(1, image->LoadFromMemory(png.data(), static_cast<int>(png.size())));
    ASSERT_EQ(2, image->GetWidth());
    ASSERT_EQ(2, image->GetHeight());
    EXPECT_EQ(1, image->GetFrameCount());
    const unsigned* px = reinterpret_cast<const unsigned*>(image->GetBits());
    EXPECT_EQ(0xFFFF0000u, px[0]);
    unsigned half = px[1];
    EXPECT_EQ(0x80u, half >> 24);
    EXPECT_NEAR(0x80, half & 0xFF, 1) << "premultiplied";
    // Only the alpha of this pixel is checked, as its colour cannot be seen.
    EXPECT_EQ(0u, px[2] >> 24) << "transparent stays transparent";
    EXPECT_EQ(0xFF0000FFu, px[3]);

    Bytes junk = AsciiBytes("not a picture");
    // The good picture loaded before is dropped as well, so a caller cannot go on showing old
    // content after a failure.
    EXPECT_EQ(0, image->LoadFromMemory(junk.data(), static_cast<int>(junk.size())));
    EXPECT_EQ(0, image->GetWidth()) << "a failed load leaves the picture empty";
    EXPECT_EQ(nullptr, image->GetHBitmap());
}

TEST_F(ResourcesTest, GifKeepsFramesAndDelays)
{
    std::vector<int> a(4, 1), b(4, 2), c(4, 3);
    // Each frame is filled with a single palette index, so frame 1 is all green and frame 2 all
    // blue. GIF delays count hundredths of a second: 10 becomes 100 ms and 50 becomes 500 ms.
    Bytes gif = MakeGif(2, 2, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {a, b, c}, {10, 10, 50});
    duImage* image = Picture(L"gif", 1, 1);
    ASSERT_EQ(1, image->LoadFromMemory(gif.data(), static_cast<int>(gif.size())));
    ASSERT_EQ(3, image->GetFrameCount());
    EXPECT_EQ(100, image->GetFrameDelay(0));
    EXPECT_EQ(100, image->GetFrameDelay(1));
    EXPECT_EQ(500, image->GetFrameDelay(2));
    // With three frames, index 3 is out of range and answers 0 for the delay and null for the
    // bitmap.
    EXPECT_EQ(0, image->GetFrameDelay(3));
    EXPECT_EQ(image->GetFrameBitmap(0), image->GetHBitmap());
    EXPECT_EQ(nullptr, image->GetFrameBitmap(3));
    const unsigned* f1 = reinterpret_cast<const unsigned*>(image->GetFrameBits(1));
    const unsigned* f2 = reinterpret_cast<const unsigned*>(image->GetFrameBits(2));
    EXPECT_EQ(0xFF00FF00u, f1[0]);
    EXPECT_EQ(0xFF0000FFu, f2[3]);
}

TEST_F(ResourcesTest, HlsAndGreyCopies)
{
    duImage* image = Picture(L"hls", 2, 1);
    unsigned* px = reinterpret_cast<unsigned*>(image->GetBits());
    px[0] = 0xFF808080;  // grey
    px[1] = 0x80FF0000;  // red, half alpha
    // AdjustHLS works from a cache of the original colours and refuses to run until BuildHLSCache
    // has made one.
    EXPECT_EQ(0, image->AdjustHLS(0, 0, 0)) << "no cache yet";
    ASSERT_EQ(1, image->BuildHLSCache());
    ASSERT_EQ(1, image->AdjustHLS(0, 0, 0));
    EXPECT_EQ(0xFF808080u, px[0]) << "a grey pixel keeps its value";
    // Green and blue are masked out, so rounding in those two channels does not fail the check.
    EXPECT_EQ(0x80FF0000u, px[1] & 0xFFFF0000u) << "red and alpha survive the round trip";
    // The largest shift in the last argument turns grey into white. Zero shifts then bring 0x80
    // back, which works only because each call starts from the cache and not from the current
    // pixels.
    image->AdjustHLS(0, 0, 255);
    EXPECT_EQ(0xFFFFFFFFu, px[0]);
    image->AdjustHLS(0, 0, 0);
    EXPECT_EQ(0xFF808080u, px[0]) << "shifts do not add up";

    // Copies get a generated name of 100 characters and are not entered, so the test has to
    // destroy them.
    duImage* gray = image->CreateGrayCopy();
    ASSERT_NE(nullptr, gray);
    EXPECT_EQ(nullptr, m_res->GetResObj(gray->GetName(), DU_RES_IMAGE)) << "not registered";
    EXPECT_EQ(100, lstrlenW(gray->GetName()));
    const unsigned* g = reinterpret_cast<const unsigned*>(gray->GetBits());
    EXPECT_EQ(0x804C4C4Cu, g[1]) << "255 * 306 / 1024 = 76, alpha kept";
    gray->Destroy();

    duImage* scaled = image->CreateScaledCopy(4, 2);
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ(4, scaled->GetWidth());
    scaled->Destroy();
    EXPECT_EQ(nullptr, image->CreateScaledCopy(0, 2));
}

TEST_F(ResourcesTest, RandomNamesLeaveTheCallersGeneratorAlone)
{
    // Seeding twice with the same value makes the first rand() result known. If MakeRandomName
    // drew from or reseeded the same generator, the later rand() would give another number.
    srand(1234);
    int expected = rand();
    srand(1234);
    std::wstring a = MakeRandomName();
    std::wstring b = MakeRandomName();
    EXPECT_EQ(expected, rand());
    EXPECT_NE(a, b) << "two names in the same second differ";
    EXPECT_EQ(std::wstring::npos, a.find_first_not_of(
                                      L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
}

TEST_F(ResourcesTest, RoundRegions)
{
    duRgn* rgn = static_cast<duRgn*>(m_res->CreateResObj(L"r", DU_RES_RGN));
    rgn->SetType(L"HalfRoundRect");
    rgn->SetRoundX(10);
    rgn->SetRoundY(10);
    HRGN half = rgn->CreateRegion(100, 50);
    ASSERT_NE(nullptr, half);
    // The bottom left corner is inside while the top left one is not: this type rounds only the
    // upper corners. The full round rectangle below excludes the bottom corner too.
    EXPECT_TRUE(PtInRegion(half, 0, 50));
    EXPECT_FALSE(PtInRegion(half, 0, 0));
    // CreateRegion hands the region to the caller, who must delete it.
    DeleteObject(half);
    rgn->SetType(L"roundrect");
    HRGN round = rgn->CreateRegion(100, 50);
    EXPECT_FALSE(PtInRegion(round, 0, 50));
    EXPECT_TRUE(PtInRegion(round, 50, 25));
    DeleteObject(round);
    rgn->SetType(L"circle");
    // An unknown type name gives no region instead of falling back to a rectangle.
    EXPECT_EQ(nullptr, rgn->CreateRegion(100, 50));
    rgn->Destroy();
}

TEST_F(ResourcesTest, StyleRegionFollowsPictureAlphaAndBands)
{
    duImage* image = Picture(L"shape", 100, 10);
    unsigned* px = reinterpret_cast<unsigned*>(image->GetBits());
    // Makes all 100 x 10 pixels opaque, so that the single cleared pixel is the only hole in the
    // shape.
    for (int i = 0; i < 1000; ++i)
        px[i] = 0xFF000000;
    px[0] = 0;  // a transparent corner
    // The first element is for the over state and draws at natural size, 100 pixels wide. A point
    // at x = 189 can only be inside if the second, stretched element supplies the region.
    Element e(L"<s><image state=\"over\" picfile=\"shape\" paintmode=\"normal\"/>"
              L"<image picfile=\"shape\" paintmode=\"stretchhorz\" left_part=\"5\" right_part=\"5\"/></s>");
    duStyleGroup* group = static_cast<duStyleGroup*>(m_res->CreateResObj(L"sg", DU_RES_STYLE));
    group->LoadFromXml(e.get());
    m_res->AddResObj(group);
    duRgn* rgn = static_cast<duRgn*>(m_res->CreateResObj(L"r", DU_RES_RGN));
    rgn->SetType(L"style");
    rgn->SetStyle(L"sg");
    HRGN region = rgn->CreateRegion(190, 10);
    ASSERT_NE(nullptr, region);
    EXPECT_FALSE(PtInRegion(region, 0, 0)) << "transparent pixel left out";
    EXPECT_TRUE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 189, 9)) << "far band moved to the new width";
    EXPECT_FALSE(PtInRegion(region, 190, 9));
    DeleteObject(region);
    rgn->Destroy();

    // With edge bands of 5, the middle of the picture is 90 wide and becomes 180, so x = 50 maps
    // to 5 + 45 * 2 = 95. In the far band x only shifts by the added width: 96 becomes 186. In the
    // near band it stays.
    EXPECT_EQ(5 + 45 * 180 / 90, StretchRegionEdge(50, 5, 5, 100, 190));
    EXPECT_EQ(96 + 190 - 100, StretchRegionEdge(96, 5, 5, 100, 190));
    EXPECT_EQ(3, StretchRegionEdge(3, 5, 5, 100, 190));
    // Bands of 5 and 5 use up a width of 10, so the middle is empty and scaling it would divide by
    // zero. x = 7 counts as far band: 7 + 40 = 47.
    EXPECT_EQ(47, StretchRegionEdge(7, 5, 5, 10, 50)) << "no middle band: edges keep their band";
}

TEST_F(ResourcesTest, CursorFromMemoryLeavesNoTemporaryFile)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // Counts matching files before and after instead of expecting none, since the temp folder may
    // already hold some.
    auto count = [&]() {
        WIN32_FIND_DATAW data;
        std::wstring pattern = std::wstring(folder) + L"CUR*.tmp";
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        int n = 0;
        if (find != INVALID_HANDLE_VALUE) {
            do
                ++n;
            while (FindNextFileW(find, &data));
            FindClose(find);
        }
        return n;
    };
    int before = count();
    duCursor* cursor = static_cast<duCursor*>(m_res->CreateResObj(L"c", DU_RES_CURSOR));
    Bytes junk = AsciiBytes("not a cursor file");
    // Data that is not a cursor gives null, and the failing path has to remove its temporary file
    // too.
    EXPECT_EQ(nullptr, cursor->LoadFromMemory(junk.data(), static_cast<int>(junk.size())));
    EXPECT_EQ(before, count());
    EXPECT_EQ(nullptr, cursor->LoadFromMemory(nullptr, 5));
    cursor->Destroy();
}

}  // namespace
