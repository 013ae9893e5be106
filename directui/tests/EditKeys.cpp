/*
 * Turns a text script into key messages for a window. SendKeys types plain characters itself and
 * hands each braced group to Key, which sets the modifiers, sends the messages and clears the
 * modifiers again. SendMessageW returns only when a message has been handled, so each key meets
 * the modifiers set for it. These live in the calling thread's keyboard state, so the window
 * should belong to that thread.
 */
#include "EditKeys.h"
#include <string>

namespace {

void SetModifiers(bool ctrl, bool shift)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_CONTROL] = ctrl ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_MENU] = 0;
    SetKeyboardState(state);
}

int KeyCode(const std::wstring& name)
{
    const struct {
        const wchar_t* name;
        int key;
    } keys[] = {{L"L", VK_LEFT},     {L"R", VK_RIGHT},   {L"U", VK_UP},      {L"D", VK_DOWN},
                {L"H", VK_HOME},     {L"E", VK_END},     {L"PGUP", VK_PRIOR}, {L"PGDN", VK_NEXT},
                {L"DEL", VK_DELETE}, {L"INS", VK_INSERT}};
    for (const auto& k : keys)
        if (name == k.name)
            return k.key;
    return 0;
}

void Key(HWND hwnd, const std::wstring& spec)
{
    size_t i = 0;
    bool ctrl = false, shift = false;
    for (; i < spec.size() && (spec[i] == L'^' || spec[i] == L'+'); ++i)
        (spec[i] == L'^' ? ctrl : shift) = true;
    std::wstring name = spec.substr(i);
    SetModifiers(ctrl, shift);
    if (int key = KeyCode(name)) {
        SendMessageW(hwnd, WM_KEYDOWN, key, 1);
        // The two top bits say that the key was down and is now released; the low word is a repeat
        // count of 1.
        SendMessageW(hwnd, WM_KEYUP, key, 0xC0000001);
    } else if (name == L"BS") {
        SendMessageW(hwnd, WM_KEYDOWN, VK_BACK, 1);
        SendMessageW(hwnd, WM_CHAR, 8, 1);
    } else if (name == L"RET") {
        SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 1);
        SendMessageW(hwnd, WM_CHAR, 13, 1);
    } else if (name == L"TAB") {
        SendMessageW(hwnd, WM_CHAR, 9, 1);
    } else if (ctrl && name.size() == 1) {
        // The low five bits of a letter give its control character: A is 0x41 and gives 1.
        SendMessageW(hwnd, WM_CHAR, (name[0] & 0x1F), 1);
    }
    SetModifiers(false, false);
}

}  // namespace

void SendKeys(HWND hwnd, const wchar_t* keys)
{
    SetModifiers(false, false);
    for (const wchar_t* p = keys; *p; ++p) {
        if (*p != L'{') {
            SendMessageW(hwnd, WM_CHAR, *p, 1);
            continue;
        }
        const wchar_t* close = wcschr(p, L'}');
        // An unclosed brace ends the whole script; the keys before it have already been sent.
        if (!close)
            return;
        Key(hwnd, std::wstring(p + 1, close));
        p = close;
    }
}
