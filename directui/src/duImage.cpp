/*
 * Decodes pictures with GDI+ into 32-bit premultiplied DIBs that GDI can blend directly, and
 * derives recoloured, grey and scaled pictures from them. File and memory loading both end in
 * LoadFromStream, which fills either a single bitmap or parallel arrays of frame bitmaps, pixel
 * pointers and delays. In the animated case m_bitmap and m_bits alias frame 0, and Clear relies on
 * that when it frees things. Colour shifts need BuildHLSCache to run before AdjustHLS.
 */
#include "duImage.h"
#include "duAttributes.h"
#include "duDebug.h"
#include "duPlugin.h"
#include "duResManager.h"
#include "duWindowManager.h"
#include <com/BoundedMemoryStream.h>
#include <gdiplus.h>
#include <random>
#include <vector>

namespace {

// Used for a frame whose delay the picture does not supply.
const int kDefaultFrameDelayMs = 100;

// Copies the active frame of a decoded bitmap into a DIB as premultiplied BGRA.
bool CopyFrame(Gdiplus::Bitmap* source, int width, int height, BYTE* bits)
{
    Gdiplus::Rect area(0, 0, width, height);
    Gdiplus::BitmapData data = {};
    if (source->LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) !=
        Gdiplus::Ok)
        return false;
    // Copied row by row because the locked data may have a stride other than width * 4, while the
    // DIB rows are packed.
    for (int y = 0; y < height; ++y)
        memcpy(bits + y * width * 4, static_cast<BYTE*>(data.Scan0) + y * data.Stride, width * 4);
    source->UnlockBits(&data);
    return true;
}

// Returns one delay in milliseconds for each frame. The property stores hundredths of a second, so
// a stored 7 becomes 70; frames beyond the stored list keep the default.
std::vector<int> FrameDelays(Gdiplus::Bitmap* image, int frames)
{
    std::vector<int> delays(frames, kDefaultFrameDelayMs);
    UINT size = image->GetPropertyItemSize(PropertyTagFrameDelay);
    // A picture without the property reports size 0, and the buffer must at least hold the item
    // header.
    if (size < sizeof(Gdiplus::PropertyItem))
        return delays;
    std::vector<BYTE> buffer(size);
    Gdiplus::PropertyItem* item = reinterpret_cast<Gdiplus::PropertyItem*>(&buffer[0]);
    if (image->GetPropertyItem(PropertyTagFrameDelay, size, item) != Gdiplus::Ok)
        return delays;
    // The length is in bytes and each delay takes four. The value pointer leads into buffer, so
    // buffer has to live until the loop is done.
    int count = static_cast<int>(item->length / 4);
    const UINT* values = static_cast<const UINT*>(item->value);
    for (int i = 0; i < frames && i < count; ++i)
        delays[i] = static_cast<int>(values[i]) * 10;
    return delays;
}

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Gives one colour channel for a position on a hue circle of 255 steps: it climbs from m1 to m2 up
// to 42, stays at m2 up to 127, falls back by 170 and then rests at m1. With m1 = 0, m2 = 255 and
// x = 21 the result is (255 * 21 + 21) / 42 = 128.
int HueChannel(int x, int m1, int m2)
{
    // Positions just past the end lose one turn, so 260 becomes 5. A slightly negative one wraps
    // high: -75 becomes 65461, then 65206, and ends in the last branch with m1, just as 180 would.
    unsigned short u = static_cast<unsigned short>(x);
    if (u >= 256)
        u = static_cast<unsigned short>(u - 255);
    int v = u;
    int r;
    if (v < 42)
        r = m1 + ((m2 - m1) * v + 21) / 42;
    else if (v < 127)
        r = m2;
    else if (v < 170)
        r = m1 + ((m2 - m1) * (170 - v) + 21) / 42;
    else
        r = m1;
    return r & 0xFF;
}

// The layout of our pixels: 32 bits, rows from the top.
BITMAPINFO TopDownInfo32(int width, int height)
{
    BITMAPINFO info = {};
    InitDibHeader(&info.bmiHeader, width, height);
    return info;
}

}  // namespace

