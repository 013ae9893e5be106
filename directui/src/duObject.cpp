#include "duObject.h"
#include "duTypeInfoRegistry.h"

extern "C" const IID IID_IduObject = {
    0x6F76069F, 0x2BD3, 0x4653, {0xBF, 0x40, 0x45, 0x1A, 0x24, 0x61, 0xD0, 0xB0}};

namespace {

const int kMaxInvokeArgs = 15;

typedef DWORD(STDMETHODCALLTYPE* Slot0)(void*);

// Calls a stdcall slot with up to 15 32-bit arguments; the callee pops them.
DWORD CallSlot(void* object, void* fn, const DWORD* a, int n)
{
    typedef DWORD D;
    switch (n) {
    case 0: return ((D(STDMETHODCALLTYPE*)(void*))fn)(object);
    case 1: return ((D(STDMETHODCALLTYPE*)(void*, D))fn)(object, a[0]);
    case 2: return ((D(STDMETHODCALLTYPE*)(void*, D, D))fn)(object, a[0], a[1]);
    case 3: return ((D(STDMETHODCALLTYPE*)(void*, D, D, D))fn)(object, a[0], a[1], a[2]);
    case 4: return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D))fn)(object, a[0], a[1], a[2], a[3]);
    case 5:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D))fn)(object, a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D))fn)(object, a[0], a[1], a[2], a[3],
                                                                     a[4], a[5]);
    case 7:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D))fn)(object, a[0], a[1], a[2], a[3],
                                                                        a[4], a[5], a[6]);
    case 8:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    case 9:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    case 10:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
    case 11:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10]);
    case 12:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11]);
    case 13:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
            a[12]);
    case 14:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
            a[12], a[13]);
    default:
        return ((D(STDMETHODCALLTYPE*)(void*, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D))fn)(
            object, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11],
            a[12], a[13], a[14]);
    }
}

DWORD ArgumentValue(const VARIANT& v)
{
    if (v.vt == VT_R8) {
        float f = static_cast<float>(v.dblVal);
        DWORD bits;
        memcpy(&bits, &f, sizeof bits);
        return bits;
    }
    if (v.vt == VT_BOOL)
        return v.boolVal ? 1 : 0;
    return static_cast<DWORD>(v.lVal);
}

void FillResult(VARIANT* result, VARTYPE declared, DWORD answer)
{
    VariantInit(result);
    switch (declared) {
    case VT_EMPTY:
        break;
    case VT_BOOL:
        result->vt = VT_BOOL;
        result->boolVal = answer ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_PTR:
        result->vt = VT_DISPATCH;
        result->pdispVal = reinterpret_cast<IDispatch*>(answer);
        break;
    case VT_LPWSTR:
        if (answer) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(reinterpret_cast<LPCWSTR>(answer));
        } else {
            result->vt = VT_LPWSTR;
            result->byref = nullptr;
        }
        break;
    default:
        result->vt = declared;
        result->lVal = static_cast<LONG>(answer);
        break;
    }
}

}  // namespace

duObject::duObject() : m_typeInfo(nullptr), m_refCount(1) {}

duObject::~duObject() {}

STDMETHODIMP duObject::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    bool match = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
                 IsEqualIID(riid, IID_IduObject);
    if (!match && m_typeInfo) {
        TYPEATTR* attr = nullptr;
        if (SUCCEEDED(m_typeInfo->GetTypeAttr(&attr)) && attr) {
            match = IsEqualIID(riid, attr->guid) != 0;
            m_typeInfo->ReleaseTypeAttr(attr);
        }
    }
    if (!match)
        return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) duObject::AddRef() { return ++m_refCount; }

// Objects die only through Destroy and their owners, whatever the count says.
STDMETHODIMP_(ULONG) duObject::Release() { return --m_refCount; }

STDMETHODIMP duObject::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_INVALIDARG;
    *count = 1;
    return S_OK;
}

STDMETHODIMP duObject::GetTypeInfo(UINT index, LCID, ITypeInfo** info)
{
    if (!info)
        return E_INVALIDARG;
    *info = nullptr;
    if (index != 0)
        return DISP_E_BADINDEX;
    if (!m_typeInfo)
        return E_NOTIMPL;
    m_typeInfo->AddRef();
    *info = m_typeInfo;
    return S_OK;
}

STDMETHODIMP duObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (!m_typeInfo)
        return DISP_E_UNKNOWNNAME;
    return DispGetIDsOfNames(m_typeInfo, names, count, ids);
}

STDMETHODIMP duObject::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO*, UINT*)
{
    duTypeInfoRegistry* registry = duTypeInfoRegistry::Instance();
    if (!m_typeInfo || !registry)
        return DISP_E_MEMBERNOTFOUND;
    const DispFunctionMap* map = registry->GetFunctionMap(m_typeInfo);
    if (!map)
        return DISP_E_MEMBERNOTFOUND;
    DispFunctionMap::const_iterator it = map->find(id);
    if (it == map->end())
        return DISP_E_MEMBERNOTFOUND;
    const DispFunctionEntry& entry = it->second;
    int given = params ? static_cast<int>(params->cArgs) : 0;
    if (given != entry.paramCount || entry.paramCount > kMaxInvokeArgs)
        return DISP_E_BADPARAMCOUNT;
    DWORD args[kMaxInvokeArgs] = {};
    for (int i = 0; i < given; ++i)
        args[i] = ArgumentValue(params->rgvarg[given - 1 - i]);
    void** vtable = *reinterpret_cast<void***>(this);
    DWORD answer = CallSlot(this, vtable[entry.vtableOffset / 4], args, given);
    if (result)
        FillResult(result, entry.resultType, answer);
    return S_OK;
}

void STDMETHODCALLTYPE duObject::Destroy() { delete this; }

LPCWSTR STDMETHODCALLTYPE duObject::GetPluginClass() { return L"duObject"; }

void AttachTypeInfo(duObject* object)
{
    duTypeInfoRegistry* registry = duTypeInfoRegistry::Instance();
    if (object && registry)
        object->SetTypeInfo(registry->FindTypeInfo(object->GetPluginClass()));
}
