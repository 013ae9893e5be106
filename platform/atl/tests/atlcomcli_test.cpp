/*
 * Checks the COM smart pointers, CComBSTR and CComVariant through what they do to reference
 * counts, lengths and buffers. The pointer tests wrap a stack object and read its count after each
 * step; an inner scope makes the wrappers' destructors run before the last check. The string and
 * variant tests compare addresses as well as contents, to tell a deep copy from a shared buffer.
 */
#include <atlcomcli.h>
#include <gtest/gtest.h>

#include <utility>

namespace {

// A counted object with a second interface, so that ownership and queries are observable.
struct CountedStream : public IUnknown {
    // Starts at 1 for the test's own reference, so balanced wrappers bring the count back to 1.
    LONG refs = 1;
    bool deleted = false;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // Only counts and never deletes, since the instances live on the stack.
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

TEST(CComPtr, CopiesMovesAndReleasesExactlyOnce) {
    CountedStream obj;
    {
        CComPtr<IUnknown> a(&obj);
        EXPECT_EQ(2, obj.refs);
        CComPtr<IUnknown> b = a;
        EXPECT_EQ(3, obj.refs);
        // The move hands over b's reference without an AddRef, so the count stays at 3 and b is
        // left empty.
        CComPtr<IUnknown> c(std::move(b));
        EXPECT_EQ(3, obj.refs);
        EXPECT_TRUE(!b);
        a = a;  // self-assignment keeps the count
        EXPECT_EQ(3, obj.refs);
        c.Release();
        EXPECT_EQ(2, obj.refs);
        // Detach gives the pointer up without a Release and Attach takes it back without an
        // AddRef, so the end of the scope still releases it once.
        IUnknown* raw = a.Detach();
        EXPECT_EQ(2, obj.refs);
        a.Attach(raw);
    }
    EXPECT_EQ(1, obj.refs);
}

TEST(CComQIPtr, QueriesFromAnotherPointer) {
    CountedStream obj;
    {
        CComQIPtr<IUnknown> q(static_cast<IUnknown*>(&obj));
        EXPECT_EQ(static_cast<IUnknown*>(&obj), q.p);
        EXPECT_EQ(2, obj.refs);
        // CountedStream answers only IID_IUnknown, so this query fails, leaves the pointer empty
        // and adds no reference.
        CComQIPtr<IDispatch> none(static_cast<IUnknown*>(&obj));
        EXPECT_TRUE(!none);
    }
    EXPECT_EQ(1, obj.refs);
}

TEST(CComPtr, CoCreatesARealObject) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(NULL)));
    {
        // The pointers live in an inner scope so that the stream is released before
        // CoUninitialize.
        CComPtr<IUnknown> unk;
        // The standard free-threaded marshaler-free memory stream is always there.
        IStream* s = NULL;
        ASSERT_EQ(S_OK, CreateStreamOnHGlobal(NULL, TRUE, &s));
        unk.Attach(s);
        CComQIPtr<IStream> stream(unk.p);
        ASSERT_FALSE(!stream);
        ULONG written = 0;
        EXPECT_EQ(S_OK, stream->Write("abc", 3, &written));
        EXPECT_EQ(3u, written);
        EXPECT_TRUE(stream.IsEqualObject(unk));
    }
    CoUninitialize();
}

TEST(CComBSTR, ConvertsAppendsAndCompares) {
    // Length counts UTF-16 units, not source bytes: the four bytes of the narrow row give 2. A
    // null string compares equal to an empty one.
    struct Row { const char* name; CComBSTR value; const wchar_t* expected; } rows[] = {
        {"wide", CComBSTR(L"abc"), L"abc"},
        {"narrow cp936", CComBSTR("\xd6\xd0\xce\xc4"), L"\x4e2d\x6587"},  // 中文 in GBK
        {"empty narrow", CComBSTR(""), L""},
        {"null", CComBSTR((LPCOLESTR)NULL), L""},
        {"sized", CComBSTR(2, L"xyz"), L"xy"},
    };
    for (auto& r : rows) {
        EXPECT_TRUE(r.value == r.expected) << r.name;
        EXPECT_EQ((unsigned)lstrlenW(r.expected), r.value.Length()) << r.name;
    }
    CComBSTR s(L"ab");
    s += L"cd";
    s.Append('e');
    s.Append(L'\0');  // an embedded NUL is kept: BSTRs carry their length
    EXPECT_EQ(6u, s.Length());
    CComBSTR copy(s);
    EXPECT_TRUE(copy == s);
    EXPECT_NE(copy.m_str, s.m_str);
    EXPECT_TRUE(CComBSTR(L"ab") < CComBSTR(L"abc"));
    // "b" is shorter but sorts after "abc": order goes by content, not length.
    EXPECT_FALSE(CComBSTR(L"b") < CComBSTR(L"abc"));
    CComBSTR upper(L"Mixed");
    upper.ToUpper();
    EXPECT_TRUE(upper == L"MIXED");
    BSTR out = NULL;
    EXPECT_EQ(S_OK, upper.CopyTo(&out));
    EXPECT_STREQ(L"MIXED", out);
    SysFreeString(out);
}

TEST(CComVariant, HoldsValuesAndCopiesDeep) {
    CComVariant text(L"hello");
    EXPECT_EQ(VT_BSTR, text.vt);
    CComVariant copy(text);
    EXPECT_NE(text.bstrVal, copy.bstrVal);
    EXPECT_TRUE(copy == text);
    CComVariant n(42);
    EXPECT_EQ(VT_I4, n.vt);
    EXPECT_EQ(S_OK, n.ChangeType(VT_BSTR));
    EXPECT_STREQ(L"42", n.bstrVal);
    CComVariant b(true);
    EXPECT_EQ(VARIANT_TRUE, b.boolVal);
    VARIANT raw;
    VariantInit(&raw);
    // Detach moves the string into raw without copying it, so raw now owns it and must be cleared.
    EXPECT_EQ(S_OK, text.Detach(&raw));
    EXPECT_EQ(VT_EMPTY, text.vt);
    EXPECT_STREQ(L"hello", raw.bstrVal);
    VariantClear(&raw);
    CountedStream obj;
    {
        CComVariant u(static_cast<IUnknown*>(&obj));
        EXPECT_EQ(2, obj.refs);
    }
    EXPECT_EQ(1, obj.refs);
}

}  // namespace
