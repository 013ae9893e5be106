// CImage: PNGs written by the test (RGBA and RGB), decoded without premultiplying into DIBs of
// their own depth, addressed through GetPixelAddress, and drawn with alpha, key colour or copy.
#include <atlimage.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "image_test_res.h"

namespace {

// Makes PNG bytes from a table of pixels, loads them with CImage from a file or a stream, and
// compares the result with the same table. MakePng can leave out the alpha, so one table serves
// both 32-bit and 24-bit images. Loaded pixels are read through GetPixelAddress or GetPixel, while
// drawing goes to a Canvas whose memory the test reads directly. ImageTest::WriteFile notes the
// paths it writes, and TearDown deletes those files.
struct Rgba {
  BYTE r, g, b, a;
};

// PNG stores integers with the high byte first, so a width of 3 becomes 00 00 00 03.
void PutBE32(std::string& s, uLong v) {
  for (int shift = 24; shift >= 0; shift -= 8) s += (char)((v >> shift) & 0xFF);
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBE32(png, (uLong)data.size());
  // The length written before counts the data alone, but the CRC covers the four type letters as
  // well, so the two are joined first.
  std::string body = std::string(type, 4) + data;
  png += body;
  PutBE32(png, crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
}

// A minimal PNG: 8 bits per channel, colour type 6 (RGBA) or 2 (RGB), no filtering.
std::string MakePng(int w, int h, const std::vector<Rgba>& px, bool alpha) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each PNG row starts with a byte that names its filter, and 0 means none. A 3 x 2 RGBA image
    // thus has 2 * (1 + 12) = 26 raw bytes.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const Rgba& p = px[y * w + x];
      raw += (char)p.r;
      raw += (char)p.g;
      raw += (char)p.b;
      if (alpha) raw += (char)p.a;
    }
  }
  // compressBound gives the worst case. compress then overwrites size with the length it used, and
  // the resize below cuts off the rest.
  uLongf size = compressBound((uLong)raw.size());
  std::string z(size, '\0');
  compress((Bytef*)&z[0], &size, (const Bytef*)raw.data(), (uLong)raw.size());
  z.resize(size);
  std::string ihdr;
  PutBE32(ihdr, (uLong)w);
  PutBE32(ihdr, (uLong)h);
  // The explicit lengths matter, because a plain literal would end at its first zero byte and the
  // header would be too short.
  ihdr += std::string("\x08", 1) + (char)(alpha ? 6 : 2) + std::string("\0\0\0", 3);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", ihdr);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", "");
  return png;
}

// 3 x 2: top row opaque red, half-transparent orange, fully transparent green;
// bottom row opaque magenta, white, blue.
const std::vector<Rgba> kPixels = {
    {255, 0, 0, 255}, {200, 100, 50, 128}, {0, 255, 0, 0},
    {255, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 255, 255},
};

class ImageTest : public ::testing::Test {
 protected:
  std::string WriteFile(const char* name, const std::string& bytes) {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // The process id keeps runs that share the temp folder apart; within a test the names must
    // differ, or a later file replaces an earlier one.
    std::string path = std::string(tmp) + "mfcimg_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    DWORD put = 0;
    ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
    m_files.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& f : m_files) DeleteFileA(f.c_str());
  }
  std::vector<std::string> m_files;
};

