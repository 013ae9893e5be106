/*
 * Builds PNG, GIF and text files in memory byte by byte, and wraps a 32-bit DIB in a memory DC for
 * tests to draw on. PNG blocks go through one chunk writer that adds length and CRC, while GIF
 * blocks are written inline and their pixels packed as LZW codes. PNG numbers are big-endian and
 * GIF numbers little-endian, so the two sets of put helpers are not interchangeable.
 */
#include "TestSupport.h"
#include "duImage.h"
#include <algorithm>
#include <zlib.h>

namespace {

void Put32(Bytes& out, unsigned v)
{
    out.push_back(v >> 24);
    out.push_back(v >> 16);
    out.push_back(v >> 8);
    out.push_back(v);
}

void Chunk(Bytes& out, const char* type, const Bytes& data)
{
    Put32(out, static_cast<unsigned>(data.size()));
    // The CRC covers type and data together but not the length, which counts the data alone.
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, crc32(0, body.data(), static_cast<uInt>(body.size())));
}

void Put16le(Bytes& out, int v)
{
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// LZW with a clear code before every pair of pixels, so codes always stay 3 bits wide.
Bytes GifPixels(const std::vector<int>& pixels)
{
    // With 2-bit pixels, 4 is the clear code and 5 ends the stream. Pixels 1,1,1,1 become
    // 4,1,1,4,1,1,5, which pack from the low bits up into 0x4C, 0x98, 0x14.
    std::vector<int> codes;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0)
            codes.push_back(4);
        codes.push_back(pixels[i]);
    }
    codes.push_back(5);
    Bytes packed;
    unsigned acc = 0;
    int bits = 0;
    for (int c : codes) {
        acc |= static_cast<unsigned>(c) << bits;
        bits += 3;
        while (bits >= 8) {
            packed.push_back(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits)
        packed.push_back(acc & 0xFF);
    Bytes out;
    out.push_back(2);  // minimum code size
    // A sub-block's length is one byte, so data is cut at 255 bytes; the zero-length block after
    // the loop ends the image data.
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), packed.begin() + at, packed.begin() + at + n);
    }
    out.push_back(0);
    return out;
}

}  // namespace

Bytes MakePng(int width, int height, const std::vector<unsigned>& rgba)
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    // Eight bits per channel, colour type 6 (RGBA), default compression and filtering, no
    // interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    Chunk(out, "IHDR", header);
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored unfiltered.
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            Put32(raw, rgba[y * width + x]);
    }
    // compress needs room for the worst case and writes the real length back into size; without
    // the resize, unused bytes would end up in IDAT.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", Bytes());
    return out;
}

Bytes MakeGif(int width, int height, const std::vector<unsigned>& palette,
              const std::vector<std::vector<int>>& frames, const std::vector<int>& delays)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16le(out, width);
    Put16le(out, height);
    out.insert(out.end(), {0xF1, 0, 0});  // global table of 4 colours
    // The header promises four entries, so a shorter palette is filled up with black.
    for (int i = 0; i < 4; ++i) {
        unsigned c = i < static_cast<int>(palette.size()) ? palette[i] : 0;
        out.insert(out.end(), {static_cast<unsigned char>(c >> 16),
                               static_cast<unsigned char>(c >> 8), static_cast<unsigned char>(c)});
    }
    // The application extension carries a loop count of 0, which means repeat forever.
    out.insert(out.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                           3, 1, 0, 0, 0});
    // delays is indexed by frame, so it needs at least as many entries as frames.
    for (size_t f = 0; f < frames.size(); ++f) {
        out.insert(out.end(), {0x21, 0xF9, 4, 0x04});
        Put16le(out, delays[f]);
        out.insert(out.end(), {0, 0});
        out.push_back(0x2C);
        Put16le(out, 0);
        Put16le(out, 0);
        Put16le(out, width);
        Put16le(out, height);
        out.push_back(0);
        Bytes pixels = GifPixels(frames[f]);
        out.insert(out.end(), pixels.begin(), pixels.end());
    }
    out.push_back(0x3B);
    return out;
}

Bytes Utf16File(const std::wstring& text)
{
    Bytes out = {0xFF, 0xFE};
    for (wchar_t c : text) {
        out.push_back(c & 0xFF);
        out.push_back((c >> 8) & 0xFF);
    }
    return out;
}

Bytes AsciiBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Surface::Surface(int width, int height, unsigned fill) : m_width(width), m_height(height)
{
    BYTE* bits = nullptr;
    m_bitmap = CreateDib32(width, height, &bits);
    m_bits = reinterpret_cast<unsigned*>(bits);
    for (int i = 0; i < width * height; ++i)
        m_bits[i] = fill;
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
}

Surface::~Surface()
{
    // GDI can't delete a bitmap while it is selected into a DC, so the old one goes back first.
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}
