/*
 * Paints into in-memory surfaces and reads single pixels back to check where drawn pixels came
 * from. The fixture fills a 40 by 30 picture whose colours encode their own coordinates, so a
 * pixel found on a surface names the source pixel that reached it. The first tests call the blit
 * functions directly; the later ones turn XML into a style group with Group and let the group
 * draw. Surfaces start at 0 unless a fill value is given, so 0 means nothing was painted there.
 * Each test destroys the groups it made before the fixture destroys the resource manager.
 */
#include "TestSupport.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duFont.h"
#include "duImage.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include <gtest/gtest.h>

namespace {

// Each opaque pixel encodes where it came from: blue = x, green = y.
unsigned Code(int x, int y) { return 0xFF400000u | (y << 8) | x; }

class DrawingTest : public ::testing::Test {
protected:
    // The picture is registered only after its pixels are filled, under the name that
    // picfile="pic" in the styles refers to.
    void SetUp() override
    {
        m_res = new duResManager(nullptr);
        m_pic = static_cast<duImage*>(m_res->CreateResObj(L"pic", DU_RES_IMAGE));
        m_pic->CreateEmpty(40, 30);
        // The bits are addressed as one run of 32-bit pixels, 40 to a row with row 0 first; the
        // picture size here and the loop bounds below have to change together.
        unsigned* px = reinterpret_cast<unsigned*>(m_pic->GetBits());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                px[y * 40 + x] = Code(x, y);
        m_res->AddResObj(m_pic);
    }
    void TearDown() override { m_res->Destroy(); }

    // Wraps the members in a root element, because LoadFromXml is given the root. The group is not
    // added to the manager with AddResObj, so the caller calls Destroy on it. The XML document
    // ends with this method, and the group is drawn only after that.
    duStyleGroup* Group(const std::wstring& members)
    {
        std::wstring xml = L"<s>" + members + L"</s>";
        duXmlDocument doc;
        doc.ParseWide(xml.c_str());
        duStyleGroup* g = static_cast<duStyleGroup*>(m_res->CreateResObj(L"g", DU_RES_STYLE));
        g->LoadFromXml(doc.RootElement());
        return g;
    }

    duResManager* m_res;
    duImage* m_pic;
};

TEST_F(DrawingTest, PlainBlitsCopyPixels)
{
    Surface s(60, 60);
    // Source (3,4) lands on (5,6). The last pixel of the 10 by 10 block is (14,15), taken from
    // (3+9, 4+9) = (12,13), and (15,16) is the first one outside.
    EXPECT_EQ(1, AlphaBlit(s.dc(), 5, 6, 10, 10, m_pic, 3, 4, 255));
    EXPECT_EQ(Code(3, 4), s.Pixel(5, 6));
    EXPECT_EQ(Code(12, 13), s.Pixel(14, 15));
    EXPECT_EQ(0u, s.Pixel(15, 16));
    // An empty width or a null picture draws nothing and answers 0.
    EXPECT_EQ(0, AlphaBlit(s.dc(), 0, 0, 0, 10, m_pic, 0, 0, 255));
    EXPECT_EQ(0, AlphaBlit(s.dc(), 0, 0, 5, 5, nullptr, 0, 0, 255));

    Surface t(60, 60);
    // Twice the size in both directions, so target pixel n comes from source n/2: 1 gives 0 and 19
    // gives 9.
    EXPECT_EQ(1, StretchAlphaBlit(t.dc(), 0, 0, 20, 20, m_pic, 0, 0, 10, 10, 255));
    EXPECT_EQ(Code(0, 0), t.Pixel(1, 1));
    EXPECT_EQ(Code(9, 9), t.Pixel(19, 19));

    Surface over(4, 4);
    // Wrapped to a byte, 300 would become 44 and the pixel would be faint.
    AlphaBlit(over.dc(), 0, 0, 4, 4, m_pic, 0, 0, 300);
    EXPECT_EQ(Code(0, 0), over.Pixel(0, 0)) << "alpha above 255 is held at 255, not wrapped";

    Surface faded(4, 4);
    AlphaBlit(faded.dc(), 0, 0, 4, 4, m_pic, 0, 0, 128);
    EXPECT_NEAR(128, static_cast<int>(faded.Pixel(0, 0) >> 24), 1) << "constant alpha fades";
}

TEST_F(DrawingTest, TileDrawsPartialLastCells)
{
    Surface s(40, 10);
    // Cells 10 wide start at 0, 10 and 20, which leaves 5 columns for the last one. Pixel (24,4)
    // is column 4 of that cell, so it shows source (2+4, 3+4) = (6,7), and column 25 stays
    // untouched.
    EXPECT_EQ(1, TileAlphaBlit(s.dc(), 0, 0, 25, 5, m_pic, 2, 3, 10, 5, 255));
    EXPECT_EQ(Code(2, 3), s.Pixel(0, 0));
    EXPECT_EQ(Code(2, 3), s.Pixel(10, 0));
    EXPECT_EQ(Code(2, 3), s.Pixel(20, 0));
    EXPECT_EQ(Code(6, 7), s.Pixel(24, 4));
    EXPECT_EQ(0u, s.Pixel(25, 0));
    EXPECT_EQ(0, TileAlphaBlit(s.dc(), 0, 0, 25, 5, m_pic, 0, 0, 0, 5, 255)) << "empty tile";
}

TEST_F(DrawingTest, BandedStretches)
{
    Surface same(40, 30);
    // Source and target sizes are equal, so each band must map one to one. The uneven band widths
    // make a seam that is off by one show up as a wrong coordinate.
    NinePartAlphaBlit(same.dc(), 0, 0, 40, 30, m_pic, 0, 0, 40, 30, 10, 8, 6, 4, 255);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 9)
            EXPECT_EQ(Code(x, y), same.Pixel(x, y)) << x << "," << y;