// A white 32-bit top-down DIB to draw on, read back by pixel.
struct Canvas {
  HDC dc = CreateCompatibleDC(NULL);
  DWORD* bits = nullptr;
  HBITMAP bmp;
  HGDIOBJ old;
  int w;
  Canvas(int width, int height) : w(width) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // The negative height puts row 0 first in memory. Rows of 32-bit pixels need no padding, so At
    // can index with y * w + x.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bmp = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    old = SelectObject(dc, bmp);
    // A new DIB section is all zero, which is black, so the white background has to be filled in.
    for (int i = 0; i < width * height; ++i) bits[i] = 0x00FFFFFF;
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const {
    // A DIB pixel holds red in bits 16 to 23, but a COLORREF holds it in the low byte. 0x00FF0000
    // is therefore taken apart and becomes RGB(255, 0, 0).
    const DWORD v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
};

TEST_F(ImageTest, LoadsPngsAtTheirOwnDepthWithoutPremultiplying) {
  struct Case {
    const char* name;
    bool alpha;
    int bpp;
  } cases[] = {{"rgba.png", true, 32}, {"rgb.png", false, 24}};
  for (const Case& c : cases) {
    CImage image;
    ASSERT_EQ(image.Load(WriteFile(c.name, MakePng(3, 2, kPixels, c.alpha)).c_str()), S_OK) << c.name;
    ASSERT_FALSE(image.IsNull());
    EXPECT_EQ(image.GetWidth(), 3) << c.name;
    EXPECT_EQ(image.GetHeight(), 2) << c.name;
    EXPECT_EQ(image.GetBPP(), c.bpp) << c.name;
    EXPECT_EQ(image.HasAlphaChannel(), c.alpha) << c.name;
    // DIB rows are padded to four bytes. At 24 bits, (72 + 31) / 32 = 3 words, or 12 bytes; at 32
    // bits, (96 + 31) / 32 is also 3.
    const int stride = ((3 * c.bpp + 31) / 32) * 4;
    EXPECT_EQ(image.GetPitch(), -stride) << c.name << ": bottom-up DIB";
    EXPECT_EQ(image.GetBits(), image.GetPixelAddress(0, 0)) << c.name << ": bits point at the top row";
    // In a bottom-up DIB the next row down lies at a lower address, hence the negative pitch.
    EXPECT_EQ((BYTE*)image.GetPixelAddress(0, 1), (BYTE*)image.GetBits() + image.GetPitch()) << c.name;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        const BYTE* p = (const BYTE*)image.GetPixelAddress(x, y);
        // The half-transparent orange is the telling pixel: its red must read 200, where a
        // premultiplied image would hold 100.
        const Rgba& want = kPixels[y * 3 + x];
        EXPECT_EQ(p[0], want.b) << c.name << " blue at " << x << "," << y;
        EXPECT_EQ(p[1], want.g) << c.name << " green at " << x << "," << y;
        EXPECT_EQ(p[2], want.r) << c.name << " red at " << x << "," << y;
        // At 24 bits p[3] would belong to the next pixel or to the padding.
        if (c.alpha) {
          EXPECT_EQ(p[3], want.a) << c.name << " alpha at " << x << "," << y;
        }
      }
    }
    EXPECT_EQ(image.GetPixelAddress(3, 0), nullptr);
  }
}

TEST_F(ImageTest, LoadsFromStreamAndResource) {
  const std::string png = MakePng(3, 2, kPixels, true);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, png.size());
  memcpy(GlobalLock(mem), png.data(), png.size());
  GlobalUnlock(mem);
  IStream* stream = NULL;
  // TRUE hands the memory block to the stream, which frees it on the last Release, so the test
  // must not free it.
  ASSERT_EQ(CreateStreamOnHGlobal(mem, TRUE, &stream), S_OK);
  CImage image;
  EXPECT_EQ(image.Load(stream), S_OK);
  stream->Release();
  EXPECT_EQ(image.GetBPP(), 32);
  EXPECT_EQ(((BYTE*)image.GetPixelAddress(1, 0))[3], 128);

  CImage strip;
  strip.LoadFromResource(GetModuleHandleA(NULL), IDB_TEST_STRIP);
  ASSERT_FALSE(strip.IsNull());
  EXPECT_EQ(strip.GetWidth(), 3);
  EXPECT_EQ(strip.GetBPP(), 24);
  EXPECT_EQ(strip.GetPixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(strip.GetPixel(0, 1), RGB(255, 0, 255));
  // The load that fails here must also drop the strip from before.
  strip.LoadFromResource(GetModuleHandleA(NULL), 999);
  EXPECT_TRUE(strip.IsNull());
}

TEST_F(ImageTest, BadInputLeavesAnEmptyImage) {
  // Forty bytes of PNG hold the signature (8), the whole IHDR chunk (25) and 7 bytes of the IDAT
  // chunk, so no pixel data is left.
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", "Z:\\no\\such\\image.png"},
      {"not an image", WriteFile("text.png", "just some text, not a picture")},
      {"truncated png", WriteFile("cut.png", MakePng(3, 2, kPixels, true).substr(0, 40))},
  };
  for (const Case& c : cases) {
    CImage image;
    // Starts with a valid bitmap, so the test shows that a failed Load discards the old image and
    // does not just leave an empty one empty.
    ASSERT_TRUE(image.Create(4, 4, 24));
    EXPECT_TRUE(FAILED(image.Load(c.path.c_str()))) << c.name;
    EXPECT_TRUE(image.IsNull()) << c.name;
    EXPECT_EQ(image.GetWidth(), 0) << c.name;
  }
}

