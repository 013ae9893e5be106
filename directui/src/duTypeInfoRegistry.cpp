/*
 * Reads the type library bound to a module and serves two lookups from it: a type description by
 * name, and the table of methods that a description declares. Create makes the single instance and
 * Instance hands it out, yielding null before that. Load fills the name map that FindTypeInfo
 * searches, so lookups find nothing until it has run. GetFunctionMap builds a method table on the
 * first request for a type and returns the stored one afterwards.
 */
#include "duTypeInfoRegistry.h"

namespace {
duTypeInfoRegistry* g_registry = nullptr;

// A declared type with one level of alias (a typedef of the library) resolved.
VARTYPE ResolvedType(ITypeInfo* info, const TYPEDESC& desc)
{
    if (desc.vt != VT_USERDEFINED)
        return desc.vt;
    ITypeInfo* alias = nullptr;
    // This stays the answer when the lookup fails, when the target is an enum or interface, or
    // when the alias leads to another user type.
    VARTYPE vt = VT_USERDEFINED;
    if (SUCCEEDED(info->GetRefTypeInfo(desc.hreftype, &alias)) && alias) {
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(alias->GetTypeAttr(&attr)) && attr) {
            if (attr->typekind == TKIND_ALIAS && attr->tdescAlias.vt != VT_USERDEFINED)
                vt = attr->tdescAlias.vt;
            alias->ReleaseTypeAttr(attr);
        }
        alias->Release();
    }
    return vt;
}
}  // namespace

duTypeInfoRegistry* duTypeInfoRegistry::Instance() { return g_registry; }

void duTypeInfoRegistry::Create()
{
    if (!g_registry)
        g_registry = new duTypeInfoRegistry;
}

void duTypeInfoRegistry::Load(HINSTANCE module)
{
    WCHAR path[MAX_PATH] = {};
    if (!GetModuleFileNameW(module, path, MAX_PATH))
        return;
    ITypeLib* library = nullptr;
    if (FAILED(LoadTypeLib(path, &library)) || !library)
        return;
    UINT count = library->GetTypeInfoCount();
    for (UINT i = 0; i < count; ++i) {
        BSTR name = nullptr;
        ITypeInfo* info = nullptr;
        // The map keeps the reference that GetTypeInfo returns, so the pointers stay valid after
        // the library is released below.
        if (SUCCEEDED(library->GetDocumentation(i, &name, nullptr, nullptr, nullptr)) && name &&
            SUCCEEDED(library->GetTypeInfo(i, &info)) && info)
            m_names[name] = info;
        SysFreeString(name);
    }
    library->Release();
}

ITypeInfo* duTypeInfoRegistry::FindTypeInfo(LPCWSTR className) const
{
    if (!className)
        return nullptr;
    std::map<std::wstring, ITypeInfo*>::const_iterator it = m_names.find(className);
    return it == m_names.end() ? nullptr : it->second;
}

const DispFunctionMap* duTypeInfoRegistry::GetFunctionMap(ITypeInfo* info)
{
    if (!info)
        return nullptr;
    std::map<ITypeInfo*, DispFunctionMap>::iterator it = m_functions.find(info);
    if (it != m_functions.end())
        return &it->second;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr)) || !attr)
        return nullptr;
    DispFunctionMap map;
    for (UINT i = 0; i < attr->cFuncs; ++i) {
        FUNCDESC* desc = nullptr;
        if (FAILED(info->GetFuncDesc(i, &desc)) || !desc)
            continue;
        // The first description of a member id wins. The getter and setter of a property share one
        // id, so the later accessor is left out.
        if (map.find(desc->memid) == map.end()) {
            DispFunctionEntry entry;
            entry.paramCount = desc->cParams;
            entry.vtableOffset = desc->oVft;
            entry.resultType = ResolvedType(info, desc->elemdescFunc.tdesc);
            for (SHORT p = 0; p < desc->cParams; ++p)
                entry.paramTypes.push_back(ResolvedType(info, desc->lprgelemdescParam[p].tdesc));
            entry.tableSize = attr->cbSizeVft;
            map[desc->memid] = entry;
        }
        info->ReleaseFuncDesc(desc);
    }
    info->ReleaseTypeAttr(attr);
    // Nodes of a std::map do not move, so the returned address survives later insertions.
    return &(m_functions[info] = map);
}