    Surface wide(80, 30);
    // Only the middle may widen. The right band begins at 80-10 = 70 and shows source columns from
    // 40-10 = 30, so the last column, 79, shows 39.
    NinePartAlphaBlit(wide.dc(), 0, 0, 80, 30, m_pic, 0, 0, 40, 30, 10, 10, 5, 5, 255);
    EXPECT_EQ(Code(0, 0), wide.Pixel(0, 0));
    EXPECT_EQ(Code(39, 29), wide.Pixel(79, 29)) << "corner unscaled";
    EXPECT_EQ(Code(30, 0), wide.Pixel(70, 0)) << "right band keeps its columns";

    // Shorter than both bands: top band, then the squeezed middle; no bottom band.
    Surface low(40, 30);
    // The bands need 8+8 = 16 rows but only 12 exist. After the top 8, the source's middle rows 8
    // to 21 share the last 4. Green holds the source row, so a value below 22 at row 11 shows that
    // the bottom band was left out.
    StretchVertAlphaBlit(low.dc(), 0, 0, 40, 12, m_pic, 0, 0, 40, 30, 8, 8, 255);
    EXPECT_EQ(Code(5, 7), low.Pixel(5, 7));
    EXPECT_EQ(Code(5, 8), low.Pixel(5, 8)) << "middle starts at the top band's end";
    EXPECT_LT((low.Pixel(5, 11) >> 8) & 0xFF, 22u) << "the source's bottom band is not drawn";

    Surface horz(40, 30);
    // The same idea while shrinking: 30 middle columns are squeezed into 20, and the right band
    // starts at 30-5 = 25 with source column 40-5 = 35.
    StretchHorzAlphaBlit(horz.dc(), 0, 0, 30, 30, m_pic, 0, 0, 40, 30, 5, 5, 255);
    EXPECT_EQ(Code(4, 3), horz.Pixel(4, 3));
    EXPECT_EQ(Code(35, 3), horz.Pixel(25, 3));
}

