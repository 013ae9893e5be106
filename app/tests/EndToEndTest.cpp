// The real Tessaro.exe in a process of its own, from a program folder of the test's own,
// against the stand-in: the serial number from the serial-reader stand-in, the catalogue
// number from the web service, the catalogue from the download server, classification against
// devices and a program seeded in the prefix's registry, the main button pressed by mouse
// messages to the window, the packages downloaded by Zarvil.dll (one cut once and resumed),
// unpacked by 7-Zip, installed by the signed recording setup and one signed Windows Installer
// package through msiexec, the completion dialog answered "later", and the usage reports the
// stand-in received, in their order. What the window shows is read through its state query
// (switched on by the program's environment): the program cannot be read from inside.
#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "SharedHelpers.h"
#include "StandIn.h"

using namespace app_test;

namespace {

const UINT kStateQuery = 0x2A51;  // the main window's state query
const UINT kMenuCommand = 0x0D29;
const WPARAM kMenuExit = 1205;
const char kMainWindowClass[] = "OrsenaTessaroMainWnd";
const char kPackageProduct[] = "{3C5E7A9B-1D2F-4A6B-8C0D-E2E0A1B2C3D4}";
const char kEnum[] = "SYSTEM\\CurrentControlSet\\Enum\\PCI\\";
const char kClassGuid[] = "{C0DEC0DE-6A00-4C3E-9A00-0000000000E2}";
const char kClassKey[] = "SYSTEM\\CurrentControlSet\\Control\\Class\\{C0DEC0DE-6A00-4C3E-9A00-0000000000E2}";
const char kProgramKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OrsenaRoadTools";

// Each case has paths of its own on the stand-in: its catalogue, packages and report log.
std::string g_case;
std::string Run() { return "e2e-" + RunId() + "-" + g_case; }
std::string DownloadBase() { return "/" + Run() + "/orsena/DriverFilesUploadFloder/Pallith/"; }
std::string SoapPrefix() { return "/soaptest/" + Run(); }
std::string PackagePath(const std::string& id) { return DownloadBase() + "Demo0001/Driver/" + id + ".bin"; }

CString WwwFile(const std::string& path) {
  CString file = CString(StandIn::WwwDir().c_str()) + path.c_str();
  file.Replace('/', '\\');
  SHCreateDirectoryExA(NULL, file.Left(file.ReverseFind('\\')), NULL);
  return file;
}

CString Fixture(const char* name) { return GetModuleDirectory() + "app-fixtures\\" + name; }

// ---- The fake machine in the prefix's registry -----------------------------------------------

struct SeededDevice {
  const char* device;   // DEV_ number
  const char* version;  // installed driver version
};
const SeededDevice kDevices[] = {{"E201", "1.0.0.1"}, {"E202", "1.0.0.1"}, {"E203", "1.0.0.1"}};

HKEY CreateKey(const CString& path) {
  HKEY key = NULL;
  RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL);
  return key;
}

void SetText(HKEY key, const char* name, const CString& value) {
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)(LPCTSTR)value, value.GetLength() + 1);
}

CString DeviceKey(const SeededDevice& d) {
  return CString(kEnum) + "VEN_C0DE&DEV_" + d.device + "&SUBSYS_00000000&REV_01";
}

void RemoveMachine() {
  for (const SeededDevice& d : kDevices) RegDeleteTreeA(HKEY_LOCAL_MACHINE, DeviceKey(d));
  for (const SeededDevice& d : kDevices) RegDeleteKeyA(HKEY_LOCAL_MACHINE, DeviceKey(d));
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClassKey);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kClassKey);
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, kProgramKey);
  RegDeleteKeyA(HKEY_LOCAL_MACHINE, kProgramKey);
}