// The caller owns the returned bitmap, and the pixel pointer is valid only as long as that bitmap
// exists. On a bad size or a failed allocation the result is null and so is *bits.
HBITMAP CreateDib32(int width, int height, BYTE** bits)
{
    if (bits)
        *bits = nullptr;
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info = TopDownInfo32(width, height);
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // All zero bytes mean fully transparent in premultiplied BGRA, so a new picture starts out
    // invisible.
    if (bitmap && pixels)
        memset(pixels, 0, static_cast<size_t>(width) * height * 4);
    if (bits)
        *bits = static_cast<BYTE*>(pixels);
    return bitmap;
}

// Builds a 100-character name for resources that have none of their own. The generator is static
// and seeded once, so two calls within the same clock tick still continue one sequence and give
// different names.
std::wstring MakeRandomName()
{
    static const wchar_t kAlphabet[] =
        L"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::mt19937 generator(
        static_cast<unsigned>(GetTickCount()) ^ static_cast<unsigned>(GetCurrentProcessId() << 16));
    std::wstring name(100, L'0');
    for (wchar_t& c : name)
        c = kAlphabet[generator() % 62];
    return name;
}

duImage::duImage()
    : m_bitmap(nullptr), m_bits(nullptr), m_width(0), m_height(0), m_frameCount(0),
      m_frameBitmaps(nullptr), m_frameBits(nullptr), m_frameDelays(nullptr), m_hlsCache(nullptr)
{
    m_fileName[0] = 0;
}

void DUAPI duImage::Destroy()
{
    Clear();
    delete this;
}

// Frees everything and returns to the empty state, so it can be called repeatedly. With two or
// more frames m_bitmap is the same handle as m_frameBitmaps[0], which is why only one of the two
// branches deletes; doing both would delete frame 0 twice. Null entries occur when loading stopped
// partway.
void duImage::Clear()
{
    if (m_frameCount >= 2 && m_frameBitmaps) {
        for (int i = 0; i < m_frameCount; ++i)
            if (m_frameBitmaps[i])
                DeleteObject(m_frameBitmaps[i]);
    } else if (m_bitmap) {
        DeleteObject(m_bitmap);
    }
    delete[] m_frameBitmaps;
    delete[] m_frameBits;
    delete[] m_frameDelays;
    delete[] m_hlsCache;
    m_frameBitmaps = nullptr;
    m_frameBits = nullptr;
    m_frameDelays = nullptr;
    m_hlsCache = nullptr;
    m_bitmap = nullptr;
    m_bits = nullptr;
    m_width = m_height = m_frameCount = 0;
}

void DUAPI duImage::SetFileName(LPCWSTR name) { CopyName(m_fileName, name); }

// Returns 0 only for a null element. A picture that cannot be decoded is traced and still returns
// 1, leaving an empty image that keeps its file name.
int DUAPI duImage::LoadFromXml(TiXmlElement* element)
{
    if (!element)
        return 0;
    ReadStringAttribute(element, L"value", m_fileName, 128);
    duWindowManager* manager = m_resManager ? m_resManager->GetWindowManager() : nullptr;
    if (!manager)
        return 1;
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    manager->GetSkinFile(m_fileName, &block, &stream);
    if (!LoadFromStream(stream))
        DebugTrace(L"failed to loading image[%s]\n", m_fileName);
    manager->ReleaseSkinFile(block, stream);
    return 1;
}

// A bad size is refused before Clear, so the old picture survives it; if the allocation fails, the
// old picture is already gone.
int DUAPI duImage::CreateEmpty(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    Clear();
    m_bitmap = CreateDib32(width, height, &m_bits);
    if (!m_bitmap)
        return 0;
    m_width = width;
    m_height = height;
    m_frameCount = 1;
    return 1;
}

