// The picture stream: seeks stay inside the data, reads stop at its end, and GDI+ handed a
// picture whose header points far past its data refuses it instead of reading beyond.
#include <gtest/gtest.h>
#include <windows.h>
#include <gdiplus.h>
#include <string.h>

#include <vector>

#include "BmpFixture.h"
#include "com/BoundedMemoryStream.h"

namespace {

typedef std::vector<unsigned char> Bytes;

LARGE_INTEGER Offset(LONGLONG v)
{
    LARGE_INTEGER li;
    li.QuadPart = v;
    return li;
}

// Keeps GDI+ running for a scope. Declare it before any GDI+ object, so that it is destroyed after
// them.
class GdiplusSession {
public:
    GdiplusSession()
    {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, NULL);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

// True when GDI+ accepts the picture. FromStream can return an object that failed to load, so the
// status is checked as well as the pointer. The bitmap is deleted before the stream is released,
// because GDI+ may read from the stream for as long as the bitmap lives.
bool Decodes(const Bytes& picture, UINT* width)
{
    IStream* stream = BoundedMemoryStream::Create(picture.data(), (ULONG)picture.size());
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(stream);
    bool ok = bitmap && bitmap->GetLastStatus() == Gdiplus::Ok;
    if (ok && width)
        *width = bitmap->GetWidth();
    delete bitmap;
    stream->Release();
    return ok;
}

}  // namespace

TEST(BoundedMemoryStream, SeeksStayInsideTheData)
{
    const char data[] = "0123456789";
    // The length 10 leaves out the literal's terminating zero.
    IStream* stream = BoundedMemoryStream::Create(data, 10);
    ASSERT_TRUE(stream);
    // The rows share one stream and run in order, each starting from the position the row before
    // left: 4, then 2 further to 6, then the end at 10. A refused row repeats the previous
    // position.
    struct Row {
        LONGLONG move;
        DWORD origin;
        HRESULT result;
        ULONGLONG position;  // after the seek
    } rows[] = {
        {4, STREAM_SEEK_SET, S_OK, 4},
        {2, STREAM_SEEK_CUR, S_OK, 6},
        {0, STREAM_SEEK_END, S_OK, 10},  // the end itself is inside
        {1, STREAM_SEEK_END, STG_E_INVALIDFUNCTION, 10},
        {0x7FFFFFFF, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 10},
        {-11, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 10},
        {-10, STREAM_SEEK_END, S_OK, 0},
        {0, 7, STG_E_INVALIDFUNCTION, 0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(stream->Seek(Offset(r.move), r.origin, NULL), r.result) << r.move;
        ULARGE_INTEGER at;
        // A move of 0 from the current place changes nothing and reports the position, which shows
        // that a refused seek did not shift it.
        stream->Seek(Offset(0), STREAM_SEEK_CUR, &at);
        EXPECT_EQ(at.QuadPart, r.position) << r.move;
    }
    stream->Release();
}

TEST(BoundedMemoryStream, ReadsStopAtTheEnd)
{
    const char data[] = "0123456789";
    IStream* stream = BoundedMemoryStream::Create(data, 10);
    char buffer[16] = {};
    ULONG read = 0;
    ASSERT_EQ(stream->Seek(Offset(7), STREAM_SEEK_SET, NULL), S_OK);
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(memcmp(buffer, "789", 3), 0);
    // Already at the end, so nothing is copied and the count must be reset to 0 from the earlier
    // 3.
    EXPECT_EQ(stream->Read(buffer, 8, &read), S_FALSE);
    EXPECT_EQ(read, 0u);
    STATSTG stat;
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 10u);
    EXPECT_EQ(stream->Write("x", 1, NULL), STG_E_ACCESSDENIED);
    stream->Release();
}

TEST(BoundedMemoryStream, PicturesPointingPastTheirDataAreRefused)
{
    GdiplusSession gdiplus;
    UINT width = 0;
    EXPECT_TRUE(Decodes(BmpWithPixelOffset(54), &width));
    EXPECT_EQ(width, 2u);
    EXPECT_FALSE(Decodes(BmpWithPixelOffset(0x7FFFFFFF), NULL));
    // Just one byte past the 70-byte picture, to test the boundary as well as the far offset
    // above.
    EXPECT_FALSE(Decodes(BmpWithPixelOffset(71), NULL));
}

