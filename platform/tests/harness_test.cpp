// Checks the ground everything stands on: the users' code pages, the dependencies as
// built for Windows, the server stand-in, and windows on the test display.
#include <windows.h>
#include <wininet.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <unzip.h>
#include <zip.h>
#include <cstring>
#include <string>
#include <vector>
#include "StandIn.h"

// The SOAP tests expect bytes of code page 936 from conversions that use CP_ACP; a machine set up
// otherwise shows here first.
TEST(Harness, CodePagesAre936) {
    EXPECT_EQ(GetACP(), 936u);
    EXPECT_EQ(GetOEMCP(), 936u);
    // Narrow literals are compiled to code page 936.
    const char* zh = "中文";
    ASSERT_EQ(strlen(zh), 4u);
    EXPECT_EQ((unsigned char)zh[0], 0xD6);
    EXPECT_EQ((unsigned char)zh[1], 0xD0);
    EXPECT_EQ((unsigned char)zh[2], 0xCE);
    EXPECT_EQ((unsigned char)zh[3], 0xC4);
    wchar_t wide[8] = {0};
    // A length of -1 converts the terminator as well, so success gives 3: two characters of one
    // UTF-16 unit each, and the zero.
    ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, zh, -1, wide, 8), 0);
    EXPECT_EQ(wide[0], 0x4E2D);
    EXPECT_EQ(wide[1], 0x6587);
}

