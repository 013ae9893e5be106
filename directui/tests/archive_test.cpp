/*
 * Runs SkinArchive against zip images built in memory by MakeZip and checks the exact status code
 * of each outcome. Fixture tests open an archive, look items up by name to get an index, read by
 * that index, and leave the closing to the fixture; the error tests open and close their own
 * handles, because there the bytes or the handle are deliberately wrong. The status codes are
 * compared as literal numbers, so a changed code fails here even if its symbolic name is kept. The
 * last test covers the cleaning of item names on its own, without an archive.
 */
#include "SkinArchive.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

namespace {

// The i * 7 term alone would repeat every 256 bytes; adding i / 251 shifts the values, so a read
// from a wrong offset shows up. Byte 0 is 0, while byte 3000 is (21000 + 11) & 0xFF = 19.
Bytes Pattern(size_t size)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<unsigned char>((i * 7 + i / 251) & 0xFF);
    return out;
}

class SkinArchiveTest : public ::testing::Test {
protected:
    // Must return void, since the ASSERT_ macros return from the function they stand in. The zip
    // bytes are kept in a member so that they outlive the handle opened on them.
    void Open(const std::vector<ZipItem>& items)
    {
        m_bytes = MakeZip(items);
        ASSERT_FALSE(m_bytes.empty());
        m_handle = SkinArchive::Open(m_bytes.data(), static_cast<int>(m_bytes.size()), nullptr);
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override
    {
        // Close answers a null handle with an error code, so a test whose Open failed must skip
        // it.
        if (m_handle) {
            EXPECT_EQ(0u, SkinArchive::Close(m_handle));
        }
    }
    Bytes m_bytes;
    SkinArchiveHandle* m_handle = nullptr;
};

TEST_F(SkinArchiveTest, FindsNamesIgnoringCaseOfLettersOnly)
{
    Open({{"config.xml", AsciiBytes("abc"), nullptr, false},
          {"img/Button.png", Pattern(100), nullptr, false}});
    const struct {
        const wchar_t* name;
        bool ignoreCase;
        DWORD code;
        int index;
    } cases[] = {
        {L"config.xml", false, 0, 0},   {L"CONFIG.XML", true, 0, 0},
        {L"CONFIG.XML", false, 0x500, -1}, {L"img/button.png", true, 0, 1},
        {L"img\\button.png", true, 0x500, -1}, {L"missing", true, 0x500, -1},
    };
    for (const auto& c : cases) {
        // Starting at 99 proves that a failed search really writes -1 instead of leaving the
        // variable alone.
        int index = 99;
        SkinArchiveEntry entry;
        EXPECT_EQ(c.code, SkinArchive::FindItem(m_handle, c.name, c.ignoreCase, &index, &entry))
            << c.name;
        EXPECT_EQ(c.index, index) << c.name;
        EXPECT_EQ(c.index, entry.index) << c.name;
    }
    SkinArchiveEntry entry;
    int index;
    ASSERT_EQ(0u, SkinArchive::FindItem(m_handle, L"img/BUTTON.png", true, &index, &entry));
    EXPECT_STREQ(L"img/Button.png", entry.name);
    EXPECT_EQ(100, entry.uncompressedSize);
    // A name of 256 characters must end as a plain "not found", the same 0x500 as any other miss.
    std::wstring longName(256, L'a');
    EXPECT_EQ(0x500u, SkinArchive::FindItem(m_handle, longName.c_str(), true, &index, &entry));
}

TEST_F(SkinArchiveTest, ReadsWholeAndInParts)
{
    Bytes data = Pattern(5000);
    // The first item is deflated and the second stored, so both ways of reading are covered.
    Open({{"a.bin", data, nullptr, false}, {"b.bin", AsciiBytes("hello"), nullptr, true}});
    Bytes out(5000);
    EXPECT_EQ(0u, SkinArchive::ReadItem(m_handle, 0, out.data(), 5000));
    EXPECT_EQ(data, out);

    Bytes part(3000);
    unsigned got = 0;
    // 0x600 says that the buffer was filled but data remains. The archive remembers the position,
    // so the next call delivers bytes 3000 to 4999 and returns 0 with a count of 2000.
    EXPECT_EQ(0x600u, SkinArchive::ReadItem(m_handle, 0, part.data(), 3000, &got));
    EXPECT_EQ(3000u, got);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), data.begin()));
    EXPECT_EQ(0u, SkinArchive::ReadItem(m_handle, 0, part.data(), 3000, &got));
    EXPECT_EQ(2000u, got);
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 2000, data.begin() + 3000));

    char hello[5];
    EXPECT_EQ(0u, SkinArchive::ReadItem(m_handle, 1, hello, 5));
    EXPECT_EQ(0, memcmp(hello, "hello", 5));
    // Reading another item drops the old position: item 0 starts again at its first byte.
    EXPECT_EQ(0u, SkinArchive::ReadItem(m_handle, 0, out.data(), 5000)) << "back to the first";
    // Two items give the valid indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(0x10000u, SkinArchive::ReadItem(m_handle, 2, out.data(), 5000));
    EXPECT_EQ(0x10000u, SkinArchive::ReadItem(m_handle, -1, out.data(), 5000));
}

