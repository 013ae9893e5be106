// The control factory: one class per XML tag, tags compared without regard to case.
#pragma once
#include <windows.h>

class duPlugin;

typedef duPlugin* (*PluginCreator)();

struct PluginTypeEntry {
    const wchar_t* tag;
    const wchar_t* className;
    PluginCreator create;  // null while the class is not part of the library
};

const PluginTypeEntry* FindPluginType(LPCWSTR tag);
