// Hostile skins and pictures made here: each is refused or kept within bounds; none may crash
// the process or hang the window thread.
#include "BmpFixture.h"
#include "DirectUI.h"
#include "TestSupport.h"
#include "duImage.h"
#include "duAttributes.h"
#include "duBlit.h"
#include "duResManager.h"
#include "duStyle.h"
#include "duWindowManager.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

std::wstring Nested(int levels)
{
    std::wstring text;
    // The tags stay open: Nested(2) is "<a><a>", so depth grows with no closing text.
    for (int i = 0; i < levels; ++i)
        text += L"<a>";
    return text;
}

Bytes SolidPng(int w, int h)
{
    // The cast widens before the multiplication, so large sizes do not overflow int.
    return MakePng(w, h, std::vector<unsigned>(static_cast<size_t>(w) * h, 0x336699FF));
}

// A PNG whose first data chunk claims far more bytes than the file has.
Bytes PngWithLongChunk()
{
    Bytes png = SolidPng(4, 4);
    // The search starts after the 8-byte PNG signature and stops while four bytes remain to
    // compare.
    for (size_t i = 8; i + 4 <= png.size(); ++i)
        if (!memcmp(&png[i], "IDAT", 4)) {
            // A chunk's length is the four bytes before its type, high byte first. 0x7FF0F0F0 is
            // about two billion, yet still positive in a signed 32-bit int, so a test for negative
            // lengths alone would let it through.
            png[i - 4] = 0x7F;
            png[i - 3] = png[i - 2] = png[i - 1] = 0xF0;
            break;
        }
    return png;
}

Bytes Truncated(Bytes b, size_t size)
{
    b.resize(size);
    return b;
}

std::wstring SkinWithPictures(const std::wstring& pictures, const std::wstring& padding = L"")
{
    // The padding lies between two elements, where white space changes nothing but the size of the
    // file.
    return L"<directui><theme><dsimage>" + pictures + L"</dsimage></theme>" + padding +
           L"<ducontrol><duwindow name=\"w\" width=\"10\" height=\"10\"/></ducontrol></directui>";
}

struct HostilePicture {
    const char* name;
    Bytes bytes;
};

std::vector<HostilePicture> HostilePictures()
{
    // The cut keeps the 8-byte signature and the 25-byte header chunk, so the 75 bytes still
    // announce a picture of 64 by 64.
    Bytes bigPng = SolidPng(64, 64);
    return {
        {"BMP whose pixels start at 0x7FFFFFFF", BmpWithPixelOffset(0x7FFFFFFF)},
        {"BMP whose pixels start just past its end", BmpWithPixelOffset(71)},
        {"PNG whose data chunk runs past its end", PngWithLongChunk()},
        {"PNG cut after 75 bytes", Truncated(bigPng, 75)},
    };
}

}  // namespace

TEST(HostileSkin, DeepNestingIsRefusedBeforeParsing)
{
    Bytes zip = MakeZip({{"config.xml",
                          Utf16File(L"<directui><theme>" + Nested(14000) + L"</theme></directui>"),
                          nullptr, false}});
    duWindowManager* manager = new duWindowManager;
    // After a refusal the manager must hold no template, yet still answer lookups and be destroyed
    // in the usual way.
    EXPECT_EQ(0, manager->OpenSkinFromMemory(zip.data(), static_cast<int>(zip.size())));
    EXPECT_EQ(nullptr, manager->FindWindowTemplate(L"w"));
    manager->Destroy();
}

TEST(HostileSkin, FilesInflatingBeyondAnySkinAreRefused)
{
    // UTF-16 takes two bytes a character, so spaces numbering half the limit fill it alone, and
    // the markup around them goes past it.
    std::wstring padding(duWindowManager::kMaxSkinFileBytes / 2, L' ');
    Bytes zip = MakeZip({{"config.xml", Utf16File(SkinWithPictures(L"", padding)), nullptr, false}});
    duWindowManager* manager = new duWindowManager;
    EXPECT_EQ(0, manager->OpenSkinFromMemory(zip.data(), static_cast<int>(zip.size())));
    // Non-null starting values show that a refused GetSkinFile clears both outputs.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(1);
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(nullptr, manager->GetSkinFile(L"config.xml", &block, &stream));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(nullptr, stream);
    manager->Destroy();
}

TEST(HostilePictures, HeadersPointingPastTheirDataAreRefused)
{
    duResManager* res = new duResManager(nullptr);
    // One image object takes the whole series, so a failed load must leave it empty and ready for
    // the good picture at the end.
    duImage* image = static_cast<duImage*>(res->CreateResObj(L"p", DU_RES_IMAGE));
    for (const HostilePicture& p : HostilePictures()) {
        EXPECT_EQ(0, image->LoadFromMemory(p.bytes.data(), static_cast<int>(p.bytes.size())))
            << p.name;
        EXPECT_EQ(nullptr, image->GetHBitmap()) << p.name;
    }
    Bytes good = SolidPng(4, 4);
    EXPECT_EQ(1, image->LoadFromMemory(good.data(), static_cast<int>(good.size())));
    image->Destroy();
    res->Destroy();
}

