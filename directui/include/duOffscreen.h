// An off-screen 32-bit buffer of a control's size for controls that paint everything
// themselves: it starts as a copy of what lies under the control and is blended back once.
#pragma once
#include <windows.h>

class duOffscreen {
public:
    // copyBackground: start from the target's pixels instead of transparent black.
    duOffscreen(HDC target, int width, int height, bool copyBackground);
    ~duOffscreen();
    HDC dc() const { return m_dc; }
    bool ok() const { return m_dc != nullptr; }
    // Blends the buffer's columns from sourceX on onto the target at (0, 0).
    void BlendBack(int sourceX = 0, int width = -1);

private:
    duOffscreen(const duOffscreen&);
    duOffscreen& operator=(const duOffscreen&);
    HDC m_target;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    int m_width, m_height;
};