TEST_F(SkinArchiveTest, EncryptedItemNeedsPassword)
{
    // The archive is opened with a null password, and that succeeds; the refusal comes only when
    // the item is read.
    Open({{"secret.txt", AsciiBytes("top secret text"), "pw", false}});
    char buffer[64];
    EXPECT_EQ(0x1000u, SkinArchive::ReadItem(m_handle, 0, buffer, sizeof buffer));
}

TEST(SkinArchiveErrorsTest, DamagedDataIsReported)
{
    Bytes data = Pattern(4000);
    // The name "a.bin" ends at offset 30 + 5 = 35, so changing bytes from 40 on leaves the local
    // header intact and Open still succeeds.
    Bytes zip = MakeZip({{"a.bin", data, nullptr, false}});
    // The deflate stream starts after the 30-byte local header and the name.
    for (size_t i = 40; i < 80 && i < zip.size(); ++i)
        zip[i] ^= 0x5A;
    SkinArchiveHandle* handle = SkinArchive::Open(zip.data(), static_cast<int>(zip.size()), nullptr);
    ASSERT_NE(nullptr, handle);
    Bytes out(4000);
    EXPECT_EQ(0x5000000u, SkinArchive::ReadItem(handle, 0, out.data(), 4000));
    SkinArchive::Close(handle);

    Bytes stored = MakeZip({{"s.bin", data, nullptr, true}});
    // Offset 100 is byte 65 of the item's data, as header and name take 35 bytes.
    stored[100] ^= 0xFF;  // stored data: only the checksum can tell
    handle = SkinArchive::Open(stored.data(), static_cast<int>(stored.size()), nullptr);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(0x5000000u, SkinArchive::ReadItem(handle, 0, out.data(), 4000));
    SkinArchive::Close(handle);
}

TEST(SkinArchiveErrorsTest, BadHandlesAndNonZips)
{
    Bytes junk = AsciiBytes("this is not a zip archive at all, just some text");
    EXPECT_EQ(nullptr, SkinArchive::Open(junk.data(), static_cast<int>(junk.size()), nullptr));
    EXPECT_EQ(nullptr, SkinArchive::Open(nullptr, 10, nullptr));
    EXPECT_EQ(0x10000u, SkinArchive::FindItem(nullptr, L"a", true, nullptr, nullptr));
    EXPECT_EQ(0x10000u, SkinArchive::Close(nullptr));
    // A handle whose first field is 2 gets 0x80000, which keeps a handle of the wrong kind apart
    // from a null one, 0x10000. The null output pointers show that the handle is judged before any
    // result is written.
    SkinArchiveHandle other = {2, nullptr};
    char b;
    EXPECT_EQ(0x80000u, SkinArchive::FindItem(&other, L"a", true, nullptr, nullptr));
    EXPECT_EQ(0x80000u, SkinArchive::ReadItem(&other, 0, &b, 1));
    EXPECT_EQ(0x80000u, SkinArchive::Close(&other));
}

TEST(SkinArchiveNamesTest, UnsafePartsAreStripped)
{
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"C:\\skin\\a.png", L"skin\\a.png"},
        {L"//a/b.png", L"a/b.png"},
        {L"a/../b.png", L"a/b.png"},
        {L"a\\..\\b.png", L"a\\b.png"},
        {L"plain.png", L"plain.png"},
    };
    for (const auto& c : cases) {
        // The cleaning works in place, so each literal is first copied to a writable buffer.
        wchar_t name[260];
        lstrcpyW(name, c.in);
        SanitizeArchiveName(name);
        EXPECT_STREQ(c.out, name) << c.in;
    }
}

}  // namespace