TEST_F(ImageTest, DrawBlendsAlphaImagesAndCopiesOthers) {
  CImage rgba, rgb;
  ASSERT_EQ(rgba.Load(WriteFile("d1.png", MakePng(3, 2, kPixels, true)).c_str()), S_OK);
  ASSERT_EQ(rgb.Load(WriteFile("d2.png", MakePng(3, 2, kPixels, false)).c_str()), S_OK);
  // Premultiply, as the callers do before drawing.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      BYTE* p = (BYTE*)rgba.GetPixelAddress(x, y);
      // Only the three colour bytes are scaled, and p[3] stays as the factor. For the orange, 200
      // * 128 / 255 gives 100 and 50 * 128 / 255 gives 25.
      for (int k = 0; k < 3; ++k) p[k] = (BYTE)(p[k] * p[3] / 255);
    }
  }
  Canvas canvas(6, 2);
  ASSERT_TRUE(rgba.Draw(canvas.dc, 0, 0));
  ASSERT_TRUE(rgb.Draw(canvas.dc, 3, 0));
  EXPECT_EQ(canvas.At(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(2, 0), RGB(255, 255, 255)) << "alpha 0 leaves the background";
  const COLORREF half = canvas.At(1, 0);
  // The premultiplied red of 100 is added to the white background scaled by 255 - 128 = 127. The
  // tolerance of 3 leaves room for rounding.
  EXPECT_NEAR(GetRValue(half), 100 + 127, 3);
  EXPECT_NEAR(GetBValue(half), 25 + 127, 3);
  EXPECT_EQ(canvas.At(5, 0), RGB(0, 255, 0)) << "no alpha: a plain copy";

  // Stretched: each source pixel covers two destination pixels.
  Canvas wide(6, 4);
  ASSERT_TRUE(rgb.Draw(wide.dc, 0, 0, 6, 4));
  // At double size, (1, 1) still falls in source pixel (0, 0), and (5, 3) falls in (2, 1).
  EXPECT_EQ(wide.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(wide.At(5, 3), RGB(0, 0, 255));
}

TEST_F(ImageTest, KeyColourAndBlits) {
  CImage rgb;
  ASSERT_EQ(rgb.Load(WriteFile("k.png", MakePng(3, 2, kPixels, false)).c_str()), S_OK);
  Canvas canvas(3, 2);
  ASSERT_TRUE(rgb.TransparentBlt(canvas.dc, 0, 0, 3, 2, RGB(255, 0, 255)));
  EXPECT_EQ(canvas.At(0, 1), RGB(255, 255, 255)) << "magenta is left out";
  EXPECT_EQ(canvas.At(2, 1), RGB(0, 0, 255));

  Canvas copy(3, 2);
  ASSERT_TRUE(rgb.BitBlt(copy.dc, 0, 0));
  EXPECT_EQ(copy.At(0, 1), RGB(255, 0, 255));
  Canvas part(1, 1);
  // The last two arguments are the source position, so the single pixel copied is the blue one at
  // (2, 1).
  ASSERT_TRUE(rgb.BitBlt(part.dc, 0, 0, 1, 1, 2, 1));
  EXPECT_EQ(part.At(0, 0), RGB(0, 0, 255));
  Canvas big(6, 4);
  ASSERT_TRUE(rgb.StretchBlt(big.dc, 0, 0, 6, 4));
  EXPECT_EQ(big.At(4, 0), RGB(0, 255, 0));
}

TEST_F(ImageTest, MemoryDcIsSharedAndReleased) {
  CImage image;
  ASSERT_TRUE(image.Create(2, 2, 32, CImage::createAlphaChannel));
  EXPECT_TRUE(image.HasAlphaChannel());
  HDC a = image.GetDC();
  // The second call returns the same DC and must be matched by its own ReleaseDC; the DC goes only
  // with the last one.
  HDC b = image.GetDC();
  EXPECT_EQ(a, b);
  SetPixel(a, 1, 0, RGB(10, 20, 30));
  image.ReleaseDC();
  image.ReleaseDC();
  const BYTE* p = (const BYTE*)image.GetPixelAddress(1, 0);
  // Bytes lie in blue, green, red order, so the 30 comes first and the 10 third.
  EXPECT_EQ(p[0], 30);
  EXPECT_EQ(p[2], 10);
  EXPECT_EQ(GetObjectType(a), 0u) << "the DC is gone after the last ReleaseDC";
}

TEST_F(ImageTest, AttachAndDetachKeepTheBitmap) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = -3;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = NULL;
  HBITMAP h = CreateDIBSection(NULL, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
  CImage image;
  image.Attach(h);
  // Four pixels of three bytes make 12, already a multiple of four, so there is no padding.
  EXPECT_EQ(image.GetPitch(), 12) << "top-down DIB: positive pitch";
  EXPECT_EQ(image.GetBits(), bits);
  EXPECT_EQ(image.GetHeight(), 3);
  // Detach gives the bitmap back to the caller, which is why the test deletes h itself.
  EXPECT_EQ(image.Detach(), h);
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(GetObjectType(h), (DWORD)OBJ_BITMAP) << "Detach does not delete";
  DeleteObject(h);

  HDC screen = GetDC(NULL);
  HBITMAP ddb = CreateCompatibleBitmap(screen, 5, 5);
  ReleaseDC(NULL, screen);
  image.Attach(ddb);
  EXPECT_FALSE(image.IsDIBSection());
  EXPECT_EQ(image.GetWidth(), 5);
  // A device-dependent bitmap has no pixel memory that a program can address.
  EXPECT_EQ(image.GetBits(), nullptr);
  image.Destroy();
  EXPECT_EQ(GetObjectType(ddb), 0u) << "Destroy deletes";
}

}  // namespace