// Three devices whose drivers are older than the catalogue's, and one installed program.
void SeedMachine() {
  RemoveMachine();
  HKEY key = CreateKey(kClassKey);
  SetText(key, NULL, "Orsena road devices");
  SetText(key, "Class", "OrsenaRoadClass");
  RegCloseKey(key);
  int index = 0;
  for (const SeededDevice& d : kDevices) {
    CString driver;
    driver.Format("%04d", index++);
    key = CreateKey(CString(kClassKey) + "\\" + driver);
    SetText(key, "MatchingDeviceId", CString("pci\\ven_c0de&dev_") + CString(d.device).MakeLower());
    SetText(key, "DriverVersion", d.version);
    SetText(key, "ProviderName", "Orsena");
    RegCloseKey(key);
    CString id = CString("PCI\\VEN_C0DE&DEV_") + d.device + "&SUBSYS_00000000&REV_01";
    std::string ids = std::string((LPCTSTR)id) + '\0' + "PCI\\VEN_C0DE&DEV_" + d.device + '\0' + '\0';
    key = CreateKey(DeviceKey(d) + "\\E2E" + d.device);
    RegSetValueExA(key, "HardwareID", 0, REG_MULTI_SZ, (const BYTE*)ids.data(), (DWORD)ids.size());
    SetText(key, "DeviceDesc", CString("Orsena Road ") + d.device);
    SetText(key, "ClassGUID", kClassGuid);
    SetText(key, "Class", "OrsenaRoadClass");
    SetText(key, "Driver", CString(kClassGuid) + "\\" + driver);
    RegCloseKey(key);
  }
  key = CreateKey(kProgramKey);
  SetText(key, "DisplayName", "Orsena Road Tools");
  SetText(key, "DisplayVersion", "1.2");
  RegCloseKey(key);
}

// ---- The program folder -------------------------------------------------------------------

// The program, its libraries, 7-Zip and skins, with its settings pointing at the stand-in.
CString ProgramFolder(const char* name, bool withZarvil) {
  std::vector<std::string> files = {"Tessaro.exe", "TessaroEntry.dll", "Controls.dll", "HardwareInfo.dll",
                                    "Corvane.dll", "7za.exe"};
  if (withZarvil) files.push_back("Zarvil.dll");
  CString folder = ProgramCopy(name, files);
  std::string port = std::to_string(StandIn::Port());
  WriteBytes(folder + "Corvane.ini", StandIn::WebServiceIni(SoapPrefix()));
  std::string base = "http://127.0.0.1:" + port;
  WriteBytes(folder + "Server.ini", "[Servers]\r\nDownload=" + base + "/" + Run() + "\r\nWebService=" + base +
                                        "\r\nUpdate=" + base + "\r\nSupport=" + base + "\r\nShop=" + base + "\r\n");
  return folder;
}

// "Setting.ini" of the prefix's user, with the download folder chosen; put back as it was.
class UserSettings {
 public:
  explicit UserSettings(const CString& downloads) {
    char folder[MAX_PATH] = "";
    ::SHGetSpecialFolderPathA(NULL, folder, CSIDL_APPDATA, TRUE);
    m_path = CString(folder) + "\\Tessaro\\";
    ::CreateDirectoryA(m_path, NULL);
    m_path += "Setting.ini";
    m_existed = ::GetFileAttributesA(m_path) != INVALID_FILE_ATTRIBUTES;
    m_before = ReadBytes(m_path);
    WriteBytes(m_path, "[Path]\r\nDriverPath=" + std::string((LPCTSTR)downloads) + "\r\n");
  }
  ~UserSettings() {
    if (m_existed)
      WriteBytes(m_path, m_before);
    else
      ::DeleteFileA(m_path);
  }

 private:
  CString m_path;
  bool m_existed;
  std::string m_before;
};

// ---- The running program ------------------------------------------------------------------

struct Row {
  std::string list, id, text, name;
  int state = -1, included = 0;
};

struct State {
  std::map<std::string, std::string> values;
  std::vector<Row> rows;
  bool answered = false;
  int Number(const char* name) const {
    auto found = values.find(name);
    return found == values.end() ? -1 : atoi(found->second.c_str());
  }
  const Row* Find(const std::string& id) const {
    for (const Row& row : rows)
      if (row.id == id) return &row;
    return NULL;
  }
  int Count(const char* list, int state) const {
    int n = 0;
    for (const Row& row : rows) n += row.list == list && row.state == state;
    return n;
  }
};

State ParseState(const std::string& text) {
  State state;
  state.answered = true;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (line.find('|') == std::string::npos && equals != std::string::npos) {
      state.values[line.substr(0, equals)] = line.substr(equals + 1);
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '|')) fields.push_back(field);
    if (fields.size() < 6) continue;  // a header row
    Row row;
    row.list = fields[0];
    row.id = fields[1];
    row.state = atoi(fields[2].c_str());
    row.included = atoi(fields[3].c_str());
    row.text = fields[4];
    row.name = fields[5];
    state.rows.push_back(row);
  }
  return state;
}

