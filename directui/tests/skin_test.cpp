/*
 * Packs a small skin into a zip in memory, opens it with a window manager and checks the images,
 * fonts, styles, window templates and raw files that come out, then covers broken skins and
 * switching skins. The fixture rebuilds the archive in m_zip before each test; tests that need a
 * skin on disk write it under the temp directory and delete it again. Font weight depends on
 * g_hasFace, read through a process-wide probe, so the flag is set before a manager is created and
 * put back in TearDown.
 */
#include "DirectUI.h"
#include "TestSupport.h"
#include "duAttributes.h"
#include "duFont.h"
#include "duImage.h"
#include "duResManager.h"
#include "duStyleGroup.h"
#include "duWindowManager.h"
#include <gtest/gtest.h>

namespace {

// Near-misses are planted on purpose: "Theme" stands before "theme" and "Setup_window" before
// "setup_window", so a lookup that ignored case would pick the wrong element. Inside the style,
// "Image" with a capital must still count, because the normal state is expected to draw. The style
// also comes before the image and font it names, so loading cannot simply follow document order.
const wchar_t kConfig[] =
    L"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n"
    L"<directui>\r\n"
    L" <Theme><dsfont><font name=\"wrong\"/></dsfont></Theme>\r\n"
    L" <theme>\r\n"
    L"  <dsstyle>\r\n"
    L"   <style name=\"button_style\">\r\n"
    L"    <Image state=\"normal\" picfile=\"button_back\" paintmode=\"normal\" selectleft=\"0\" "
    L"selectwidth=\"4\" selectheight=\"2\"/>\r\n"
    L"    <image state=\"over\" picfile=\"button_back\" paintmode=\"normal\" selectleft=\"4\" "
    L"selectwidth=\"4\" selectheight=\"2\"/>\r\n"
    L"    <text state=\"all\" font=\"default_12\" halign=\"center\" valign=\"center\"/>\r\n"
    L"   </style>\r\n"
    L"  </dsstyle>\r\n"
    L"  <dsimage><image name=\"button_back\" value=\"img\\Button.PNG\"/>"
    L"<image name=\"missing\" value=\"nothing.png\"/></dsimage>\r\n"
    L"  <dsfont><font name=\"default_12\" height=\"12\" weight=\"700\" "
    L"fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\"/></dsfont>\r\n"
    L" </theme>\r\n"
    L" <ducontrol>\r\n"
    L"  <duwindow name=\"Setup_window\" width=\"10\"/>\r\n"
    L"  <duwindow name=\"setup_window\" width=\"637\" height=\"454\"/>\r\n"
    L" </ducontrol>\r\n"
    L"</directui>\r\n";

// Two 4x2 halves: red on the left (normal), green on the right (over).
Bytes ButtonPicture()
{
    // Pixels go row by row, written as RRGGBBAA: 0xFF0000FF is opaque red here, while
    // Surface::Pixel gives the same red as 0xFFFF0000.
    std::vector<unsigned> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            rgba.push_back(x < 4 ? 0xFF0000FF : 0x00FF00FF);
    return MakePng(8, 2, rgba);
}

// The answer ProbeFace gives for whatever face is asked about, so the expected weights do not
// depend on the fonts installed on the machine.
bool g_hasFace = true;
bool ProbeFace(LPCWSTR) { return g_hasFace; }

class SkinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        duWindowManager::SetFaceProbe(ProbeFace);
        // The entry is stored as "img/button.png" but the config asks for "img\Button.PNG", so
        // loading the picture also tests how names are matched.
        m_zip = MakeZip({{"config.xml", Utf16File(kConfig), nullptr, false},
                         {"img/button.png", ButtonPicture(), nullptr, false}});
    }
    void TearDown() override
    {
        // The probe and the flag outlive the fixture object, so both are reset here or the next
        // test would inherit them.
        duWindowManager::SetFaceProbe(nullptr);
        g_hasFace = true;
    }
    Bytes m_zip;
};

