// Root of every DirectUI object: an IDispatch over type information looked up by class name.
// Objects are owned and freed through Destroy; reference counts only count.
#pragma once
#include <windows.h>
#include <oaidl.h>

// {6F76069F-2BD3-4653-BF40-451A2461D0B0}
extern "C" const IID IID_IduObject;

class duObject : public IDispatch {
public:
    duObject();

    // IUnknown / IDispatch, in their fixed slot order.
    STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT index, LCID locale, ITypeInfo** info) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                             DISPID* ids) override;
    STDMETHOD(Invoke)(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* argError) override;

    // The library's own slots follow the seven of IDispatch. There is no virtual destructor:
    // it would put two slots of another calling convention here, so each class's Destroy
    // deletes the object as its own class.
    virtual void STDMETHODCALLTYPE Destroy();
    virtual LPCWSTR STDMETHODCALLTYPE GetPluginClass();

    void SetTypeInfo(ITypeInfo* info) { m_typeInfo = info; }
    ITypeInfo* GetTypeInfoPtr() const { return m_typeInfo; }
    LONG GetRefCount() const { return m_refCount; }

protected:
    ~duObject();

    ITypeInfo* m_typeInfo;  // not owned: the registry keeps it for the process
    LONG m_refCount;
};

// Sets the object's type information from the registry by its class name.
void AttachTypeInfo(duObject* object);
