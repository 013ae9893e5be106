/*
 * Serves reads, seeks and copies from a borrowed block through one cursor, m_position, which stays
 * between 0 and m_length. Seek is the only place where a caller's offset reaches the cursor, and
 * it checks the range first. Read and CopyTo then advance by at most what is left, so m_length -
 * m_position cannot wrap below zero. Clone puts a second cursor on the same block, so the block
 * must outlive the clones as well.
 */
#include "com/BoundedMemoryStream.h"

#include <string.h>

#include <new>

IStream* BoundedMemoryStream::Create(const void* bytes, ULONG length)
{
    // Null with length 0 is accepted and gives an empty stream.
    if (!bytes && length)
        return NULL;
    return new (std::nothrow) BoundedMemoryStream(static_cast<const BYTE*>(bytes), length);
}

BoundedMemoryStream::BoundedMemoryStream(const BYTE* bytes, ULONG length)
    : m_refCount(1), m_bytes(bytes), m_length(length), m_position(0)
{
}

STDMETHODIMP BoundedMemoryStream::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = NULL;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IStream) &&
        !IsEqualIID(riid, IID_ISequentialStream))
        return E_NOINTERFACE;
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) BoundedMemoryStream::AddRef() { return InterlockedIncrement(&m_refCount); }

STDMETHODIMP_(ULONG) BoundedMemoryStream::Release()
{
    // The new count is kept in a local because the member is gone once the object has been
    // deleted.
    LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0)
        delete this;
    return count;
}

STDMETHODIMP BoundedMemoryStream::Read(void* buffer, ULONG count, ULONG* read)
{
    if (read)
        *read = 0;
    if (!buffer && count)
        return STG_E_INVALIDPOINTER;
    ULONG left = m_length - m_position;  // the position never passes the end
    ULONG n = count < left ? count : left;
    if (n)
        memcpy(buffer, m_bytes + m_position, n);
    m_position += n;
    if (read)
        *read = n;
    // A short read is a success code, not an error: at position 7 of 10 bytes, a request for 8
    // copies 3 and returns S_FALSE.
    return n == count ? S_OK : S_FALSE;
}

STDMETHODIMP BoundedMemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position)
{
    LONGLONG base;
    switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = m_position; break;
    case STREAM_SEEK_END: base = m_length; break;
    default: return STG_E_INVALIDFUNCTION;
    }
    // Offsets come from the picture's own header; anything outside the data is refused and
    // the position stays where it was.
    if (move.QuadPart < -base || move.QuadPart > (LONGLONG)m_length - base)
        return STG_E_INVALIDFUNCTION;
    // The range check compares the move alone, so a huge move cannot overflow the sum. With 10
    // bytes and STREAM_SEEK_END, moves from -10 to 0 pass, and the sum fits a ULONG.
    m_position = (ULONG)(base + move.QuadPart);
    if (position)
        position->QuadPart = m_position;
    return S_OK;
}

STDMETHODIMP BoundedMemoryStream::CopyTo(IStream* target, ULARGE_INTEGER count,
                                         ULARGE_INTEGER* read, ULARGE_INTEGER* written)
{
    if (read)
        read->QuadPart = 0;
    if (written)
        written->QuadPart = 0;
    if (!target)
        return STG_E_INVALIDPOINTER;
    ULONG left = m_length - m_position;
    // Compared in 64 bits before narrowing; a count of 0x100000001 would otherwise shrink to 1
    // instead of meaning all that is left.
    ULONG n = count.QuadPart < left ? (ULONG)count.QuadPart : left;
    ULONG done = 0;
    HRESULT hr = n ? target->Write(m_bytes + m_position, n, &done) : S_OK;
    m_position += n;
    if (read)
        read->QuadPart = n;
    if (written)
        written->QuadPart = done;
    return hr;
}

STDMETHODIMP BoundedMemoryStream::Stat(STATSTG* stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    // Zeroing also leaves pwcsName NULL, so the caller has no name to free whatever flags it
    // passed.
    memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = m_length;
    stat->grfMode = STGM_READ;
    return S_OK;
}

STDMETHODIMP BoundedMemoryStream::Clone(IStream** clone)
{
    if (!clone)
        return STG_E_INVALIDPOINTER;
    BoundedMemoryStream* copy = new (std::nothrow) BoundedMemoryStream(m_bytes, m_length);
    *clone = copy;
    if (!copy)
        return E_OUTOFMEMORY;
    // The constructor starts at 0, but a clone must begin where the original stands; afterwards
    // the two move independently.
    copy->m_position = m_position;
    return S_OK;
}