TEST(HostilePictures, SkinPicturesReachTheDecoderThroughABoundedStream)
{
    std::vector<HostilePicture> pictures = HostilePictures();
    std::vector<ZipItem> items;
    std::wstring declared;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::string file = "p" + std::to_string(i) + ".bin";
        items.push_back({file, pictures[i].bytes, nullptr, false});
        declared += L"<image name=\"p" + std::to_wstring(i) + L"\" value=\"p" +
                    std::to_wstring(i) + L".bin\"/>";
    }
    items.push_back({"config.xml", Utf16File(SkinWithPictures(declared)), nullptr, false});
    Bytes zip = MakeZip(items);
    duWindowManager* manager = new duWindowManager;
    // Bad pictures do not make the skin fail: it opens, and each declared image exists without a
    // bitmap. Drawing code can therefore meet an image object whose bitmap is null.
    ASSERT_EQ(1, manager->OpenSkinFromMemory(zip.data(), static_cast<int>(zip.size())));
    for (size_t i = 0; i < pictures.size(); ++i) {
        duImage* image = static_cast<duImage*>(
            manager->GetResManager()->GetResObj((L"p" + std::to_wstring(i)).c_str(), DU_RES_IMAGE));
        ASSERT_NE(nullptr, image) << pictures[i].name;
        EXPECT_EQ(nullptr, image->GetHBitmap()) << pictures[i].name;
    }
    manager->Destroy();
}

TEST(HostilePictures, AnimationsKeepABoundedNumberOfFrames)
{
    // More frames than kMaxFrames do not make the load fail; it succeeds and keeps kMaxFrames of
    // them.
    const int frames = 2000;
    std::vector<std::vector<int>> pixels(frames, std::vector<int>(1, 1));
    std::vector<int> delays(frames, 2);
    Bytes gif = MakeGif(1, 1, {0x000000, 0xFF0000}, pixels, delays);
    duResManager* res = new duResManager(nullptr);
    duImage* image = static_cast<duImage*>(res->CreateResObj(L"gif", DU_RES_IMAGE));
    ASSERT_EQ(1, image->LoadFromMemory(gif.data(), static_cast<int>(gif.size())));
    EXPECT_EQ(duImage::kMaxFrames, image->GetFrameCount());
    // GIF delays count hundredths of a second, so 2 becomes 20 ms. kMaxFrames - 1 is the last
    // valid index, and the next one answers null.
    EXPECT_EQ(20, image->GetFrameDelay(duImage::kMaxFrames - 1));
    EXPECT_EQ(nullptr, image->GetFrameBitmap(duImage::kMaxFrames));
    image->Destroy();
    res->Destroy();
}

TEST(HostileDrawing, EnormousBoxesDrawOnlyWhereTheyShow)
{
    duResManager* res = new duResManager(nullptr);
    duImage* tile = static_cast<duImage*>(res->CreateResObj(L"tile", DU_RES_IMAGE));
    ASSERT_EQ(1, tile->CreateEmpty(4, 4));
    unsigned* px = reinterpret_cast<unsigned*>(tile->GetBits());
    for (int i = 0; i < 16; ++i)
        px[i] = 0xFF000000u | (i % 4) << 8 | i / 4;  // green = column, blue = row
    Surface s(16, 16);
    // Tiling starts at -3,-6, so pixel 0,0 shows column 3 and row 6 % 4 = 2 of the tile. With
    // sides of INT_MAX the work must be cut to the surface first, or the call would hardly end.
    EXPECT_EQ(1, TileAlphaBlit(s.dc(), -3, -6, INT_MAX, INT_MAX, tile, 0, 0, 4, 4, 255));
    // Steps of 5 and 3 still meet all four rows and columns of the tile: y of 0, 5, 10 and 15
    // gives 0, 1, 2 and 3 modulo 4.
    for (int y = 0; y < 16; y += 5)
        for (int x = 0; x < 16; x += 3)
            EXPECT_EQ(0xFF000000u | ((x + 3) % 4) << 8 | (y + 6) % 4, s.Pixel(x, y)) << x << "," << y;
    tile->Destroy();
    res->Destroy();

    duRectStyle* rect = new duRectStyle;
    rect->SetWidth(INT_MAX);
    rect->SetHeight(INT_MAX);
    rect->SetFill(1);
    rect->SetFillColor(RGB(255, 0, 0));
    rect->SetBorder(1);
    rect->SetBorderColor(RGB(0, 0, 255));
    Surface r(16, 16);
    RECT frame = {0, 0, 16, 16};
    rect->Draw(r.dc(), &frame, nullptr, 255);
    EXPECT_EQ(0xFF0000FFu, r.Pixel(0, 8)) << "the left edge shows";
    EXPECT_EQ(0xFF0000FFu, r.Pixel(8, 0)) << "the top edge shows";
    EXPECT_EQ(0xFFFF0000u, r.Pixel(15, 15)) << "filled, the far edges lie beyond";
    rect->Destroy();
}

TEST(HostileDrawing, PositionsAndSizesReadFromASkinAreHeld)
{
    duXmlDocument doc;
    doc.ParseWide(L"<image left=\"-2147483648\" width=\"2147483647\" selectwidth=\"99999999\" "
                  L"left_part=\"40000\" startpoint=\"(2147483647,-2147483647)\"/>");
    duImageStyle image;
    image.LoadFromXml(doc.RootElement());
    // Holding values to DU_MAX_COORD keeps later sums of position and size within int; -2147483648
    // could not even be negated. The left_part of 40000 is held too, so the limit lies no higher
    // than that.
    EXPECT_EQ(-DU_MAX_COORD, image.GetLeft());
    EXPECT_EQ(DU_MAX_COORD, image.GetWidth());
    EXPECT_EQ(DU_MAX_COORD, image.GetSelectWidth());
    EXPECT_EQ(DU_MAX_COORD, image.GetLeftPart());
    duLineStyle line;
    line.LoadFromXml(doc.RootElement());
    POINT start;
    line.GetStartPoint(&start);
    EXPECT_EQ(DU_MAX_COORD, start.x);
    EXPECT_EQ(-DU_MAX_COORD, start.y);
}
