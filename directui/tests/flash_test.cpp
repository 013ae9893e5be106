// The Flash control over the player stand-in (FlashPlayer.dll), registered in this prefix.
#include "DirectUI.h"
#include "WindowFixture.h"
#include "duFlash.h"
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

namespace {

typedef HRESULT(WINAPI* RegisterFn)();

bool CallExport(const char* name)
{
    HMODULE dll = LoadLibraryW(L"FlashPlayer.dll");
    RegisterFn fn = dll ? reinterpret_cast<RegisterFn>(GetProcAddress(dll, name)) : nullptr;
    return fn && SUCCEEDED(fn());
}

std::wstring LogPath()
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    wchar_t path[MAX_PATH];
    // GetTempPathW ends its answer with a backslash, so the format adds none. The process ID keeps
    // test programs that run side by side out of one another's log.
    swprintf(path, MAX_PATH, L"%sflash_standin_%lu.log", dir, GetCurrentProcessId());
    return path;
}

std::string ReadLog(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::stringstream s;
    // A log that was not written yet reads as an empty string, so Count gives 0 for it instead of
    // failing.
    s << in.rdbuf();
    return s.str();
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search restarts one character past a match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

void Pump(DWORD ms)
{
    // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x10 is 0x20,
    // or 32 ms. The body runs at least once, so Pump(0) still empties the queue.
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        Sleep(1);
    } while (GetTickCount() - start < ms);
}

const wchar_t kSkin[] =
    L"<ducontrol><duwindow name=\"w\" width=\"400\" height=\"300\">"
    L"<flash name=\"f\" left=\"10\" top=\"20\" width=\"200\" height=\"100\" url=\"player.swf\"/>"
    L"</duwindow></ducontrol>";

class FlashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        log = LogPath();
        DeleteFileW(log.c_str());
        // The environment carries the log path and the playback state to the player, so both are
        // set before a window creates the control.
        SetEnvironmentVariableW(L"FLASH_STANDIN_LOG", log.c_str());
        SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", nullptr);
        ASSERT_TRUE(CallExport("DllRegisterServer"));
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"FLASH_STANDIN_LOG", nullptr);
        SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", nullptr);
        DeleteFileW(log.c_str());
    }
    std::wstring log;
};