TEST_F(SkinTest, FromArchiveToStyleDrawnIntoDib)
{
    duWindowManager* manager = CreateWindowManager(m_zip.data(), static_cast<int>(m_zip.size()));
    ASSERT_NE(nullptr, manager);
    EXPECT_STREQ(L"Memory\\", manager->GetSkinPath());
    duResManager* res = manager->GetResManager();
    ASSERT_NE(nullptr, res);
    EXPECT_EQ(nullptr, res->GetResObj(L"wrong", DU_RES_FONT)) << "\"Theme\" is not the theme";
    // The cast is unchecked: the DU_RES_ constant passed in has to match the class cast to.
    duImage* back = static_cast<duImage*>(res->GetResObj(L"button_back", DU_RES_IMAGE));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(8, back->GetWidth()) << "found with a backslash and in another case";
    duImage* missing = static_cast<duImage*>(res->GetResObj(L"missing", DU_RES_IMAGE));
    ASSERT_NE(nullptr, missing) << "registered even without pixels";
    EXPECT_EQ(nullptr, missing->GetHBitmap());
    duFont* font = static_cast<duFont*>(res->GetResObj(L"default_12", DU_RES_FONT));
    ASSERT_NE(nullptr, font) << "fonts declared after styles load first";
    // The 700 from the config survives because the probe reports the face as present.
    EXPECT_EQ(700, font->GetWeight());

    duStyleGroup* style = static_cast<duStyleGroup*>(res->GetResObj(L"button_style", DU_RES_STYLE));
    ASSERT_NE(nullptr, style);
    // The surface is exactly as large as one half of the picture, so the selected part is drawn
    // without scaling.
    Surface s(4, 2);
    RECT r = {0, 0, 4, 2};
    style->Draw(s.dc(), &r, DU_STATE_NORMAL, nullptr, 255);
    // The last column tells the halves apart: if all 8 columns were squeezed into 4, x = 3 would
    // be green.
    EXPECT_EQ(0xFFFF0000u, s.Pixel(3, 1));
    style->Draw(s.dc(), &r, DU_STATE_OVER, nullptr, 255);
    // Drawn over the red result on the same surface; the first column would be red if
    // selectleft="4" were ignored.
    EXPECT_EQ(0xFF00FF00u, s.Pixel(0, 0));

    // The decoy "Setup_window" comes first with width 10, so reading 637 shows that it was passed
    // over.
    TiXmlElement* window = manager->FindWindowTemplate(L"setup_window");
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(637, ReadIntAttribute(window, L"width")) << "template names match exactly";
    EXPECT_EQ(nullptr, manager->FindWindowTemplate(L"SETUP_WINDOW"));
    EXPECT_EQ(0, manager->GetWindowCount());
    EXPECT_EQ(nullptr, manager->GetWindowByIndex(0));
    EXPECT_EQ(0, manager->CallFunction(L"anything", 0, nullptr)) << "no script";
    manager->Destroy();
}

TEST_F(SkinTest, FontFallsBackToNormalWeightWithoutPreferredFace)
{
    // Set before the manager exists, so the probe already says no when the skin's font is loaded.
    g_hasFace = false;
    duWindowManager* manager = CreateWindowManager(m_zip.data(), static_cast<int>(m_zip.size()));
    duFont* font =
        static_cast<duFont*>(manager->GetResManager()->GetResObj(L"default_12", DU_RES_FONT));
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(400, font->GetWeight());
    manager->Destroy();
}

TEST_F(SkinTest, BrokenSkinsAttachNothing)
{
    Bytes junk = AsciiBytes("definitely not a zip archive, only plain text here");
    duWindowManager* manager = CreateWindowManager(junk.data(), static_cast<int>(junk.size()));
    ASSERT_NE(nullptr, manager) << "the manager is answered all the same";
    EXPECT_EQ(nullptr, manager->GetResManager());
    EXPECT_EQ(nullptr, manager->FindWindowTemplate(L"setup_window"));
    // The desktop window is a valid handle, so the 0 comes from the skin that failed to load and
    // not from a bad window.
    EXPECT_EQ(0, AttachWindow(manager, GetDesktopWindow(), L"setup_window"));
    manager->Destroy();

    Bytes noTheme = MakeZip({{"config.xml", Utf16File(L"<directui><ducontrol/></directui>"),
                              nullptr, false}});
    // Created directly because the return value of OpenSkinFromMemory is under test, and
    // CreateWindowManager hands back only the manager.
    duWindowManager* bare = new duWindowManager;
    EXPECT_EQ(0, bare->OpenSkinFromMemory(noTheme.data(), static_cast<int>(noTheme.size())));
    EXPECT_NE(nullptr, bare->GetResManager()) << "document and empty resources stay";
    bare->Destroy();

    Bytes noConfig = MakeZip({{"other.xml", AsciiBytes("x"), nullptr, false}});
    duWindowManager* empty = new duWindowManager;
    EXPECT_EQ(0, empty->OpenSkinFromMemory(noConfig.data(), static_cast<int>(noConfig.size())));
    empty->Destroy();
}

