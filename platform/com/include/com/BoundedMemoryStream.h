// A read-only IStream over bytes that someone else owns, for handing pictures to GDI+.
// The system's memory stream lets a seek past the end be followed by a read, which copies from
// beyond the block; a picture whose header points past its data then ends the process inside
// the decoder. This stream refuses both: a seek may not leave the data and a read stops at its
// end.
#pragma once
#include <windows.h>
#include <objidl.h>

class BoundedMemoryStream final : public IStream {
public:
    // The bytes must outlive the stream; they are neither copied nor freed. A new stream holds
    // one reference.
    static IStream* Create(const void* bytes, ULONG length);

    STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    STDMETHOD(Read)(void* buffer, ULONG count, ULONG* read) override;
    STDMETHOD(Write)(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    STDMETHOD(SetSize)(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
    STDMETHOD(CopyTo)(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                      ULARGE_INTEGER* written) override;
    STDMETHOD(Commit)(DWORD) override { return S_OK; }
    STDMETHOD(Revert)() override { return S_OK; }
    STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    STDMETHOD(Stat)(STATSTG* stat, DWORD flags) override;
    STDMETHOD(Clone)(IStream** clone) override;

private:
    BoundedMemoryStream(const BYTE* bytes, ULONG length);
    ~BoundedMemoryStream() {}

    LONG m_refCount;
    const BYTE* m_bytes;
    ULONG m_length;
    ULONG m_position;
};