// A message-only window of the test that receives the program's answers.
class AnswerWindow {
 public:
  AnswerWindow() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "E2EAnswerWindow";
    ::RegisterClassA(&wc);
    m_hwnd = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
  }
  ~AnswerWindow() { ::DestroyWindow(m_hwnd); }
  HWND Handle() const { return m_hwnd; }
  static std::string s_answer;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
      const COPYDATASTRUCT* data = (const COPYDATASTRUCT*)lParam;
      if (data->dwData == kStateQuery) s_answer.assign((const char*)data->lpData, data->cbData);
      return TRUE;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND m_hwnd;
};
std::string AnswerWindow::s_answer;

struct WindowSearch {
  DWORD process;
  const char* className;
  const char* title;
  HWND found;
};

BOOL CALLBACK FindWindowOfProcess(HWND hwnd, LPARAM param) {
  WindowSearch* search = (WindowSearch*)param;
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  char text[128] = {0};
  if (process != search->process || !::IsWindowVisible(hwnd)) return TRUE;
  if (search->className) ::GetClassNameA(hwnd, text, sizeof text);
  else ::GetWindowTextA(hwnd, text, sizeof text);
  if (strcmp(text, search->className ? search->className : search->title) != 0) return TRUE;
  search->found = hwnd;
  return FALSE;
}