int DUAPI duImage::LoadFromFile(LPCWSTR path)
{
    if (!path || !*path)
        return 0;
    Clear();
    HANDLE file = CreateFileW(path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(file, nullptr);
    int result = 0;
    // An empty file is turned away here because &bytes[0] needs at least one element, and the
    // upper limit bounds the allocation made from the file's size.
    if (size && size != INVALID_FILE_SIZE && size <= duWindowManager::kMaxSkinFileBytes) {
        std::vector<BYTE> bytes(size);
        DWORD read = 0;
        // A short read counts as failure, so the decoder does not see a partly filled buffer.
        if (ReadFile(file, &bytes[0], size, &read, nullptr) && read == size)
            result = LoadFromMemory(&bytes[0], static_cast<int>(size));
    }
    CloseHandle(file);
    return result;
}

int DUAPI duImage::LoadFromMemory(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    Clear();
    // The decoder is done with the stream when LoadFromStream returns, so the caller's bytes
    // serve as they are.
    IStream* stream = BoundedMemoryStream::Create(bytes, static_cast<ULONG>(length));
    if (!stream)
        return 0;
    int result = LoadFromStream(stream);
    stream->Release();
    return result;
}

// Decodes the first frame dimension into DIBs and returns 1, or returns 0 with the image empty.
// The previous picture is dropped as soon as the stream is non-null, even if decoding then fails.
int DUAPI duImage::LoadFromStream(IStream* stream)
{
    if (!stream)
        return 0;
    Clear();
    Gdiplus::Bitmap* image = Gdiplus::Bitmap::FromStream(stream);
    // FromStream can return an object that is itself in a failed state, so the status is checked
    // as well as the pointer.
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        delete image;
        return 0;
    }
    int width = static_cast<int>(image->GetWidth());
    int height = static_cast<int>(image->GetHeight());
    int frames = 1;
    UINT dimensions = image->GetFrameDimensionsCount();
    if (dimensions > 0) {
        std::vector<GUID> ids(dimensions);
        if (image->GetFrameDimensionsList(&ids[0], dimensions) == Gdiplus::Ok)
            frames = static_cast<int>(image->GetFrameCount(&ids[0]));
    }
    // Every frame is decoded now, on the window thread: an animation of thousands of frames
    // keeps only its first ones.
    if (frames > kMaxFrames)
        frames = kMaxFrames;
    bool ok = true;
    if (frames < 2) {
        BYTE* bits = nullptr;
        HBITMAP bitmap = CreateDib32(width, height, &bits);
        ok = bitmap && CopyFrame(image, width, height, bits);
        if (ok) {
            m_bitmap = bitmap;
            m_bits = bits;
            // A reported count of 0 is stored as 1, since GetFrameBitmap and GetFrameBits refuse
            // any index at or above the count.
            m_frameCount = frames < 1 ? 1 : frames;
        } else if (bitmap) {
            DeleteObject(bitmap);
        }
    } else {
        std::vector<int> delays = FrameDelays(image, frames);
        // The trailing parentheses zero the arrays, and m_frameCount is set before the loop. If a
        // frame fails, Clear can then walk the arrays and skip the entries that were not reached.
        m_frameBitmaps = new HBITMAP[frames]();
        m_frameBits = new BYTE*[frames]();
        m_frameDelays = new int[frames]();
        m_frameCount = frames;
        for (int i = 0; i < frames && ok; ++i) {
            m_frameDelays[i] = delays[i];
            GUID time = Gdiplus::FrameDimensionTime;
            // The frame must be selected before CopyFrame, which locks whichever frame is active.
            image->SelectActiveFrame(&time, i);
            m_frameBitmaps[i] = CreateDib32(width, height, &m_frameBits[i]);
            ok = m_frameBitmaps[i] && CopyFrame(image, width, height, m_frameBits[i]);
        }
        // Aliases of frame 0, not a second bitmap: still-image code such as BuildHLSCache then
        // works on the first frame.
        m_bitmap = m_frameBitmaps[0];
        m_bits = m_frameBits[0];
    }
    // The pixels have been copied by now, so the decoder goes first and the caller may release the
    // stream after return.
    delete image;
    if (!ok) {
        Clear();
        return 0;
    }
    m_width = width;
    m_height = height;
    // Passing -1 twice asks Windows to trim the working set of the whole process, now that the
    // decoder is gone. Trimmed pages come back through page faults when they are touched again.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    return 1;
}

