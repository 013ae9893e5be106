// A real window with a skin attached, driven by sent messages; notifications are recorded.
#pragma once
#include "TestSupport.h"
#include "duNotify.h"
#include "duPlugin.h"
#include <functional>
#include <string>
#include <vector>

class duWindowManager;

struct RecordedNotify {
    std::wstring control;
    int code;
    int wParam;
    int lParam;
};

class WindowFixture {
public:
    // config: the body of <directui> (theme and ducontrol), pictures: name and PNG bytes.
    WindowFixture(const std::wstring& config, const std::vector<std::pair<std::string, Bytes>>& files,
                  const wchar_t* templateName, DWORD exStyle = 0);
    ~WindowFixture();

    HWND hwnd() const { return m_hwnd; }
    duWindowManager* manager() const { return m_manager; }
    bool attached() const { return m_attached; }
    duPlugin* Find(const wchar_t* name);

    void Move(int x, int y);
    void Click(int x, int y);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    std::vector<RecordedNotify> notes;
    std::vector<std::pair<UINT, WPARAM>> sysCommands;
    std::function<int(duPlugin*, const DUNOTIFY&)> onNotify;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    Bytes m_zip;
    HWND m_hwnd;
    duWindowManager* m_manager;
    bool m_attached;
};

// A solid PNG of one straight-alpha RGBA colour.
Bytes SolidPng(int width, int height, unsigned rgba);
// Copy of a DIB section's pixels (0xAARRGGBB).
std::vector<unsigned> DibPixels(HBITMAP bitmap);
