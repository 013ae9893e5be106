// Application interface of the DirectUI library.
#pragma once
#include <windows.h>

class duWindowManager;
class duPlugin;

int InitDirectUI(HINSTANCE module);
duWindowManager* CreateWindowManager(const void* bytes, int length);
int AttachWindow(duWindowManager* manager, HWND hwnd, LPCWSTR templateName);
duPlugin* GetPluginByName(HWND hwnd, LPCWSTR name);
int WildcardMatch(LPCWSTR pattern, LPCWSTR text);
duPlugin* CreatePluginByType(LPCWSTR tag);

// The class name that the factory makes for a tag (any case), or null for a tag of no class.
LPCWSTR PluginClassForTag(LPCWSTR tag);

// The module instance given to InitDirectUI.
HINSTANCE GetDirectUIInstance();
