// A picture for tests of readers that must not follow a header past the data it came with.
#pragma once
#include <stddef.h>
#include <vector>

namespace bmp_fixture {

inline void Put32(std::vector<unsigned char>& b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace bmp_fixture

// A 2 x 2 24-bit BMP of 70 bytes whose pixel data is said to start at pixelOffset; 54 is the
// honest offset, anything past 70 points beyond the file.
inline std::vector<unsigned char> BmpWithPixelOffset(unsigned pixelOffset)
{
    std::vector<unsigned char> b(70, 0);
    b[0] = 'B';
    b[1] = 'M';
    bmp_fixture::Put32(b, 2, 70);
    bmp_fixture::Put32(b, 10, pixelOffset);
    bmp_fixture::Put32(b, 14, 40);
    bmp_fixture::Put32(b, 18, 2);
    bmp_fixture::Put32(b, 22, 2);
    b[26] = 1;
    b[28] = 24;
    return b;
}