// A still image has no frame array and answers index 0 with its only bitmap. The handle stays
// owned by the image and dies at the next Clear.
HBITMAP DUAPI duImage::GetFrameBitmap(int index)
{
    if (index < 0 || index >= m_frameCount)
        return nullptr;
    return m_frameBitmaps ? m_frameBitmaps[index] : m_bitmap;
}

BYTE* DUAPI duImage::GetFrameBits(int index)
{
    if (index < 0 || index >= m_frameCount)
        return nullptr;
    return m_frameBits ? m_frameBits[index] : m_bits;
}

// Returns 0 for a still image as well as for a bad index, so 0 does not by itself mean an error.
int DUAPI duImage::GetFrameDelay(int index)
{
    if (index < 0 || index >= m_frameCount || !m_frameDelays)
        return 0;
    return m_frameDelays[index];
}

// Stores hue, lightness and saturation of the unshifted pixels, three bytes each in the order hue,
// saturation, lightness. AdjustHLS starts from these values every time, so repeated shifts do not
// add up. An existing cache is kept until Clear drops it, even if the pixels have changed since.
int DUAPI duImage::BuildHLSCache()
{
    if (!m_bits)
        return 0;
    if (m_hlsCache)
        return 1;
    int count = m_width * m_height;
    m_hlsCache = new BYTE[static_cast<size_t>(count) * 3];
    for (int i = 0; i < count; ++i) {
        const BYTE* p = m_bits + i * 4;
        int b = p[0], g = p[1], r = p[2];
        int mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
        int mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
        int d = mx - mn;
        // Worked example for red 200, green 100, blue 50: mx + mn is 250, so l is 64005 / 510 =
        // 125. Then d = 150 and sum = 250 give s = 38375 / 250 = 153.
        int l = ((mx + mn) * 255 + 255) / 510;
        // A grey pixel has no hue. The 170 is a placeholder that has no effect until AdjustHLS
        // raises the saturation above 0.
        int h = 170, s = 0;
        if (d != 0) {
            // Neither form of sum can be 0 here: unequal channels put mx + mn strictly between 0
            // and 510.
            int sum = l <= 127 ? mx + mn : 510 - mx - mn;
            s = (d * 255 + sum / 2) / sum;
            int rd = ((mx - r) * 42 + d / 2) / d;
            int gd = ((mx - g) * 42 + d / 2) / d;
            int bd = ((mx - b) * 42 + d / 2) / d;
            // In the same example red is the maximum, gd is 28 and bd is 42, so h = 14. When blue
            // exceeds green the difference is negative and wraps in the BYTE cast, so -10 is kept
            // as 246.
            if (r == mx)
                h = bd - gd;
            else if (g == mx)
                h = 85 + rd - bd;
            else
                h = 170 + gd - rd;
        }
        m_hlsCache[i * 3] = static_cast<BYTE>(h);
        m_hlsCache[i * 3 + 1] = static_cast<BYTE>(s);
        m_hlsCache[i * 3 + 2] = static_cast<BYTE>(l);
    }
    return 1;
}

// Rewrites the first frame's colours from the cache plus the shifts and leaves each alpha byte
// alone. It returns 0 unless BuildHLSCache has run since the last load. Saturation and lightness
// stop at 0 and 255, whereas hue goes round in HueChannel.
int DUAPI duImage::AdjustHLS(int hueShift, int saturationShift, int lightnessShift)
{
    if (!m_hlsCache || !m_bits)
        return 0;
    int count = m_width * m_height;
    for (int i = 0; i < count; ++i) {
        unsigned short hue = static_cast<unsigned short>(m_hlsCache[i * 3] + hueShift);
        int s = Clamp255(m_hlsCache[i * 3 + 1] + saturationShift);
        int l = Clamp255(m_hlsCache[i * 3 + 2] + lightnessShift);
        BYTE* p = m_bits + i * 4;
        if (s == 0) {
            p[0] = p[1] = p[2] = static_cast<BYTE>(l);
            continue;
        }
        // With no shift, the cached 14, 153, 125 give m2 = 51127 / 255 = 200 and m1 = 50. Hue 99
        // then yields red 200, hue 14 yields green 100 and hue -71 yields blue 50, the original
        // pixel.
        int m2 = l <= 127 ? (l * (255 + s) + 127) / 255 : l + s - (l * s + 127) / 255;
        int m1 = 2 * l - m2;
        p[2] = static_cast<BYTE>((HueChannel(hue + 85, m1, m2) * 255 + 127) / 255);
        p[1] = static_cast<BYTE>((HueChannel(hue, m1, m2) * 255 + 127) / 255);
        p[0] = static_cast<BYTE>((HueChannel(hue - 85, m1, m2) * 255 + 127) / 255);
    }
    return 1;
}

