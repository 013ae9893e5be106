// Base of the named skin resources: pictures, fonts, cursors, regions and style groups.
#pragma once
#include "duObject.h"
#include "duXml.h"

// Gives a skin resource its name, its kind and a pointer back to its manager, and fixes the
// calling convention that the virtual functions here and in the controls share.
#define DUAPI STDMETHODCALLTYPE

enum {
    DU_RES_IMAGE = 1,
    DU_RES_FONT = 2,
    DU_RES_CURSOR = 3,
    DU_RES_RGN = 4,
    DU_RES_STYLE = 5,
};

class duResManager;

class duResBase : public duObject {
public:
    duResBase();
    LPCWSTR DUAPI GetPluginClass() override { return L"duResBase"; }

    virtual LPCWSTR DUAPI GetName();
    virtual void DUAPI SetName(LPCWSTR name);
    // The base answers 0, which is none of the kinds 1 to 5, so a concrete resource must override
    // this.
    virtual int DUAPI GetResType() { return 0; }
    virtual int DUAPI LoadFromXml(TiXmlElement* element);

    void SetResManager(duResManager* owner) { m_resManager = owner; }
    duResManager* GetResManagerPtr() const { return m_resManager; }

protected:
    wchar_t m_name[128];
    duResManager* m_resManager;
};
