/*
 * Packs a config and pictures into an in-memory skin, attaches it to a hidden popup window and
 * drives that window with synchronous messages. The window procedure is static and finds its
 * fixture through one global pointer, so just one fixture may exist at a time. Notifications and
 * system commands land in the fixture's vectors for the test to inspect.
 */
#include "WindowFixture.h"
#include "DirectUI.h"
#include "duWindowManager.h"

namespace {
WindowFixture* g_current = nullptr;
}

Bytes SolidPng(int width, int height, unsigned rgba)
{
    return MakePng(width, height, std::vector<unsigned>(width * height, rgba));
}

std::vector<unsigned> DibPixels(HBITMAP bitmap)
{
    DIBSECTION dib = {};
    // GetObjectW fills a whole DIBSECTION just for DIB sections; other bitmaps report a smaller
    // size and give an empty result. The copy below assumes 32 bits per pixel.
    if (!bitmap || GetObjectW(bitmap, sizeof dib, &dib) != sizeof dib)
        return {};
    const unsigned* bits = static_cast<const unsigned*>(dib.dsBm.bmBits);
    return std::vector<unsigned>(bits, bits + dib.dsBm.bmWidth * dib.dsBm.bmHeight);
}

LRESULT CALLBACK WindowFixture::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowFixture* self = g_current;
    if (self && message == WM_DUNOTIFY) {
        duPlugin* control = reinterpret_cast<duPlugin*>(wParam);
        const DUNOTIFY* n = reinterpret_cast<const DUNOTIFY*>(lParam);
        // Recorded before the callback runs, so a handler already finds its own notification in
        // notes.
        self->notes.push_back({control->GetName(), n->code, n->wParam, n->lParam});
        return self->onNotify ? self->onNotify(control, *n) : 0;
    }
    if (self && message == WM_SYSCOMMAND) {
        self->sysCommands.push_back({message, wParam});
        return 0;  // no system move or size loops in tests
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

WindowFixture::WindowFixture(const std::wstring& config,
                             const std::vector<std::pair<std::string, Bytes>>& files,
                             const wchar_t* templateName, DWORD exStyle)
    : m_hwnd(nullptr), m_manager(nullptr), m_attached(false)
{
    // Set before the window is created, so notifications sent while attaching are recorded too.
    g_current = this;
    std::vector<ZipItem> items = {
        {"config.xml", Utf16File(L"<directui>" + config + L"</directui>"), nullptr, false}};
    for (const auto& f : files)
        items.push_back({f.first, f.second, nullptr, false});
    m_zip = MakeZip(items);
    m_manager = CreateWindowManager(m_zip.data(), static_cast<int>(m_zip.size()));
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"duTestWindow";
    // For later fixtures the class already exists and this call fails; the first registration
    // stays in use.
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(exStyle, L"duTestWindow", L"", WS_POPUP, 0, 0, 100, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    m_attached = AttachWindow(m_manager, m_hwnd, templateName) == 1;
}

WindowFixture::~WindowFixture()
{
    // The window goes before its manager, and g_current is cleared last, so messages sent during
    // teardown still reach this fixture.
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_manager)
        m_manager->Destroy();
    g_current = nullptr;
}

duPlugin* WindowFixture::Find(const wchar_t* name) { return GetPluginByName(m_hwnd, name); }

LRESULT WindowFixture::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(m_hwnd, message, wParam, lParam);
}

void WindowFixture::Move(int x, int y) { Send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

void WindowFixture::Click(int x, int y)
{
    Move(x, y);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