TEST_F(DrawingTest, ImageStylePaintModes)
{
    // Each row draws one style into a 20 by 10 box and checks one pixel. With selectleft 5 and
    // selectwidth 8, column 7 shows source 12 and column 8 is empty. Tiles of 4 by 4 put source
    // (1,2) at (5,6). Mode names are written in mixed and lower case on purpose, as both must
    // work.
    const struct {
        const wchar_t* style;
        // The pixel is chosen where modes differ. With a right band of 3 taken from 10 columns,
        // target 17 to 19 shows source 7 to 9, so 18 gives 8. With a bottom band of 2 from 30
        // rows, target row 9 shows source row 29.
        int px, py;
        // A value of 0 expects the pixel to stay unpainted.
        unsigned expected;
        const char* name;
    } cases[] = {
        {L"<image picfile=\"pic\" paintmode=\"Normal\" selectwidth=\"30\" selectheight=\"20\"/>",
         9, 9, Code(9, 9), "normal box smaller copies the box"},
        {L"<image picfile=\"pic\" paintmode=\"normal\" selectleft=\"5\" selectwidth=\"8\" "
         L"selectheight=\"4\"/>",
         7, 3, Code(12, 3), "normal box larger copies the selection"},
        {L"<image picfile=\"pic\" paintmode=\"normal\" selectleft=\"5\" selectwidth=\"8\" "
         L"selectheight=\"4\"/>",
         8, 3, 0u, "nothing beyond the selection"},
        {L"<image picfile=\"pic\" paintmode=\"normal\" selectleft=\"5\" selectwidth=\"0\"/>",
         0, 0, Code(0, 0), "zero select width uses the whole picture"},
        {L"<image picfile=\"pic\" paintmode=\"tile\" selectwidth=\"4\" selectheight=\"4\"/>",
         5, 6, Code(1, 2), "tile"},
        {L"<image picfile=\"pic\" paintmode=\"stretch\" selectwidth=\"10\" selectheight=\"5\"/>",
         19, 9, Code(9, 4), "stretch maps the selection onto the box"},
        {L"<image picfile=\"pic\" paintmode=\"StretchHorz\" left_part=\"3\" right_part=\"3\" "
         L"selectwidth=\"10\" selectheight=\"10\"/>",
         18, 2, Code(8, 2), "stretchhorz keeps the right band"},
        {L"<image picfile=\"pic\" paintmode=\"stretchvert\" top_part=\"2\" bottom_part=\"2\" "
         L"selectwidth=\"20\" selectheight=\"30\"/>",
         5, 9, Code(5, 29), "stretchvert keeps the bottom band"},
        {L"<image picfile=\"pic\" paintmode=\"stretchpartall\" left_part=\"2\" right_part=\"2\" "
         L"top_part=\"2\" bottom_part=\"2\"/>",
         19, 0, Code(39, 0), "stretchpartall keeps the corners"},
        {L"<image picfile=\"pic\" paintmode=\"bogus\"/>", 0, 0, 0u, "unknown mode draws nothing"},
        {L"<image picfile=\"nope\" paintmode=\"normal\"/>", 0, 0, 0u, "missing picture"},
        {L"<image picfile=\"pic\" paintmode=\"normal\" left=\"-10\" top=\"2\"/>", 10, 2,
         Code(0, 0), "negative left counts from the right"},
    };
    for (const auto& c : cases) {
        duStyleGroup* g = Group(c.style);
        // A new surface for each row, so a pixel left by an earlier style cannot satisfy a later
        // check.
        Surface s(20, 10);
        RECT r = {0, 0, 20, 10};
        g->Draw(s.dc(), &r, DU_STATE_NORMAL, L"", 255);
        EXPECT_EQ(c.expected, s.Pixel(c.px, c.py)) << c.name;
        g->Destroy();
    }
}