TEST_F(FlashTest, HostsThePlayerAndDrivesItsMovie)
{
    WindowFixture w(kSkin, {}, L"w");
    duFlash* f = static_cast<duFlash*>(w.Find(L"f"));
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->GetFlashObject()) << "the player control was not created";
    HWND player = f->GetAttachedHwnd();
    ASSERT_TRUE(player);
    EXPECT_EQ(w.hwnd(), GetParent(player));
    RECT r;
    GetWindowRect(player, &r);
    // GetWindowRect answers in screen coordinates. Mapping from a null window turns the two
    // corners into client coordinates, where they can be compared with the skin's 10,20.
    MapWindowPoints(nullptr, w.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(10, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(200, RectWidth(r));
    std::string text = ReadLog(log);
    EXPECT_NE(std::string::npos, text.find("Movie player.swf"));
    EXPECT_NE(std::string::npos, text.find("AllowFullScreen true"));
    EXPECT_EQ(1, f->IsFullScreenAllowed());
    f->AllowFullScreen(0);
    EXPECT_EQ(0, f->IsFullScreenAllowed());

    // A file before the movie is ready is only kept; the ready call loads it once.
    EXPECT_EQ(1, f->PlayFile(L"clips/a&b \"1\".flv"));
    EXPECT_EQ(0, Count(ReadLog(log), "jwLoad"));
    // Pumping gives the ready call time to arrive; the load held back above then appears in the
    // log once.
    Pump(100);
    EXPECT_EQ(1, f->IsPlayerReady());
    text = ReadLog(log);
    EXPECT_EQ(1, Count(text, "jwLoad"));
    EXPECT_NE(std::string::npos, text.find("<string>clips/a&amp;b &quot;1&quot;.flv</string>"));
    EXPECT_EQ(L"32767", f->GetLastEventName()) << "an event without a described name";
    EXPECT_EQ(L"\"extra\"", f->GetLastEventArguments());

    // The mixed spellings show that letter case does not matter. STALLED is none of the four
    // recognised words and gives 1, the answer also expected when there is no player.
    const struct {
        const wchar_t* answer;
        int state;
    } states[] = {{L"IDLE", 2}, {L"buffering", 3}, {L"playing", 4}, {L"PAUSED", 5}, {L"STALLED", 1}};
    for (const auto& s : states) {
        SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", s.answer);
        EXPECT_EQ(s.state, f->GetPlayState()) << s.state;
    }
    SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", L"PAUSED");
    f->Pause();
    EXPECT_EQ(0, Count(ReadLog(log), "jwPause")) << "paused: no pause request";
    SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", L"PLAYING");
    f->Pause();
    EXPECT_EQ(1, Count(ReadLog(log), "jwPause"));
    // A null file asks to resume, and what is sent depends on the state: PLAYING leads to no play
    // request, IDLE to one.
    f->PlayFile(nullptr);
    EXPECT_EQ(0, Count(ReadLog(log), "jwPlay")) << "playing: only state requests";
    SetEnvironmentVariableW(L"FLASH_STANDIN_STATE", L"IDLE");
    f->PlayFile(nullptr);
    EXPECT_EQ(1, Count(ReadLog(log), "jwPlay"));
    EXPECT_EQ(1, f->Stop());
    EXPECT_EQ(1, Count(ReadLog(log), "jwStop"));

    // Moving left from 10 to 40 keeps the size of 200 by 100, so the player's rectangle runs from
    // 40,20 to 240,120.
    f->SetPosLeft(40);
    ResizePlugin(f, nullptr);
    EXPECT_NE(std::string::npos, ReadLog(log).find("SetObjectRects 40,20,240,120"));
    SetPluginVisible(f, 0);
    EXPECT_FALSE(IsWindowVisible(player));
    DeletePlugin(f);
    EXPECT_NE(std::string::npos, ReadLog(log).find("Close"));
    EXPECT_FALSE(IsWindow(player)) << "closing the control ends its window";
}

TEST_F(FlashTest, WithoutThePlayerTheControlStaysEmpty)
{
    // Non-null starting values prove that a failed CreateControl clears both outputs.
    IUnknown* control = reinterpret_cast<IUnknown*>(1);
    IUnknown* site = reinterpret_cast<IUnknown*>(1);
    EXPECT_TRUE(FAILED(CreateControl(GetDesktopWindow(), L"No.Such.Control", &control, &site)));
    EXPECT_EQ(nullptr, control);
    EXPECT_EQ(nullptr, site);

    ASSERT_TRUE(CallExport("DllUnregisterServer"));
    WindowFixture w(kSkin, {}, L"w");
    // Registration comes back before the checks, since a failing ASSERT leaves the test at once.
    // The window was already built without the player.
    ASSERT_TRUE(CallExport("DllRegisterServer"));
    duFlash* f = static_cast<duFlash*>(w.Find(L"f"));
    ASSERT_TRUE(f);
    EXPECT_EQ(nullptr, f->GetFlashObject());
    EXPECT_EQ(nullptr, f->GetAttachedHwnd());
    EXPECT_EQ(0, f->PlayFile(L"x.flv"));
    EXPECT_EQ(0, f->Stop());
    EXPECT_EQ(1, f->GetPlayState());
    EXPECT_EQ(0, f->IsFullScreenAllowed());
    f->Pause();
}

TEST(FlashEventTextTest, ArgumentsAsText)
{
    VARIANT args[5];
    for (VARIANT& v : args)
        VariantInit(&v);
    // Dispatch arguments are stored last first. The expected text follows the array, so it starts
    // with the final argument.
    args[0].vt = VT_BSTR;
    args[0].bstrVal = SysAllocString(L"last");
    args[1].vt = VT_NULL;
    args[2].vt = VT_I4;
    args[2].lVal = 5;
    args[3].vt = VT_BOOL;
    args[3].boolVal = VARIANT_TRUE;
    args[4].vt = VT_EMPTY;
    DISPPARAMS params = {args, nullptr, 5, 0};
    EXPECT_EQ(L"\"last\"<NULL>5True<EMPTY>", EventArgumentText(&params));
    SysFreeString(args[0].bstrVal);
}

}  // namespace