class Program {
 public:
  ~Program() {
    if (!m_info.hProcess) return;
    if (::WaitForSingleObject(m_info.hProcess, 0) != WAIT_OBJECT_0) {
      if (m_main) ::PostMessageA(m_main, kMenuCommand, kMenuExit, 0);
      if (::WaitForSingleObject(m_info.hProcess, 10000) != WAIT_OBJECT_0) ::TerminateProcess(m_info.hProcess, 1);
    }
    ::CloseHandle(m_info.hProcess);
    ::CloseHandle(m_info.hThread);
  }
  bool Start(const CString& folder) {
    ::SetEnvironmentVariableA("TESSARO_STATE_QUERY", "1");
    CString line = "\"" + folder + "Tessaro.exe\" /UACBoot";
    std::vector<char> buffer((LPCTSTR)line, (LPCTSTR)line + line.GetLength() + 1);
    STARTUPINFOA startup = {sizeof startup};
    BOOL started = ::CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, folder, &startup, &m_info);
    ::SetEnvironmentVariableA("TESSARO_STATE_QUERY", NULL);
    return started != FALSE;
  }
  HWND Window(const char* className, const char* title = NULL) {
    WindowSearch search = {m_info.dwProcessId, className, title, NULL};
    ::EnumWindows(FindWindowOfProcess, (LPARAM)&search);
    return search.found;
  }
  bool WaitForMainWindow(DWORD ms) {
    return PumpUntil(ms, [&] { return (m_main = Window(kMainWindowClass)) != NULL; });
  }
  State Query() {
    State state;
    AnswerWindow::s_answer.clear();
    DWORD_PTR result = 0;
    if (m_main && ::SendMessageTimeoutA(m_main, kStateQuery, (WPARAM)m_answers.Handle(), 0, SMTO_NORMAL, 5000, &result) &&
        result == 1)
      state = ParseState(AnswerWindow::s_answer);
    return state;
  }
  // Waits until the state satisfies pred; the last state read.
  State WaitFor(DWORD ms, const std::function<bool(const State&)>& pred) {
    State state;
    PumpUntil(ms, [&] {
      state = Query();
      return state.answered && pred(state);
    });
    return state;
  }
  // A click of the main action button where the window says it is, as the mouse would give it.
  void ClickMainButton(const State& state) {
    int visible = 0, left = 0, top = 0, right = 0, bottom = 0;
    sscanf(state.values.at("main").c_str(), "%d %d %d %d %d", &visible, &left, &top, &right, &bottom);
    LPARAM at = MAKELPARAM((left + right) / 2, (top + bottom) / 2);
    ::PostMessageA(m_main, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(m_main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(m_main, WM_LBUTTONUP, 0, at);
  }
  bool Exit(DWORD ms) {
    ::PostMessageA(m_main, kMenuCommand, kMenuExit, 0);
    DWORD code = 1;
    bool ended = ::WaitForSingleObject(m_info.hProcess, ms) == WAIT_OBJECT_0;
    return ended && ::GetExitCodeProcess(m_info.hProcess, &code) && code == 0;
  }
  // The texts of a skinned message box of the program, when one shows ("" when none).
  CString MessageBoxText() {
    HWND box = Window(NULL, "OrsenaViremo");
    if (!box || box == m_main) return CString();
    char text[512] = {0};
    ::GetDlgItemTextA(box, 1034, text, sizeof text);
    return text;
  }

 private:
  PROCESS_INFORMATION m_info = {};
  HWND m_main = NULL;
  AnswerWindow m_answers;
};

std::string DriverItem(const char* id, const char* hardware, const char* mainFile, const char* commandLine) {
  return std::string("<Item><Id>") + id + "</Id><Name>Orsena " + id + "</Name><Part>声卡驱动</Part>"
         "<Version>1.0.0.1@1.0.0.5</Version><Size>1 MB</Size><MainFile>" + mainFile + "</MainFile><CommandLine>" +
         commandLine + "</CommandLine><Hardid><i>" + hardware + "</i></Hardid><IsNormal>1</IsNormal>"
         "<DeviceBus>PCI</DeviceBus><VendorID><v>Orsena</v></VendorID><CoreVersion>1.0.0.5</CoreVersion>"
         "<Timeout>60</Timeout></Item>";
}

// The catalogue Demo0001 (the web service's number for an unknown machine) with three
// upgrades for the seeded devices, an installed program and one that is not; and a package
// per driver: the signed recording setup twice, the signed Windows Installer package once.
void ServeCatalogue() {
  std::string catalogue =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DriverDiskConfig><DiskInfo><DiskNum>Demo0001</DiskNum>"
      "<DiskName>Orsena Road</DiskName></DiskInfo><Driver>" +
      DriverItem("e2e-audio", "C0DE_E201", "audio\\SignedSetup.exe", "/S") +
      DriverItem("e2e-reader", "C0DE_E202", "reader\\SignedSetup.exe", "/S") +
      DriverItem("e2e-video", "C0DE_E203", "video\\RoadPackage-signed.msi", "/qn MARKER=road") +
      "</Driver><Software><Item><Id>e2e-tools</Id><Name>Orsena Road Tools</Name><ProgIdentity>1</ProgIdentity>"
      "<RestartCount>1</RestartCount><CoreVersion>1.2</CoreVersion><Version>1.2</Version><Size>2 MB</Size></Item>"
      "<Item><Id>e2e-help</Id><Name>Orsena Road Help</Name><ProgIdentity>2</ProgIdentity><RestartCount>1"
      "</RestartCount><Version>2.0</Version><Size>1 MB</Size></Item></Software></DriverDiskConfig>";
  WriteBytes(WwwFile(DownloadBase() + "Demo0001/DriverDiskConfig.xml"), catalogue);
  CString stage = TempFolder("e2estage");
  ASSERT_TRUE(::CopyFileA(Fixture("SignedSetup.exe"), stage + "SignedSetup.exe", FALSE));
  ASSERT_TRUE(::CopyFileA(Fixture("RoadPackage-signed.msi"), stage + "RoadPackage-signed.msi", FALSE));
  for (const char* id : {"e2e-audio", "e2e-reader"})
    ASSERT_TRUE(MakeArchive(stage, "SignedSetup.exe", WwwFile(PackagePath(id))));
  ASSERT_TRUE(MakeArchive(stage, "RoadPackage-signed.msi", WwwFile(PackagePath("e2e-video"))));
}

void RemovePackageProduct() {
  if (::MsiQueryProductStateA(kPackageProduct) != INSTALLSTATE_DEFAULT) return;
  ::MsiSetInternalUI(INSTALLUILEVEL_NONE, NULL);
  ::MsiConfigureProductA(kPackageProduct, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT);
}

// The usage reports the stand-in received, in order: "method id", with the entry's id, or the
// machine's for the start.
std::vector<std::string> Reports() {
  std::vector<std::string> reports;
  std::istringstream lines(StandIn::Get("/soapcalls" + SoapPrefix() + "/webservice/CDLogWebService.asmx").body);
  std::string line;
  while (std::getline(lines, line)) {
    std::string method = line.substr(0, line.find('\t')), id;
    size_t at = line.find("\tSoftId=");
    if (at == std::string::npos) at = line.find("\tMachineNo=");
    if (at != std::string::npos) {
      size_t start = line.find('=', at) + 1;
      id = line.substr(start, line.find('\t', start) - start);
    }
    reports.push_back(id.empty() ? method : method + " " + id);
  }
  return reports;
}

class EndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    typedef HRESULT(WINAPI * RegisterProc)();
    HMODULE reader = ::LoadLibraryA(GetModuleDirectory() + "SNReader.dll");
    ASSERT_TRUE(reader != NULL);
    RegisterProc registerServer = (RegisterProc)::GetProcAddress(reader, "DllRegisterServer");
    ASSERT_TRUE(registerServer && SUCCEEDED(registerServer()));
  }
  void SetUp() override {
    g_case = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    SeedMachine();
    RemovePackageProduct();
    m_downloads = TempFolder(("e2edownloads-" + g_case).c_str());
    m_settings.reset(new UserSettings(m_downloads));
    m_setupLog = TempFolder(("e2esetup-" + g_case).c_str()) + "setup.log";
    ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", m_setupLog);
    ::SetEnvironmentVariableA("SNREADER_SERIAL", ("E2E" + RunId()).c_str());
  }
  void TearDown() override {
    m_settings.reset();
    ::SetEnvironmentVariableA("OSTRAND_SETUP_LOG", NULL);
    ::SetEnvironmentVariableA("SNREADER_SERIAL", NULL);
    RemovePackageProduct();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OrsenaTests\\RoadPackage");
    RemoveMachine();
  }

  CString m_downloads, m_setupLog;
  std::unique_ptr<UserSettings> m_settings;
};

}  // namespace

