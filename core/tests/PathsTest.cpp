// The download folder and "Setting.ini" under the user's application-data folder. The file is
// shared by every program of the prefix, so this test runs alone and puts it back.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <string>
#include "CatalogueTestSupport.h"
#include "GlobalData.h"
#include "ModulePaths.h"

namespace {

// Checks the folder getters and the folder setter of CGlobalData against the real file system.
// Before each test the fixture sets the user's settings file aside, empties the two folder fields
// and selects the normal run mode; afterwards it restores the file and resets the fields again.
// This matters because a folder once found or set stays in m_strDownloadPath of the shared object
// and affects later calls.
class CorePaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = CGlobalData::Instance();
        settings = AppDataFolder() + "Tessaro\\Setting.ini";
        saved = ReadFileBytes(settings);
        // Kept apart from the contents so that an empty file is put back as an empty file and a
        // missing one stays missing. Both lines must come before the deletion.
        hadSettings = GetFileAttributesA(settings) != INVALID_FILE_ATTRIBUTES;
        DeleteFileA(settings);
        data->m_strDownloadPath.Empty();
        data->m_strDiskFolder.Empty();
        data->SetTessaroType(TESSARO_TYPE_THIS_PC);
    }
    void TearDown() override
    {
        DeleteFileA(settings);
        if (hadSettings) {
            // Binary mode writes the saved bytes back without turning line ends into other ones.
            FILE* file = fopen(settings, "wb");
            fwrite(saved.data(), 1, saved.size(), file);
            fclose(file);
        }
        data->m_strDownloadPath.Empty();
        data->m_strDiskFolder.Empty();
        data->SetTessaroType(TESSARO_TYPE_THIS_PC);
    }
    bool SettingsExist() { return GetFileAttributesA(settings) != INVALID_FILE_ATTRIBUTES; }
    static bool FolderExists(const CString& folder)
    {
        DWORD attributes = GetFileAttributesA(folder);
        // INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone would make a
        // missing path look like a folder.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    CGlobalData* data = nullptr;
    CString settings;
    std::string saved;
    bool hadSettings = false;
};

TEST_F(CorePaths, DefaultFolderWithoutSettingsWritesTheFileOnlyWhenAsked)
{
    CString expected = AppDataFolder() + "InstallDriver\\";
    EXPECT_STREQ(data->GetOptimDirectory(), expected);
    EXPECT_STREQ(data->GetDownloadPathLocation(0), expected);
    EXPECT_FALSE(SettingsExist());
    EXPECT_TRUE(FolderExists(expected));

    // Emptied so that the next call has to work out the folder again instead of using the one
    // already stored. Only the argument 1 then makes it write the file.
    data->m_strDownloadPath.Empty();
    EXPECT_STREQ(data->GetDownloadPathLocation(1), expected);
    EXPECT_EQ(ReadFileBytes(settings), "[Path]\r\nDriverPath=" + std::string(expected) + "\r\n");
}

TEST_F(CorePaths, StoredFolderGainsItsBackslashFromTheSecondCallOn)
{
    // The path is stored without a final backslash. The first call gives it back as written, and
    // the second call adds the backslash and keeps it in the field as well.
    FILE* file = fopen(settings, "wb");
    fputs("[Path]\r\nDriverPath=C:\\Drivers\\下载\r\n", file);
    fclose(file);
    EXPECT_STREQ(data->GetDownloadPathLocation(1), "C:\\Drivers\\下载");
    EXPECT_STREQ(data->GetDownloadPathLocation(1), "C:\\Drivers\\下载\\");
    EXPECT_STREQ(data->m_strDownloadPath, "C:\\Drivers\\下载\\");
}

TEST_F(CorePaths, SettingTheFolderWritesSettingsExceptOffline)
{
    char temp[MAX_PATH] = {0};
    GetTempPathA(MAX_PATH, temp);
    CString folder = CString(temp) + "CoreTest 下载";
    // Removes an empty folder left by an interrupted run, which would otherwise fail the check
    // that offline mode creates none.
    RemoveDirectoryA(folder);

    data->SetTessaroType(TESSARO_TYPE_OFFLINE);
    // In offline mode only the field changes: neither the folder nor the settings file is made.
    data->SetDownloadPathLocation(0, folder);
    EXPECT_FALSE(SettingsExist());
    EXPECT_FALSE(FolderExists(folder));
    EXPECT_STREQ(data->m_strDownloadPath, folder);

    data->SetTessaroType(TESSARO_TYPE_THIS_PC);
    data->SetDownloadPathLocation(0, folder);
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_EQ(ReadFileBytes(settings), "[Path]\r\nDriverPath=" + std::string(folder) + "\r\n");
    // The setter has already filled the field, so even the first call returns the backslash here,
    // while the file keeps the path without one.
    EXPECT_STREQ(data->GetDownloadPathLocation(0), folder + "\\");

    EXPECT_STREQ(data->GetDriverDirectory(), folder + "\\") << "no catalogue folder yet";
    data->m_strDiskFolder = "1234";
    EXPECT_STREQ(data->GetDriverDirectory(), folder + "\\1234\\");
    EXPECT_TRUE(FolderExists(folder + "\\1234"));
    // The install path leaves out the catalogue folder even while m_strDiskFolder is set.
    EXPECT_STREQ(data->GetInstallFilePath(), folder + "\\");
    // RemoveDirectoryA only removes empty folders, so the inner one has to go first.
    RemoveDirectoryA(folder + "\\1234");
    RemoveDirectoryA(folder);
}

TEST_F(CorePaths, CacheFolderBesideTheProgram)
{
    CString cache = data->GetCacheFilePath();
    EXPECT_STREQ(cache, ProgramFolder() + "cache\\");
    EXPECT_TRUE(FolderExists(cache));
}

// In a double-byte ANSI code page such as 936, the bytes 0xB5 0x5C form one character. A check of
// the last byte alone would take its 0x5C for a backslash and add none, so the check has to go by
// characters.
TEST(CoreFolderText, BackslashIsAddedOnlyWhenMissing)
{
    EXPECT_STREQ(WithBackslash("C:\\a"), "C:\\a\\");
    EXPECT_STREQ(WithBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_STREQ(WithBackslash("C:\\\xB5\x5C"), "C:\\\xB5\x5C\\") << "a trail byte 0x5C is not a backslash";
}

}  // namespace
