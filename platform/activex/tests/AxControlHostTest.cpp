// The control host and the serial-reader stand-in as the programs use them: a dialog template
// that names controls by class id, and property 226 read through IDispatch.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "AxControlHost.h"

namespace {

const CLSID kSerialReader = {0xA539A34D, 0x10E1, 0x4863, {0x94, 0x5E, 0x44, 0x42, 0x15, 0x27, 0xC4, 0xD3}};
const CLSID kAbsent = {0x0B0C0D0E, 0x1111, 0x2222, {0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};
const DISPID kSerial = 0xE2;


// in parallel in one prefix may all do it).
void RegisterStandIn()
{
    HMODULE dll = LoadLibraryA("SNReader.dll");
    ASSERT_NE(dll, (HMODULE)NULL);
    typedef HRESULT(STDAPICALLTYPE * RegisterFn)();
    RegisterFn reg = (RegisterFn)GetProcAddress(dll, "DllRegisterServer");
    ASSERT_NE(reg, (RegisterFn)NULL);
    ASSERT_EQ(reg(), S_OK);
}

std::string SerialOf(IDispatch* control)
{
    char text[128];
    int n = AxGetStringPropertyA(control, kSerial, text, sizeof text);
    EXPECT_EQ(n, (int)strlen(text));
    return text;
}

class AxControlHost : public ::testing::Test {
protected:
    void SetUp() override { RegisterStandIn(); }
    void TearDown() override { SetEnvironmentVariableA("SNREADER_SERIAL", NULL); }
};

TEST_F(AxControlHost, SerialReaderAnswersConfiguredTextIncludingChinese)
{
    struct Case { const char* configured; const char* expected; } cases[] = {
        {"AB12345", "AB12345"},
        {"序列号77", "序列号77"},
        {NULL, ""},
    };
    for (const Case& c : cases) {
        SetEnvironmentVariableA("SNREADER_SERIAL", c.configured);
        IDispatch* control = AxCreateControl(kSerialReader);
        ASSERT_NE(control, (IDispatch*)NULL);
        EXPECT_EQ(SerialOf(control), c.expected) << (c.configured ? c.configured : "(unset)");
        control->Release();
    }
}

TEST_F(AxControlHost, UnknownPropertyAndAbsentControlGiveEmptyText)
{
    IDispatch* control = AxCreateControl(kSerialReader);
    ASSERT_NE(control, (IDispatch*)NULL);
    char text[16] = "junk";
    EXPECT_EQ(AxGetStringPropertyA(control, 0x42, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    control->Release();

    EXPECT_EQ(AxCreateControl(kAbsent), (IDispatch*)NULL);
    strcpy(text, "junk");
    EXPECT_EQ(AxGetStringPropertyA(NULL, kSerial, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(AxControlHost, TextLongerThanBufferGivesEmptyTextNotACutOne)
{
    SetEnvironmentVariableA("SNREADER_SERIAL", "0123456789ABCDEF");
    IDispatch* control = AxCreateControl(kSerialReader);
    ASSERT_NE(control, (IDispatch*)NULL);
    char text[8];
    EXPECT_EQ(AxGetStringPropertyA(control, kSerial, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    control->Release();
}

TEST_F(AxControlHost, DialogTemplateNamingControlsByClassIdOpens)
{
    SetEnvironmentVariableA("SNREADER_SERIAL", "XY-9");
    ASSERT_TRUE(AxRegisterControlClass(kSerialReader));
    ASSERT_TRUE(AxRegisterControlClass(kAbsent));
    ASSERT_TRUE(AxRegisterControlClass(kAbsent));  // a second registration is harmless
    HWND dlg = CreateDialogParamA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(200), NULL, NULL, 0);
    ASSERT_NE(dlg, (HWND)NULL) << GetLastError();

    char text[64];
    EXPECT_EQ(AxGetHostStringPropertyA(GetDlgItem(dlg, 300), kSerial, text, sizeof text), 4);
    EXPECT_STREQ(text, "XY-9");
    // The control that is not installed: the window exists, its text is empty.
    ASSERT_NE(GetDlgItem(dlg, 301), (HWND)NULL);
    EXPECT_EQ(AxGetControlDispatch(GetDlgItem(dlg, 301)), (IDispatch*)NULL);
    EXPECT_EQ(AxGetHostStringPropertyA(GetDlgItem(dlg, 301), kSerial, text, sizeof text), 0);
    // A window that is no host at all.
    EXPECT_EQ(AxGetControlDispatch(dlg), (IDispatch*)NULL);
    DestroyWindow(dlg);
}

}  // namespace
