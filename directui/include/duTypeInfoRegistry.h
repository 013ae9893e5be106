// Process-wide map from class name to the type information of the program's type library.
// Without a type library (the shipped program) it stays empty and objects answer no members.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <map>
#include <string>
#include <vector>

struct DispFunctionEntry {
    int paramCount;
    int vtableOffset;
    VARTYPE resultType;
    std::vector<VARTYPE> paramTypes;  // declared types, aliases resolved
    int tableSize;                    // bytes of the described table of operations
};
typedef std::map<DISPID, DispFunctionEntry> DispFunctionMap;

class duTypeInfoRegistry {
public:
    static duTypeInfoRegistry* Instance();  // null until InitDirectUI
    static void Create();

    void Load(HINSTANCE module);
    ITypeInfo* FindTypeInfo(LPCWSTR className) const;
    const DispFunctionMap* GetFunctionMap(ITypeInfo* info);

private:
    std::map<std::wstring, ITypeInfo*> m_names;
    std::map<ITypeInfo*, DispFunctionMap> m_functions;
};
