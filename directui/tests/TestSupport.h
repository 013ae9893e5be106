// Fixtures made by the tests themselves: pictures, zips and 32-bit drawing surfaces.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

typedef std::vector<unsigned char> Bytes;

// RGBA rows, straight alpha, top row first.
Bytes MakePng(int width, int height, const std::vector<unsigned>& rgba);
// One palette of up to four colours (0xRRGGBB), frames of palette indices, delays in 1/100 s.
Bytes MakeGif(int width, int height, const std::vector<unsigned>& palette,
              const std::vector<std::vector<int>>& frames, const std::vector<int>& delays);

struct ZipItem {
    std::string name;
    Bytes data;
    const char* password;
    bool store;
};
Bytes MakeZip(const std::vector<ZipItem>& items);
Bytes Utf16File(const std::wstring& text);  // with the byte-order mark
Bytes AsciiBytes(const std::string& text);

// A 32-bit top-down DIB selected into a memory DC; pixels are 0xAARRGGBB.
class Surface {
public:
    Surface(int width, int height, unsigned fill = 0);
    ~Surface();
    HDC dc() const { return m_dc; }
    unsigned Pixel(int x, int y) const { return m_bits[y * m_width + x]; }
    void Set(int x, int y, unsigned v) { m_bits[y * m_width + x] = v; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    unsigned* m_bits;
    int m_width, m_height;
};
