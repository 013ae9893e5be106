// A decoded skin picture: 32-bit top-down premultiplied BGRA bitmaps, one per frame.
#pragma once
#include "duResBase.h"
#include <objidl.h>
#include <string>

class duImage : public duResBase {
public:
    duImage();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duImage"; }
    int DUAPI GetResType() override { return DU_RES_IMAGE; }
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual int DUAPI CreateEmpty(int width, int height);
    virtual int DUAPI LoadFromFile(LPCWSTR path);
    virtual int DUAPI LoadFromMemory(const void* bytes, int length);
    virtual int DUAPI LoadFromStream(IStream* stream);
    virtual BYTE* DUAPI GetBits() { return m_bits; }
    virtual HBITMAP DUAPI GetHBitmap() { return m_bitmap; }
    virtual int DUAPI GetWidth() { return m_width; }
    virtual int DUAPI GetHeight() { return m_height; }
    virtual int DUAPI GetFrameCount() { return m_frameCount; }
    virtual HBITMAP DUAPI GetFrameBitmap(int index);
    virtual BYTE* DUAPI GetFrameBits(int index);
    virtual int DUAPI GetFrameDelay(int index);
    virtual int DUAPI BuildHLSCache();
    virtual int DUAPI AdjustHLS(int hue, int saturation, int lightness);
    virtual void DUAPI Reserved() {}
    virtual LPCWSTR DUAPI GetFileName() { return m_fileName; }
    virtual void DUAPI SetFileName(LPCWSTR name);
    virtual duImage* DUAPI CreateGrayCopy();
    virtual duImage* DUAPI CreateScaledCopy(int width, int height);
    virtual int DUAPI LoadFromIcon(HICON icon);

    // Frames of an animation decoded at most; the rest are dropped.
    static constexpr int kMaxFrames = 256;

private:
    void Clear();
    duImage* CreateSiblingPicture(int width, int height);

    HBITMAP m_bitmap;
    BYTE* m_bits;
    int m_width;
    int m_height;
    wchar_t m_fileName[128];
    int m_frameCount;
    HBITMAP* m_frameBitmaps;
    BYTE** m_frameBits;
    int* m_frameDelays;
    BYTE* m_hlsCache;
};

// Makes a 32-bit top-down DIB section; *bits receives its zeroed pixels.
HBITMAP CreateDib32(int width, int height, BYTE** bits);

// A 100-character name of letters and digits for temporary resources. Uses a generator of
// its own, so the caller's random sequence is left alone.
std::wstring MakeRandomName();