TEST_F(SkinTest, SkinFilesAndSkinChange)
{
    duWindowManager* manager = CreateWindowManager(m_zip.data(), static_cast<int>(m_zip.size()));
    HGLOBAL block = nullptr;
    IStream* stream = nullptr;
    // The bytes belong to the block and stream, so they are read before both are handed to
    // ReleaseSkinFile.
    BYTE* bytes = manager->GetSkinFile(L"IMG\\BUTTON.png", &block, &stream);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(ButtonPicture().size(), GlobalSize(block));
    EXPECT_EQ(0x89, bytes[0]);
    manager->ReleaseSkinFile(block, stream);
    // Both variables still hold the released values from the first call, so the nulls below show
    // that a failed lookup overwrites them.
    EXPECT_EQ(nullptr, manager->GetSkinFile(L"none.png", &block, &stream));
    EXPECT_EQ(nullptr, block);
    EXPECT_EQ(nullptr, stream);

    // A folder skin without a script cannot replace the current one.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring dir = std::wstring(folder) + L"du_skin_change\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring config = dir + L"config.xml";
    Bytes text = Utf16File(L"<directui><theme/></directui>");
    HANDLE f = CreateFileW(config.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
    // Comparing the pointer shows that the same resource object stays in place, not an equal one
    // loaded again.
    duResManager* before = manager->GetResManager();
    EXPECT_EQ(0, manager->ChangeSkin(config.c_str()));
    EXPECT_EQ(before, manager->GetResManager());
    EXPECT_STREQ(L"Memory\\", manager->GetSkinPath());
    EXPECT_NE(nullptr, before->GetResObj(L"button_style", DU_RES_STYLE));
    EXPECT_EQ(0, manager->ChangeSkin(L"C:\\no\\such\\config.xml"));
    // The file goes first, since RemoveDirectoryW removes only empty directories.
    DeleteFileW(config.c_str());
    RemoveDirectoryW(dir.c_str());
    manager->Destroy();
}

// This name hides the Win32 function from here on, so the call inside needs the leading "::" to
// avoid finding this helper.
void WriteFile(const std::wstring& path, const Bytes& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    ::WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(f);
}

TEST_F(SkinTest, ChangeBetweenFolderSkins)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring first = std::wstring(temp) + L"du_skin_first\\";
    std::wstring second = std::wstring(temp) + L"du_skin_second\\";
    CreateDirectoryW(first.c_str(), nullptr);
    CreateDirectoryW(second.c_str(), nullptr);
    WriteFile(first + L"config.xml",
              Utf16File(L"<directui><theme><dsstyle><style name=\"old\"/></dsstyle></theme></directui>"));
    WriteFile(second + L"config.xml",
              Utf16File(L"<directui><theme><dsstyle><style name=\"fresh\"/></dsstyle></theme></directui>"));
    WriteFile(second + L"DirectUI.js", Utf16File(L"function alive() {}\r\n"));

    duWindowManager* manager = new duWindowManager;
    // OpenSkin accepts the first folder although it has no script; ChangeSkin refuses that same
    // folder further down.
    ASSERT_EQ(1, manager->OpenSkin((first + L"config.xml").c_str()));
    EXPECT_EQ(first, manager->GetSkinPath());
    // Kept in a variable rather than asserted, because the change needs a script engine that the
    // machine may lack.
    int changed = manager->ChangeSkin((second + L"config.xml").c_str());
    if (changed) {
        EXPECT_EQ(second, manager->GetSkinPath());
        EXPECT_NE(nullptr, manager->GetResManager()->GetResObj(L"fresh", DU_RES_STYLE));
        EXPECT_EQ(nullptr, manager->GetResManager()->GetResObj(L"old", DU_RES_STYLE));
        EXPECT_EQ(1, manager->CallFunction(L"alive", 0, nullptr));
        EXPECT_EQ(0, manager->ChangeSkin((first + L"config.xml").c_str())) << "no script there";
        EXPECT_NE(nullptr, manager->GetResManager()->GetResObj(L"fresh", DU_RES_STYLE));
        EXPECT_EQ(second, manager->GetSkinPath());
    }
    manager->Destroy();
    for (const std::wstring& f : {first + L"config.xml", second + L"config.xml", second + L"DirectUI.js"})
        DeleteFileW(f.c_str());
    RemoveDirectoryW(first.c_str());
    RemoveDirectoryW(second.c_str());
    // Left to the end because GTEST_SKIP returns from the test at once, which would leave the
    // manager and temp folders behind.
    if (!changed)
        GTEST_SKIP() << "no JScript engine on this machine";
}

TEST_F(SkinTest, WindowCommandsAndColours)
{
    duWindowManager* manager = new duWindowManager;
    HWND hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(nullptr, hwnd);
    EXPECT_EQ(1, manager->ShowWindow(hwnd, SW_MINIMIZE));
    MSG msg;
    // Nothing pumps messages here, so the posted command waits in the queue. Removing it keeps it
    // from being mistaken for the one the next ShowWindow call posts.
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(SC_MINIMIZE), msg.wParam);
    EXPECT_FALSE(IsIconic(hwnd)) << "posted, not done by the system call";
    EXPECT_EQ(1, manager->ShowWindow(hwnd, SW_SHOWMAXIMIZED));
    ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(static_cast<WPARAM>(SC_MAXIMIZE), msg.wParam);
    // RGB puts red in the lowest byte, giving 0x00563412; three different values make a swapped
    // channel show up.
    EXPECT_EQ(0x12, manager->GetRedValue(RGB(0x12, 0x34, 0x56)));
    EXPECT_EQ(0x34, manager->GetGreenValue(RGB(0x12, 0x34, 0x56)));
    EXPECT_EQ(0x56, manager->GetBlueValue(RGB(0x12, 0x34, 0x56)));
    EXPECT_EQ(0, manager->Reserved(1, 2, 3));
    DestroyWindow(hwnd);
    manager->Destroy();
}

}  // namespace