TEST_F(DrawingTest, GroupDrawsEveryMatchingMember)
{
    // The picture covers the whole box and the rectangle only its right half, from column 10.
    // Pixel (0,0) therefore tells about the picture alone, and a red (15,5) shows that the later
    // member was painted over the earlier one.
    duStyleGroup* g = Group(
        L"<image picfile=\"pic\" paintmode=\"normal\" state=\"normal\"/>"
        L"<rect fill=\"true\" fillcolor=\"RGB(255,0,0)\" state=\"checkedall\" left=\"10\"/>");
    // The state is a set of bits. 0x3D1F contains both 0x1 and 0x400, the values that select the
    // picture and the rectangle on their own, so both are drawn; 0x2 selects neither.
    const struct {
        int state;
        bool image, rect;
    } cases[] = {{0x1, true, false}, {0x2, false, false}, {0x400, false, true}, {0x3D1F, true, true}};
    for (const auto& c : cases) {
        Surface s(20, 10);
        RECT r = {0, 0, 20, 10};
        g->Draw(s.dc(), &r, c.state, nullptr, 255);
        EXPECT_EQ(c.image, s.Pixel(0, 0) == Code(0, 0)) << c.state;
        EXPECT_EQ(c.rect, s.Pixel(15, 5) == 0xFFFF0000u) << c.state;
    }
    // These calls build on each other. The last member cannot move down nor the first up, and both
    // calls answer 0. MoveUp(1) then puts the rectangle first, index 2 is out of range for two
    // members, and deleting index 0 leaves one.
    EXPECT_EQ(0, g->MoveDown(1));
    EXPECT_EQ(0, g->MoveUp(0));
    EXPECT_EQ(1, g->MoveUp(1));
    EXPECT_EQ(DU_STYLE_RECT, g->GetStyle(0)->GetStyleType());
    EXPECT_EQ(0, g->DeleteStyle(2));
    EXPECT_EQ(1, g->DeleteStyle(0));
    EXPECT_EQ(1, g->GetCount());
    g->Destroy();
}

TEST_F(DrawingTest, RectangleAlphaAndLineEnds)
{
    duStyleGroup* g = Group(L"<rect bfill=\"TRUE\" fillcolor=\"RGB(255,0,0)\"/>");
    Surface s(10, 10);
    RECT r = {0, 0, 10, 10};
    g->Draw(s.dc(), &r, DU_STATE_NORMAL, nullptr, 128);
    unsigned p = s.Pixel(5, 5);
    // The colour is stored multiplied by its alpha: full red at alpha 128 gives about 128 in the
    // red byte, not 255.
    EXPECT_EQ(128u, p >> 24);
    EXPECT_NEAR(128, static_cast<int>((p >> 16) & 0xFF), 1);
    EXPECT_EQ(0u, p & 0xFFFF);
    g->Destroy();

    // A negative coordinate counts from the far edge, so -1 in a box 10 wide is column 9. The
    // checks go as far as column 8 and leave the end point itself open.
    duStyleGroup* line = Group(L"<line color=\"RGB(0,0,255)\" startpoint=\"(0,0)\" endpoint=\"(-1,0)\"/>");
    Surface l(10, 4);
    line->Draw(l.dc(), &r, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(0xFF0000FFu, l.Pixel(0, 0));
    EXPECT_EQ(0xFF0000FFu, l.Pixel(8, 0));
    EXPECT_EQ(0u, l.Pixel(5, 2));
    line->Destroy();
}

TEST_F(DrawingTest, AlphaTextKeepsSurfaceAlpha)
{
    RECT r = {0, 0, 60, 20};
    // The third argument is the value every pixel starts with: here fully transparent, further
    // down opaque black.
    Surface clear(60, 20, 0);
    EXPECT_EQ(1, DrawAlphaText(clear.dc(), nullptr, RGB(255, 255, 255), L"WWW", 3, &r,
                               DU_TEXT_SINGLELINE));
    bool wrote = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            EXPECT_EQ(0u, clear.Pixel(x, y) >> 24);
            wrote = wrote || (clear.Pixel(x, y) & 0xFFFFFF) != 0;
        }
    EXPECT_TRUE(wrote) << "colour written, alpha left 0";

    Surface opaque(60, 20, 0xFF000000);
    DrawAlphaText(opaque.dc(), nullptr, RGB(255, 255, 255), L"WWW", 3, &r, DU_TEXT_SINGLELINE);
    // Counts clearly bright pixels, because the edges of smoothed glyphs are darker than the text
    // colour. The alpha byte must still be 255 everywhere.
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            EXPECT_EQ(0xFFu, opaque.Pixel(x, y) >> 24);
            lit += (opaque.Pixel(x, y) & 0xFF) > 128;
        }
    EXPECT_GT(lit, 5);
    // No characters, or a rectangle wholly outside the 60 by 20 surface, draws nothing and answers
    // 0.
    EXPECT_EQ(0, DrawAlphaText(opaque.dc(), nullptr, 0, L"x", 0, &r, 0));
    RECT outside = {100, 100, 120, 120};
    EXPECT_EQ(0, DrawAlphaText(opaque.dc(), nullptr, 0, L"x", 1, &outside, 0));
}

