/*
 * Lets automation clients call an object's methods by name through IDispatch. GetIDsOfNames
 * resolves a name with the attached type information; Invoke finds the entry for the id in the
 * registry's map, turns the arguments into stack words and calls the vtable slot directly.
 * AttachTypeInfo has to run first, since without type information both fail. The code relies on
 * 32-bit x86: pointers fit in a DWORD and a slot takes 4 bytes. Lifetime is governed by Destroy,
 * not by the reference count.
 */
#include "duObject.h"
#include "duDebug.h"
#include "duStdCall.h"
#include "duTypeInfoRegistry.h"
#include <vector>

extern "C" const IID IID_IduObject = {
    0x6F76069F, 0x2BD3, 0x4653, {0xBF, 0x40, 0x45, 0x1A, 0x24, 0x61, 0xD0, 0xB0}};

namespace {

const int kMaxInvokeArgs = 15;
const int kFirstOwnSlot = 7;  // after the seven of IDispatch

bool IsIntegerType(VARTYPE vt)
{
    switch (vt) {
    case VT_I1: case VT_I2: case VT_I4: case VT_INT: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_UINT: case VT_HRESULT: case VT_ERROR:
        return true;
    default:
        return false;
    }
}

// Both stand for a null pointer where a text or object is expected.
bool IsEmptyValue(const VARIANT& v) { return v.vt == VT_EMPTY || v.vt == VT_NULL; }

// Appends one argument as the declared type wants it on the stack. Pointers come only from
// texts and objects: a number is never taken as an address.
bool PushArgument(const VARIANT& given, VARTYPE declared, std::vector<DWORD>* words)
{
    VARIANT v;
    VariantInit(&v);
    bool ok = true;
    switch (declared) {
    case VT_R4:
        if ((ok = SUCCEEDED(VariantChangeType(&v, const_cast<VARIANT*>(&given), 0, VT_R4)))) {
            // The bits are copied as they are; a cast would turn 1.5 into the integer 1.
            DWORD bits;
            memcpy(&bits, &v.fltVal, sizeof bits);
            words->push_back(bits);
        }
        break;
    case VT_R8:
        if ((ok = SUCCEEDED(VariantChangeType(&v, const_cast<VARIANT*>(&given), 0, VT_R8)))) {
            // A double takes two words, low half first, so the list can be longer than the
            // argument count.
            DWORD halves[2];
            memcpy(halves, &v.dblVal, sizeof halves);
            words->push_back(halves[0]);
            words->push_back(halves[1]);
        }
        break;
    case VT_BOOL:
        // VARIANT_TRUE is -1, but the callee gets 1.
        if ((ok = SUCCEEDED(VariantChangeType(&v, const_cast<VARIANT*>(&given), 0, VT_BOOL))))
            words->push_back(v.boolVal ? 1 : 0);
        break;
    case VT_LPWSTR:
    case VT_BSTR:
        // The text is passed without a copy, which works because the caller's argument outlives
        // the call.
        ok = given.vt == VT_BSTR || IsEmptyValue(given);
        if (ok)
            words->push_back(given.vt == VT_BSTR ? reinterpret_cast<DWORD>(given.bstrVal) : 0);
        break;
    case VT_PTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
        ok = given.vt == VT_DISPATCH || given.vt == VT_UNKNOWN || IsEmptyValue(given);
        if (ok)
            words->push_back(IsEmptyValue(given) ? 0 : reinterpret_cast<DWORD>(given.punkVal));
        break;
    default:
        ok = IsIntegerType(declared);
        if (ok) {
            // Unsigned types convert as unsigned, as 3000000000 would overflow VT_I4. Both results
            // occupy the same union bytes, so lVal reads either.
            VARTYPE as = (declared == VT_UI4 || declared == VT_UINT) ? VT_UI4 : VT_I4;
            if ((ok = SUCCEEDED(VariantChangeType(&v, const_cast<VARIANT*>(&given), 0, as))))
                words->push_back(static_cast<DWORD>(v.lVal));
        }
        break;
    }
    VariantClear(&v);
    return ok;
}

void FillResult(VARIANT* result, VARTYPE declared, const duCallResult& answer)
{
    VariantInit(result);
    DWORD value = answer.integer;
    switch (declared) {
    case VT_EMPTY:
    case VT_VOID:
        break;
    case VT_BOOL:
        result->vt = VT_BOOL;
        result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_R4:
        result->vt = VT_R4;
        result->fltVal = static_cast<float>(answer.floating);
        break;
    case VT_R8:
        result->vt = VT_R8;
        result->dblVal = answer.floating;
        break;
    case VT_PTR:
        result->vt = VT_DISPATCH;
        result->pdispVal = reinterpret_cast<IDispatch*>(value);
        break;
    case VT_LPWSTR:
        // The text is copied into a BSTR that the caller frees. A null answer stays
        // distinguishable from an empty text.
        if (value) {
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(reinterpret_cast<LPCWSTR>(value));
        } else {
            result->vt = VT_LPWSTR;
            result->byref = nullptr;
        }
        break;
    default:
        result->vt = declared;
        result->lVal = static_cast<LONG>(value);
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
    // The object also answers to the interface id that its own type information describes.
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
    // The caller gets a reference of its own to release.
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
                              EXCEPINFO*, UINT* argError)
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
    // The count must match exactly; there are no optional arguments.
    if (given != entry.paramCount || entry.paramCount > kMaxInvokeArgs)
        return DISP_E_BADPARAMCOUNT;
    // Only slots of the described table, after IDispatch's own, are ever called.
    int slot = entry.vtableOffset / 4;
    // The offset must be a multiple of 4, from 28 upwards, with the whole slot inside the table.
    // With tableSize 40 that leaves 28, 32 and 36.
    if (entry.vtableOffset % 4 || slot < kFirstOwnSlot || entry.vtableOffset + 4 > entry.tableSize)
        return DISP_E_MEMBERNOTFOUND;
    std::vector<DWORD> words;
    for (int i = 0; i < given; ++i) {
        // DISPPARAMS holds arguments last first. With three given, i 0 reads rgvarg[2], and
        // argError reports that same index.
        if (!PushArgument(params->rgvarg[given - 1 - i], entry.paramTypes[i], &words)) {
            if (argError)
                *argError = given - 1 - i;
            return DISP_E_TYPEMISMATCH;
        }
    }
    void** vtable = *reinterpret_cast<void***>(this);
    // A floating result comes back in an FPU register instead of EAX, so the call helper has to
    // know which to read.
    bool floating = entry.resultType == VT_R4 || entry.resultType == VT_R8;
    duCallResult answer = CallStdMethod(vtable[slot], this, words.data(),
                                        static_cast<int>(words.size()), floating);
    // The method has already run at this point; only its result is withheld.
    if (!answer.stackKept) {
        DebugTrace(L"Invoke: operation %d did not keep the calling convention\n", id);
        return E_UNEXPECTED;
    }
    if (result)
        FillResult(result, entry.resultType, answer);
    return S_OK;
}

void STDMETHODCALLTYPE duObject::Destroy() { delete this; }

LPCWSTR STDMETHODCALLTYPE duObject::GetPluginClass() { return L"duObject"; }

// The class name comes from a virtual call, so this must run after construction; inside the base
// constructor it would yield duObject.
void AttachTypeInfo(duObject* object)
{
    duTypeInfoRegistry* registry = duTypeInfoRegistry::Instance();
    if (object && registry)
        object->SetTypeInfo(registry->FindTypeInfo(object->GetPluginClass()));
}