// Creates the new picture through the resource manager under a random name, so an image without a
// manager cannot be copied. The result is blank and has the requested size.
duImage* duImage::CreateSiblingPicture(int width, int height)
{
    if (!m_resManager)
        return nullptr;
    duImage* copy =
        static_cast<duImage*>(m_resManager->CreateResObj(MakeRandomName().c_str(), DU_RES_IMAGE));
    if (copy && !copy->CreateEmpty(width, height)) {
        copy->Destroy();
        copy = nullptr;
    }
    return copy;
}

duImage* DUAPI duImage::CreateGrayCopy()
{
    if (!m_bits)
        return nullptr;
    duImage* copy = CreateSiblingPicture(m_width, m_height);
    if (!copy)
        return nullptr;
    BYTE* out = copy->GetBits();
    memcpy(out, m_bits, static_cast<size_t>(m_width) * m_height * 4);
    for (int i = 0; i < m_width * m_height; ++i) {
        BYTE* p = out + i * 4;
        // The weights add up to 1024, so white stays 255 and the result cannot exceed the largest
        // channel, which keeps the pixel valid as premultiplied. Red 200, green 100, blue 50 gives
        // 127150 / 1024 = 124.
        BYTE g = static_cast<BYTE>((p[2] * 306 + p[1] * 601 + p[0] * 117) / 1024);
        p[0] = p[1] = p[2] = g;
    }
    return copy;
}

duImage* DUAPI duImage::CreateScaledCopy(int width, int height)
{
    if (width <= 0 || height <= 0 || !m_bits)
        return nullptr;
    duImage* copy = CreateSiblingPicture(width, height);
    if (!copy)
        return nullptr;
    // Both GDI+ bitmaps work directly on the existing pixel memory, so drawing into target fills
    // the copy's DIB with no further transfer.
    Gdiplus::Bitmap source(m_width, m_height, m_width * 4, PixelFormat32bppPARGB, m_bits);
    Gdiplus::Bitmap target(width, height, width * 4, PixelFormat32bppPARGB, copy->GetBits());
    Gdiplus::Graphics graphics(&target);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    if (graphics.DrawImage(&source, 0, 0, width, height) != Gdiplus::Ok) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}

int DUAPI duImage::LoadFromIcon(HICON icon)
{
    if (!icon)
        return 0;
    ICONINFO info = {};
    // GetIconInfo creates two new bitmaps that belong to the caller, hence the deletes at the end.
    // A monochrome icon has no colour bitmap and leaves the result at 0.
    if (!GetIconInfo(icon, &info))
        return 0;
    int result = 0;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm) &&
        CreateEmpty(bm.bmWidth, bm.bmHeight)) {
        BITMAPINFO bi = TopDownInfo32(m_width, m_height);
        HDC screen = GetDC(nullptr);
        GetDIBits(screen, info.hbmColor, 0, m_height, m_bits, &bi, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        // The icon's pixels carry straight alpha; ours are premultiplied.
        for (int i = 0; i < m_width * m_height; ++i) {
            // Only the three colours are scaled and alpha stays in p[3]: a 200 under alpha 128
            // becomes 100.
            BYTE* p = m_bits + i * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<BYTE>(p[c] * p[3] / 255);
        }
        result = 1;
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return result;
}
