/*
 * Gives a program its way into the library: process-wide setup, opening a skin from bytes in
 * memory and attaching a window to one of its templates. InitDirectUI has to run first, since it
 * stores the module handle, creates the type registry and starts GDI+. CreateWindowManager then
 * returns the object to which AttachWindow forwards. A separate recursive matcher compares texts
 * with wildcard patterns.
 */
#include "DirectUI.h"
#include "duLiveSet.h"
#include "duMenu.h"
#include "duTypeInfoRegistry.h"
#include "duWindowManager.h"
#include "duPluginFactory.h"
#include <commctrl.h>
#include <gdiplus.h>

namespace {

HINSTANCE g_instance = nullptr;
ULONG_PTR g_gdiplusToken = 0;

int MatchFrom(LPCWSTR p, LPCWSTR t)
{
    while (*t) {
        if (!*p)
            return 0;
        // A question mark stands for one character or none; none is tried first. So a?c matches
        // both ac and abc.
        if (*p == L'?') {
            if (MatchFrom(p + 1, t))
                return 1;
            ++t;
            ++p;
            continue;
        }
        if (*p == L'*') {
            while (*p == L'*' || *p == L'?')
                ++p;
            if (!*p)
                return 1;
            for (; *t; ++t)
                if (MatchFrom(p, t))
                    return 1;
            // The empty rest of the text needs no try, because the pattern now starts with a
            // literal character.
            return 0;
        }
        if (*p != *t)
            return 0;
        ++p;
        ++t;
    }
    while (*p == L'*' || *p == L'?')
        ++p;
    return *p ? 0 : 1;
}

}  // namespace

HINSTANCE GetDirectUIInstance() { return g_instance; }

int InitDirectUI(HINSTANCE module)
{
    g_instance = module;
    duTypeInfoRegistry::Create();
    duTypeInfoRegistry::Instance()->Load(module);
    InitCommonControls();
    CreateLiveSet();
    // The token is nonzero once GDI+ runs, so a repeated call does not start it again.
    if (!g_gdiplusToken) {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
    }
    return 1;
}

duWindowManager* CreateWindowManager(const void* bytes, int length)
{
    if (!bytes || length <= 0)
        return nullptr;
    CoInitialize(nullptr);
    RegisterMenuWindowClass();
    duWindowManager* manager = new duWindowManager;
    manager->OpenSkinFromMemory(bytes, length);
    return manager;
}

int AttachWindow(duWindowManager* manager, HWND hwnd, LPCWSTR templateName)
{
    if (!manager || !hwnd || !IsWindow(hwnd) || !templateName)
        return 0;
    return manager->AttachWindow(hwnd, templateName);
}

int WildcardMatch(LPCWSTR pattern, LPCWSTR text)
{
    if (!pattern || !text)
        return 0;
    return MatchFrom(pattern, text);
}