TEST_F(DrawingTest, AlphaTextReadsTheSurfaceUnderAnOffsetOrigin)
{
    // Blue everywhere, green where the control lies. Text drawing that read its background at
    // (0,0) instead of (20,10) would bring blue into the control's area.
    Surface s(80, 40, 0xFF0000C0);
    for (int y = 10; y < 25; ++y)
        for (int x = 20; x < 80; ++x)
            s.Set(x, y, 0xFF00C000);  // the part where the control lies
    // As the host paints a control: clip to its place, origin at its corner.
    HRGN clip = CreateRectRgn(20, 10, 80, 40);
    // A clip region is in device coordinates, which the viewport origin does not move, so it is
    // given as the control's place on the surface while the text rectangle below starts at 0,0.
    SelectClipRgn(s.dc(), clip);
    SetViewportOrgEx(s.dc(), 20, 10, nullptr);
    RECT r = {0, 0, 60, 30};
    DrawAlphaText(s.dc(), nullptr, RGB(255, 255, 255), L"ii", 2, &r, DU_TEXT_SINGLELINE);
    SetViewportOrgEx(s.dc(), 0, 0, nullptr);
    SelectClipRgn(s.dc(), nullptr);
    DeleteObject(clip);
    int green = 0, blue = 0;
    // The scanned square lies wholly inside the green part, so a blue pixel here can only have
    // been copied from elsewhere.
    for (int y = 10; y < 20; ++y)
        for (int x = 20; x < 30; ++x) {
            unsigned p = s.Pixel(x, y);
            green += p == 0xFF00C000u;
            blue += p == 0xFF0000C0u;
        }
    EXPECT_GT(green, 0) << "background kept under the text";
    EXPECT_EQ(0, blue) << "background taken from the control's own place";
}

TEST_F(DrawingTest, CentredTextIsCentred)
{
    duStyleGroup* g = Group(L"<text halign=\"center\" valign=\"center\" textcolor=\"RGB(255,255,255)\"/>");
    Surface s(100, 30, 0xFF000000);
    RECT r = {0, 0, 100, 30};
    g->Draw(s.dc(), &r, DU_STATE_NORMAL, L"II", 255);
    // The limits start reversed so that the first lit pixel sets both.
    int minX = 100, maxX = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            if ((s.Pixel(x, y) & 0xFF) > 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    // This has to stop the test: with nothing lit the midpoint would be (100-1)/2 = 49, and the
    // check below would pass on an empty surface.
    ASSERT_GE(maxX, 0);
    EXPECT_NEAR(50, (minX + maxX) / 2, 4);
    g->Destroy();
}

TEST_F(DrawingTest, GrayDrawingLeavesNothingBehind)
{
    duStyleGroup* g = Group(L"<image picfile=\"pic\" paintmode=\"normal\"/>");
    // The count is compared after drawing, so an image resource created for the grey version has
    // to be gone again.
    int before = m_res->GetResObjCount(DU_RES_IMAGE);
    Surface s(10, 10);
    RECT r = {0, 0, 10, 10};
    g->DrawGray(s.dc(), &r, DU_STATE_NORMAL, nullptr, 255);
    EXPECT_EQ(before, m_res->GetResObjCount(DU_RES_IMAGE));
    unsigned p = s.Pixel(3, 3);
    EXPECT_EQ((p >> 16) & 0xFF, p & 0xFF) << "grey: red equals blue";
    // Pixel (3,3) comes from source (3,3), whose red is 0x40 and whose green and blue are both 3.
    EXPECT_EQ(GrayColor(RGB(0x40, 3, 3)), RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
    EXPECT_EQ(Code(0, 0), reinterpret_cast<unsigned*>(m_pic->GetBits())[0]) << "source intact";
    g->Destroy();
}

}  // namespace
