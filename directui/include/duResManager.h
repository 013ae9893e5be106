// Owner of every named resource of one skin, one ordered map per kind.
#pragma once
#include "duResBase.h"
#include <map>
#include <string>

class duStyleBase;
class duStyleGroup;
class duWindowManager;

class duResManager : public duObject {
public:
    explicit duResManager(duWindowManager* owner);
    void DUAPI Destroy() override;
    LPCWSTR DUAPI GetPluginClass() override { return L"duResManager"; }

    virtual int DUAPI AddResObj(duResBase* resource);
    virtual int DUAPI DeleteResObj(LPCWSTR name, int kind);
    virtual duResBase* DUAPI GetResObj(LPCWSTR name, int kind);
    virtual duResBase* DUAPI CreateResObj(LPCWSTR name, int kind);
    virtual duStyleBase* DUAPI CreateStyle(int kind);
    virtual int DUAPI GetResObjCount(int kind);
    virtual duResBase* DUAPI GetResObjByIndex(int index, int kind);
    virtual int DUAPI RenameResObj(LPCWSTR name, int kind, LPCWSTR newName);
    virtual int DUAPI RemoveResObj(LPCWSTR name, int kind);
    virtual duStyleBase* DUAPI CloneStyle(duStyleBase* style);
    virtual duStyleGroup* DUAPI CloneStyleGroup(duStyleGroup* group, LPCWSTR newName);

    int LoadResources(TiXmlElement* theme);
    int LoadGroup(TiXmlElement* group, int kind);
    // Without the face "微软雅黑" every font that is not of weight 400 is made again at 400.
    void ApplyFontFallback(bool hasPreferredFace);

    duWindowManager* GetWindowManager() const { return m_owner; }

private:
    typedef std::map<std::wstring, duResBase*> ResMap;
    ResMap* MapOf(int kind);

    ResMap m_maps[5];
    duWindowManager* m_owner;
};