TEST_F(EndToEndTest, TheRealProgramFindsDownloadsAndInstallsTheDriversOfTheMachine) {
  ServeCatalogue();
  ASSERT_TRUE(StandIn::SetFault(PackagePath("e2e-reader"), "cut", 200, 1));
  CString folder = ProgramFolder(("e2e-" + g_case).c_str(), true);
  Program program;
  ASSERT_TRUE(program.Start(folder));
  ASSERT_TRUE(program.WaitForMainWindow(20000)) << (LPCTSTR)program.MessageBoxText();

  // Steps 1-3: identified, catalogue found and fetched, devices and programs classified.
  State state = program.WaitFor(40000, [](const State& s) { return s.Number("state") == 2; });
  ASSERT_EQ(2, state.Number("state")) << (LPCTSTR)program.MessageBoxText() << AnswerWindow::s_answer;
  EXPECT_EQ("1 0", state.values["lists"]);
  EXPECT_EQ(0, state.Number("status"));
  EXPECT_EQ(97, state.Number("score"));  // three upgrades of three entries
  EXPECT_EQ("1/3/3", state.values["ring"]);
  EXPECT_EQ(1, atoi(state.values["main"].c_str()));  // the main button is shown
  for (const char* id : {"e2e-audio", "e2e-reader", "e2e-video"}) {
    const Row* row = state.Find(id);
    ASSERT_TRUE(row != NULL) << id << "\n" << AnswerWindow::s_answer;
    EXPECT_EQ("D", row->list) << id;
    EXPECT_EQ(0, row->state) << id;
    EXPECT_EQ(1, row->included) << id;  // ticked
    EXPECT_EQ("升级下载", row->text) << id;
  }
  ASSERT_TRUE(state.Find("e2e-tools") && state.Find("e2e-help")) << AnswerWindow::s_answer;
  EXPECT_EQ("已安装", state.Find("e2e-tools")->text);
  EXPECT_NE("已安装", state.Find("e2e-help")->text);

  // Steps 4-7: the main button; downloads, unpacking, installation, the completion offer.
  program.ClickMainButton(state);
  HWND finished = NULL;
  ASSERT_TRUE(PumpUntil(120000, [&] { return (finished = program.Window(NULL, "优化完成")) != NULL; }))
      << (LPCTSTR)program.MessageBoxText() << program.Query().values["state"];
  state = program.Query();
  EXPECT_EQ(5, state.Number("state"));
  EXPECT_EQ(3, state.Count("D", 6)) << AnswerWindow::s_answer;  // installed in this run
  for (const char* id : {"e2e-audio", "e2e-reader", "e2e-video"})
    EXPECT_EQ("安装完成", state.Find(id) ? state.Find(id)->text : "") << id;
  EXPECT_EQ(100, state.Number("score"));
  EXPECT_EQ("1/3/0", state.values["ring"]);
  EXPECT_EQ("1 0", state.values["lists"]);
  // "Later": the restart is only offered.
  ::PostMessageA(finished, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil(10000, [&] { return program.Window(NULL, "优化完成") == NULL; }));

  // The packages arrived whole, the cut one after its resume.
  EXPECT_GE(StandIn::RequestCount(PackagePath("e2e-reader")), 2);
  for (const char* id : {"e2e-audio", "e2e-reader", "e2e-video"}) {
    std::string served = ReadBytes(WwwFile(PackagePath(id)));
    std::string received = ReadBytes(m_downloads + "Demo0001\\" + id + ".bin");
    EXPECT_EQ(served.size(), received.size()) << id;
    EXPECT_TRUE(served == received) << id;
  }
  EXPECT_TRUE(ReadBytes(Fixture("SignedSetup.exe")) == ReadBytes(m_downloads + "Demo0001\\reader\\SignedSetup.exe"));
  // The recording setup ran twice, hidden, with its arguments; the package went through
  // msiexec and its product is there.
  std::string log = ReadBytes(m_setupLog);
  int runs = 0;
  for (size_t at = log.find("cmd="); at != std::string::npos; at = log.find("cmd=", at + 1)) ++runs;
  EXPECT_EQ(2, runs) << log;
  EXPECT_NE(log.find("SignedSetup.exe\" /S"), std::string::npos) << log;
  EXPECT_EQ(INSTALLSTATE_DEFAULT, ::MsiQueryProductStateA(kPackageProduct));

  // The usage reports, in the order of the road: the start, each download, each install.
  std::vector<std::string> reports;
  std::vector<std::string> expected = {"CDRunLogNewV2 E2E" + RunId()};
  for (const char* method : {"CDDownLoadLogNew", "CDInstallLog"})
    for (const char* id : {"e2e-audio", "e2e-reader", "e2e-video"}) expected.push_back(std::string(method) + " " + id);
  PumpUntil(20000, [&] {
    reports.clear();
    for (const std::string& report : Reports())
      if (report.find("CDRunLogNewV2") == 0 || report.find("CDDownLoadLogNew") == 0 || report.find("CDInstallLog") == 0)
        reports.push_back(report);
    return reports.size() >= expected.size();
  });
  ASSERT_EQ(expected.size(), reports.size());
  EXPECT_EQ(expected[0], reports[0]);
  // The downloads run side by side and end in any order; every install follows every download.
  std::vector<std::string> downloads(reports.begin() + 1, reports.begin() + 4);
  std::vector<std::string> installs(reports.begin() + 4, reports.end());
  std::sort(downloads.begin(), downloads.end());
  EXPECT_EQ(std::vector<std::string>(expected.begin() + 1, expected.begin() + 4), downloads);
  EXPECT_EQ(std::vector<std::string>(expected.begin() + 4, expected.end()), installs);

  EXPECT_TRUE(program.Exit(15000));
}

