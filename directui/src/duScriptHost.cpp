#include "duScriptHost.h"

// The script engine binding is not part of this build: the shipped skin carries no script, so
// RunScript reports that no engine runs and every later call answers 0.
duScriptHost::duScriptHost() : m_lastResult(S_OK), m_engine(nullptr) { CoInitialize(nullptr); }

duScriptHost::~duScriptHost() { Close(); }

int duScriptHost::RunScript(LPCWSTR text)
{
    m_lastResult = text && *text ? E_NOTIMPL : E_INVALIDARG;
    return 0;
}

int duScriptHost::AddNamedItem(LPCWSTR name, IUnknown* object)
{
    if (!name || !*name || !object || !m_engine || lstrlenW(name) >= 1024)
        return 0;
    return 0;
}

int duScriptHost::CallFunction(LPCWSTR name, int, VARIANT*)
{
    if (!m_engine || !name || !*name)
        return 0;
    return 0;
}

void duScriptHost::Close() { m_engine = nullptr; }