TEST(Harness, TinyXmlReadsUtf8FileWithChinese) {
    char dir[MAX_PATH], path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    // With 0 as its number the call picks a unique name and creates the file, so CREATE_ALWAYS
    // below empties an existing one.
    GetTempFileNameA(dir, "hx", 0, path);
    // "驱动" in UTF-8, written as bytes so the file does not depend on the literal encoding.
    const char xml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b n=\"1\">\xE9\xA9\xB1\xE5\x8A\xA8</b></a>";
    HANDLE h = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    // sizeof counts the terminator, which must not reach the file.
    WriteFile(h, xml, sizeof xml - 1, &put, NULL);
    CloseHandle(h);
    TiXmlDocument doc(path);
    ASSERT_TRUE(doc.LoadFile()) << doc.ErrorDesc();
    DeleteFileA(path);
    TiXmlElement* b = doc.RootElement()->FirstChildElement("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Attribute("n"), "1");
    // The bytes equal those written: TinyXML hands out UTF-8 and leaves any conversion to the ANSI
    // code page to its caller.
    EXPECT_STREQ(b->GetText(), "\xE9\xA9\xB1\xE5\x8A\xA8");
}

// A zip file held in memory, for minizip's file functions.
struct MemFile {
    std::vector<char> data;
    // One position serves reading and writing, so it must be set back before the archive is read.
    size_t pos = 0;
};

// The opaque pointer of the function table becomes the stream itself, so the later callbacks get
// the MemFile as s; name and mode play no part.
static voidpf ZCALLBACK MemOpen(voidpf opaque, const char*, int) { return opaque; }
static uLong ZCALLBACK MemRead(voidpf, voidpf s, void* buf, uLong size) {
    MemFile* f = (MemFile*)s;
    // Clamped to what is left: with 10 bytes held and pos at 8, a request for 5 gives 2, and at
    // the end it gives 0.
    uLong n = (uLong)std::min<size_t>(size, f->data.size() - std::min(f->pos, f->data.size()));
    memcpy(buf, f->data.data() + f->pos, n);
    f->pos += n;
    return n;
}
static uLong ZCALLBACK MemWrite(voidpf, voidpf s, const void* buf, uLong size) {
    MemFile* f = (MemFile*)s;
    // Grows only when the write passes the end. Inside the data it overwrites, as minizip needs
    // when it goes back to fill in an entry's sizes.
    if (f->pos + size > f->data.size()) f->data.resize(f->pos + size);
    memcpy(f->data.data() + f->pos, buf, size);
    f->pos += size;
    return size;
}
static long ZCALLBACK MemTell(voidpf, voidpf s) { return (long)((MemFile*)s)->pos; }
static long ZCALLBACK MemSeek(voidpf, voidpf s, uLong off, int origin) {
    MemFile* f = (MemFile*)s;
    // Any origin other than start or current counts from the end, so an offset of 0 there makes
    // MemTell report the size.
    size_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? f->pos : f->data.size();
    f->pos = base + off;
    return 0;
}
// Nothing is released: the bytes belong to the test and must outlast zipClose, because unzOpen2
// reads them next.
static int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
static int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

TEST(Harness, MinizipListsZipMadeInMemory) {
    MemFile mem;
    zlib_filefunc_def ff = {MemOpen, MemRead, MemWrite, MemTell, MemSeek, MemClose, MemError, &mem};
    zipFile z = zipOpen2("mem", APPEND_STATUS_CREATE, NULL, &ff);
    ASSERT_NE(z, nullptr);
    const char* names[] = {"config.xml", "images/a.png"};
    for (const char* n : names) {
        ASSERT_EQ(zipOpenNewFileInZip(z, n, NULL, NULL, 0, NULL, 0, NULL, Z_DEFLATED, 6), ZIP_OK);
        // An entry's content is its own name, so reading it back shows that name and data belong
        // together.
        ASSERT_EQ(zipWriteInFileInZip(z, n, (unsigned)strlen(n)), ZIP_OK);
        zipCloseFileInZip(z);
    }
    // Closing writes the central directory, without which the archive could not be listed.
    ASSERT_EQ(zipClose(z, NULL), ZIP_OK);

    mem.pos = 0;
    unzFile u = unzOpen2("mem", &ff);
    ASSERT_NE(u, nullptr);
    std::vector<std::string> listed;
    // Ends on any code but UNZ_OK, so an error looks like the end of the list; the final
    // comparison with both names catches a short list.
    for (int r = unzGoToFirstFile(u); r == UNZ_OK; r = unzGoToNextFile(u)) {
        char name[256];
        unzGetCurrentFileInfo(u, NULL, name, sizeof name, NULL, 0, NULL, 0);
        listed.push_back(name);
    }
    ASSERT_EQ(unzLocateFile(u, "images/a.png", 0), UNZ_OK);
    ASSERT_EQ(unzOpenCurrentFile(u), UNZ_OK);
    char buf[64] = {0};
    // 12 is the full length of images/a.png although 64 bytes were asked for; the zeroed buffer
    // supplies the terminator.
    EXPECT_EQ(unzReadCurrentFile(u, buf, sizeof buf), 12);
    EXPECT_STREQ(buf, "images/a.png");
    unzCloseCurrentFile(u);
    unzClose(u);
    EXPECT_EQ(listed, std::vector<std::string>(names, names + 2));
}

TEST(Harness, StandInAnswersRangeRequests) {
    ASSERT_GT(StandIn::Port(), 0) << "stand-in not running";
    HINTERNET net = InternetOpenA("harness", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    HINTERNET con = InternetConnectA(net, "127.0.0.1", (INTERNET_PORT)StandIn::Port(), NULL, NULL,
                                     INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET req = HttpOpenRequestA(con, "GET", "/gen/1000.bin", NULL, NULL, NULL,
                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    ASSERT_TRUE(req);
    // Both ends are included, so this asks for 100 bytes, and byte i of the answer is byte 100 + i
    // of the whole.
    const char range[] = "Range: bytes=100-199\r\n";
    ASSERT_TRUE(HttpSendRequestA(req, range, (DWORD)strlen(range), NULL, 0));
    DWORD status = 0, len = sizeof status;
    HttpQueryInfoA(req, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, NULL);
    // 206 is the status of a partial answer; a server that ignored the range would send 200.
    EXPECT_EQ(status, 206u);
    std::string body;
    char buf[512];
    DWORD got = 0;
    while (InternetReadFile(req, buf, sizeof buf, &got) && got) body.append(buf, got);
    ASSERT_EQ(body.size(), 100u);
    for (size_t i = 0; i < body.size(); ++i)
        ASSERT_EQ((unsigned char)body[i], StandIn::GenByte(100 + i)) << "byte " << i;
    InternetCloseHandle(req);
    InternetCloseHandle(con);
    InternetCloseHandle(net);
    EXPECT_GE(StandIn::RequestCount("/gen/1000.bin"), 1);
    EXPECT_EQ(StandIn::Request("/gen/1000.bin").headers["X-Standin-Header-Range"], "bytes=100-199");
}

static LRESULT CALLBACK PaintProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted; without it WM_PAINT would keep coming.
        HDC dc = BeginPaint(w, &ps);
        HBRUSH b = CreateSolidBrush(RGB(12, 200, 34));
        // FillRect leaves out the right and bottom edges: pixels 10 to 29 are filled both ways.
        RECT r = {10, 10, 30, 30};
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

TEST(Harness, WindowPaintsAndReadsBackPixel) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PaintProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "HarnessPaint";
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    ASSERT_TRUE(RegisterClassA(&wc));
    // A popup without border or caption has a client area of the full 100 by 100, so both tested
    // points lie in it.
    HWND w = CreateWindowA("HarnessPaint", "harness", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100,
                           NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(w);
    UpdateWindow(w);
    MSG msg;
    // About 200 ms of handling messages gives the display time to show the window and repaint it
    // before pixels are read.
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
    HDC dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(12, 200, 34));
    // Outside the square the class's white background brush must show.
    EXPECT_EQ(GetPixel(dc, 60, 60), RGB(255, 255, 255));
    ReleaseDC(w, dc);
    DestroyWindow(w);
}