// Without the download library the batch starts no download and ends at once in the idle view,
// with every row still to download, no installation and no completion offer.
TEST_F(EndToEndTest, WithoutTheDownloadLibraryTheBatchEndsAtOnceInTheIdleView) {
  ServeCatalogue();
  CString folder = ProgramFolder(("e2e-" + g_case).c_str(), false);
  Program program;
  ASSERT_TRUE(program.Start(folder));
  ASSERT_TRUE(program.WaitForMainWindow(20000)) << (LPCTSTR)program.MessageBoxText();
  State state = program.WaitFor(40000, [](const State& s) { return s.Number("state") == 2; });
  ASSERT_EQ(2, state.Number("state")) << AnswerWindow::s_answer;
  program.ClickMainButton(state);
  ASSERT_TRUE(program.WaitFor(5000, [](const State& s) { return s.Number("state") == 3; }).answered);
  state = program.WaitFor(30000, [](const State& s) { return s.Number("state") == 2; });
  EXPECT_EQ(2, state.Number("state")) << (LPCTSTR)program.MessageBoxText() << AnswerWindow::s_answer;
  EXPECT_EQ(3, state.Count("D", 0)) << AnswerWindow::s_answer;
  EXPECT_EQ(1, atoi(state.values["main"].c_str()));
  EXPECT_EQ("1 0", state.values["lists"]);
  EXPECT_EQ(0, StandIn::RequestCount(PackagePath("e2e-audio")));
  EXPECT_TRUE(program.Window(NULL, "优化完成") == NULL);
  EXPECT_TRUE(ReadBytes(m_setupLog).empty());
  EXPECT_TRUE(program.Exit(15000));
}
