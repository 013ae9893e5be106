/*
 * Wraps one cursor handle as a skin resource of type DU_RES_CURSOR. The cursor can come from an
 * XML element, a file, a block of memory or a caller's own handle, and GetHCursor returns the one
 * currently held.
 */
#pragma once
#include "duResBase.h"

class duCursor : public duResBase {
public:
    duCursor();
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duCursor"; }
    int DUAPI GetResType() override { return DU_RES_CURSOR; }
    int DUAPI LoadFromXml(TiXmlElement* element) override;

    virtual LPCWSTR DUAPI GetFileName() { return m_fileName; }
    virtual void DUAPI SetFileName(LPCWSTR name);
    virtual HCURSOR DUAPI GetHCursor() { return m_cursor; }
    virtual void DUAPI SetHCursor(HCURSOR cursor);
    virtual HCURSOR DUAPI LoadFromFile(LPCWSTR path);
    virtual HCURSOR DUAPI LoadFromMemory(const void* bytes, int length);

private:
    wchar_t m_fileName[128];
    HCURSOR m_cursor;
};
