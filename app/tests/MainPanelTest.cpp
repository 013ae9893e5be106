// The main panel: the machine summary from recorded WMI objects and the disk library stand-in,
// read back as texts and as pixels of the panel drawn into a bitmap; its buttons and menus
// driven by mouse messages on a window of the test's own.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AppTestSupport.h"
#include "GdiplusEnvironment.h"

#include <gdiplus.h>

#include "HardwareSummary.h"
#include "MachineSummaryThread.h"
#include "MainCtrlManager.h"
#include "SharedHelpers.h"

using app_test::PumpUntil;

namespace {

::testing::Environment* const gdiplus = ::testing::AddGlobalTestEnvironment(new app_test::GdiplusEnvironment);

// What the panel asked of its main window.
struct FakeOwner : IMainPanelOwner {
  // These pointers belong to the panel and are compared by identity, so they are usable only while
  // that panel lives.
  std::vector<CButtonUtility*> buttons;
  std::vector<int> commands;
  std::vector<CString> addresses;
  int warrantyOffers = 0;
  void OnPanelButton(CButtonUtility* button) override { buttons.push_back(button); }
  void OnPanelCommand(int code) override { commands.push_back(code); }
  void OpenWarrantyOffer() override { ++warrantyOffers; }
  void OpenPanelAddress(const CString& address) override { addresses.push_back(address); }
};

// A window that shows the panel as the main window does: painted off-screen, mouse handed on.
class PanelWindow : public CWnd {
 public:
  // The window is a borderless popup of exactly the panel's size, so client coordinates and panel
  // coordinates are the same, and the tests can click or sample at fixed positions. The window
  // handle exists before the controls and menus are set up.
  explicit PanelWindow(BOOL visible = FALSE) : panel(this, &owner) {
    CreateEx(0, AfxRegisterWndClass(0), "panel", WS_POPUP | (visible ? WS_VISIBLE : 0), 0, 0, 960, 232, NULL,
             NULL);
    panel.InitControls();
    panel.SetBounds(0, 0, 960, 232);
    panel.CreateMenus(CWnd::GetDesktopWindow());
  }
  // Destroying the window here, rather than leaving it to the base class, lets the last messages
  // reach this WindowProc while owner and panel still exist.
  ~PanelWindow() override { DestroyWindow(); }

  // The panel as it paints now; pixels read with GetPixel.
  void Render(CImage& image) {
    // An empty image is created at the panel's size; one that already has a bitmap is drawn over,
    // so it must be at least 960 by 232.
    if (image.IsNull()) image.Create(960, 232, 32);
    HDC dc = image.GetDC();
    panel.Draw(CDC::FromHandle(dc));
    image.ReleaseDC();
  }
  void Click(CPoint point) {
    // SendMessage returns only after the handler has run, so whatever the click caused is already
    // recorded when this method ends.
    SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  }
  void Click(CButtonUtility* button) {
    CImage image;
    Render(image);  // links are placed while painting
    Click(button->GetRect().CenterPoint());
  }

  // Declared before the panel because members are built in this order and destroyed in reverse:
  // the panel holds the owner's address for its whole life.
  FakeOwner owner;
  CMainCtrlManager panel;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Worked out for every message but meaningful only in the mouse cases, where lParam carries a
    // position.
    CPoint point(GET_X_LPARAM_(lParam), GET_Y_LPARAM_(lParam));
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint also marks the window as painted; without it Windows would keep sending
        // WM_PAINT.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        CImage image;
        Render(image);
        image.Draw(dc, 0, 0);
        ::EndPaint(m_hWnd, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN: panel.OnLButtonDown(point); return 0;
      case WM_LBUTTONUP: panel.OnLButtonUp(point); return 0;
      case WM_MOUSEMOVE: panel.OnMouseMove(point); return 0;
      // The video menu test shows that wParam carries the id of the chosen item, not its position.
      case WM_MENU_COMMAND: menuCommands.push_back((int)wParam); return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // The cast to short keeps the sign: a mouse one pixel left of the window sends 0xFFFF, which
  // must become -1 and not 65535. Such positions occur while the mouse is captured.
  static int GET_X_LPARAM_(LPARAM l) { return (int)(short)LOWORD(l); }
  static int GET_Y_LPARAM_(LPARAM l) { return (int)(short)HIWORD(l); }

 public:
  std::vector<int> menuCommands;
};

// Each channel is compared by itself and the limit is inclusive. With the default of 12, RGB(0,
// 191, 245) is near RGB(12, 179, 245), but a difference of 13 in one channel alone fails.
bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
  return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Whether any pixel of the rectangle is near the colour.
bool AnyPixel(const CImage& image, const CRect& rect, COLORREF colour, int tolerance = 12) {
  // Right and bottom are exclusive, as in any CRect. The rectangle must lie inside the image,
  // since nothing clips it here; an empty one gives false.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (Near(image.GetPixel(x, y), colour, tolerance)) return true;
  return false;
}

// The run of pixels of one colour along a row, from its first one.
int RunLength(const CImage& image, int y, int fromX, COLORREF colour, int& start) {
  // Colours must match exactly here, unlike in Near. If the colour does not occur from fromX on,
  // the result is 0 and start stays -1.
  start = -1;
  int x = fromX;
  while (x < image.GetWidth() && image.GetPixel(x, y) != colour) ++x;
  if (x >= image.GetWidth()) return 0;
  start = x;
  while (x < image.GetWidth() && image.GetPixel(x, y) == colour) ++x;
  // x now stands one past the run, or at the image width when the run reaches the edge, so the
  // difference is the length in pixels.
  return x - start;
}

// A machine as WMI answers: the summary texts after reduction.
MachineSummaryResult FullMachine() {
  // Each text is a tab-separated list of KEY=VALUE after its class word, and a key repeats once
  // per device. The values are chosen to exercise the edge cases of the panel's parsing.
  MachineSummaryResult m;
  m.summary.texts[HW_CPU] = "CPU\tNAME=Intel(R) Core(TM) i5-3210M CPU @ 2.50GHz\tCORES=2\tTHREADS=4";
  m.summary.texts[HW_OS] = "OS\tNAME=Microsoft Windows 8.1 Pro\tBIT=64-bit";
  // Two modules in four slots: 4294967296 bytes are 4 GB and 536870912 bytes are 512 MB. SIZE and
  // MAKER repeat per module, while MAX and SLOTS appear once for the machine.
  m.summary.texts[HW_MEM] = "MEM\tSIZE=4294967296\tMAKER=Samsung\tSPEED=1600\tSIZE=536870912\tMAKER=Kingston\tMAX=16"
                            "\tSLOTS=4";
  // The second name ends in a space before its tab; the panel and its menu are expected to show it
  // trimmed.
  m.summary.texts[HW_VIDEO] = "VIDEO\tNAME=Intel(R) HD Graphics 4000\tDEVID=PCI\\VEN_8086\tRAM=2147483648"
                              "\tNAME=NVIDIA GeForce GT 630M \tDEVID=PCI\\VEN_10DE\tRAM=1073741824";
  m.disks.texts = {"普通硬盘500G", "固态硬盘256G"};
  // These two describe the last disk of the list, the 256G one, and not the whole set.
  m.disks.solidState = TRUE;
  m.disks.lastSizeG = 256;
  return m;
}

// ---- the summary texts ------------------------------------------------------------------------

TEST(MainPanel, SummaryTextsOfAFullMachine) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  panel.ApplyMachineSummary(FullMachine());
  // The text is cut before "CPU @ 2.50GHz" and the space in front of it stays. The AMD name in the
  // thread test has no such part and is shown whole.
  EXPECT_STREQ("Intel(R) Core(TM) i5-3210M ", panel.GetProcessorText());
  EXPECT_STREQ("8.1 PRO 64位", panel.GetSystemText());
  EXPECT_EQ(3, panel.GetSystemKind());
  // One text per slot, filled slots first: SLOTS=4 with two modules leaves two dashes.
  std::vector<CString> slots = {"4GB", "512MB", "-", "-"};
  EXPECT_EQ(slots, panel.MemorySlotTexts());
  EXPECT_STREQ("4GB 已使用2个插槽 空闲2个", panel.GetMemoryLine());  // 512 MB is not counted
  // The last adapter and the last disk are shown; the count links open menus of all of them.
  EXPECT_STREQ("NVIDIA GeForce GT 630M", panel.GetVideoText());
  EXPECT_TRUE(panel.m_pVideoCount->IsVisible());
  EXPECT_STREQ("(2个)", panel.m_pVideoCount->GetTitle());
  EXPECT_STREQ("固态硬盘256G", panel.GetDiskText());
  EXPECT_TRUE(panel.m_pDiskCount->IsVisible());
  EXPECT_STREQ("(2个)", panel.m_pDiskCount->GetTitle());
  // Left without values on purpose of the call: GetMachineFlags has to fill all seven before they
  // are read.
  int notebook, solid, diskG, memoryGB, windows8, is64, freeSlots;
  panel.GetMachineFlags(notebook, solid, diskG, memoryGB, windows8, is64, freeSlots);
  EXPECT_EQ(0, notebook);
  EXPECT_EQ(1, solid);
  EXPECT_EQ(256, diskG);
  EXPECT_EQ(4, memoryGB);
  EXPECT_EQ(1, windows8);
  EXPECT_EQ(1, is64);
  // A flag and not a count: two slots are free, yet the value is 1.
  EXPECT_EQ(1, freeSlots);
}

// The text drops "Microsoft Windows", puts the edition in capitals and adds the word size. A BIT
// that is absent or NULL counts as 32 bits. The kind is 3 for 8.1, 2 for 7 and 0 for XP, and it
// also chooses the panel's icon.
TEST(MainPanel, OperatingSystemTexts) {
  struct {
    const char* text;
    const char* shown;
    int kind, is64;
  } cases[] = {
      {"OS\tNAME=Microsoft Windows 8.1 Pro\tBIT=64-bit", "8.1 PRO 64位", 3, 1},
      {"OS\tNAME=Microsoft Windows 7 Ultimate", "7 ULTIMATE 32位", 2, 0},
      {"OS\tNAME=Microsoft Windows 7 Home Basic \tBIT=32-bit", "7 HOME BASIC 32位", 2, 0},
      {"OS\tNAME=Microsoft Windows XP Professional\tBIT=NULL", "XP PROFESSIONAL 32位", 0, 0},
      {"OS\tBIT=64-bit", "", 0, 0},  // no name: nothing shown
      {"", "", 0, 0},
  };
  for (auto& c : cases) {
    CString text;
    // Set to zero for each case so that no result leaks from the one before. In the case without a
    // name, is64 must remain 0 although the text says 64-bit.
    int kind = 0, is64 = 0;
    SystemTextFromSummary(c.text, text, kind, is64);
    EXPECT_STREQ(c.shown, text) << c.text;
    EXPECT_EQ(c.kind, kind) << c.text;
    EXPECT_EQ(c.is64, is64) << c.text;
  }
}

// Names come out in the order of the text with outer spaces trimmed. Each one needs a tab after
// it, so a following key has to be present for the last adapter to count.
TEST(MainPanel, VideoNames) {
  struct {
    const char* text;
    std::vector<CString> names;
  } cases[] = {
      {"VIDEO\tNAME= Intel HD \tRAM=1", {"Intel HD"}},
      {"VIDEO\tNAME=A\tDEVID=x\tNAME=B\tTYPE=y", {"A", "B"}},
      {"VIDEO\tNAME=A\tNAME=B", {"A"}},  // a name that no tab ends is not taken
      {"VIDEO", {}},
  };
  for (auto& c : cases) EXPECT_EQ(c.names, VideoNamesFromSummary(c.text)) << c.text;
}

// The summary is built on its own thread, from WMI and the disk library, and reaches the panel
// by message while the window goes on.
class RecordedWmi : public IWmiSource {
 public:
  explicit RecordedWmi(BOOL reachable) : m_reachable(reachable) {}
  BOOL Connect() override { return m_reachable; }
  void QueryClass(const char* name, std::vector<WmiObject>& objects) override {
    // Objects are appended to the caller's vector, and class names arrive without the Win32_
    // prefix. Classes not named here, memory among them, add nothing, which is why the test below
    // expects an empty memory line.
    if (std::string(name) == "Processor") objects.push_back({Text(L"Name", L"AMD A8-4500M APU with Radeon(tm) HD Graphics")});
    if (std::string(name) == "OperatingSystem")
      objects.push_back({Text(L"Caption", L"Microsoft Windows 7 Ultimate")});
    if (std::string(name) == "VideoController") objects.push_back({Text(L"Name", L"AMD Radeon HD 7640G"), Text(L"PNPDeviceID", L"PCI\\VEN_1002")});
  }
  void Disconnect() override {}

 private:
  static WmiProperty Text(const wchar_t* name, const wchar_t* value) {
    WmiProperty p;
    p.name = name;
    p.type = CIM_STRING;
    p.value = value;
    return p;
  }
  BOOL m_reachable;
};

// In the drive strings a semicolon separates drives. A middle figure of 1 is shown as a
// solid-state disk and 7200 as an ordinary one, and 256000 becomes 256G. With two drives the last
// is shown and the count link appears.
TEST(MainPanel, SummaryThreadFromWmiAndDiskLibrary) {
  struct {
    const char* name;
    BOOL reachable;
    const char* drives;
    const char* processor;
    const char* system;
    const char* disk;
    int diskLinks;
  } cases[] = {
      {"solid-state", TRUE, "0:1:256000", "AMD A8-4500M APU with Radeon(tm) HD Graphics", "7 ULTIMATE 32位",
       "固态硬盘256G", 0},
      {"rotating", TRUE, "0:7200:256000", "AMD A8-4500M APU with Radeon(tm) HD Graphics", "7 ULTIMATE 32位",
       "普通硬盘256G", 0},
      {"two drives", TRUE, "0:7200:500000;1:1:128000", "AMD A8-4500M APU with Radeon(tm) HD Graphics",
       "7 ULTIMATE 32位", "固态硬盘128G", 1},
      {"WMI stopped, no drive", FALSE, "", "", "", "", 0},
  };
  for (auto& c : cases) {
    // The variable belongs to the whole process, so it is set before the load starts and removed
    // after the loop, to leave later tests unaffected.
    SetEnvironmentVariableA("HEXLEY_DRIVES", c.drives);
    // Declared before the window so that it is destroyed after it: the panel and its summary
    // thread work through this object's address.
    RecordedWmi wmi(c.reachable);
    PanelWindow window;
    window.panel.SetSummarySources(&wmi, GetModuleDirectory() + "Hexley.dll");
    window.panel.LoadHardwareSummary();
    // The result comes as a window message, so this thread must keep pumping while it waits; a
    // plain blocking wait would never see the summary arrive.
    ASSERT_TRUE(PumpUntil(10000, [&] { return window.panel.IsSummaryLoaded() == TRUE; })) << c.name;
    EXPECT_STREQ(c.processor, window.panel.GetProcessorText()) << c.name;
    EXPECT_STREQ(c.system, window.panel.GetSystemText()) << c.name;
    EXPECT_STREQ(c.disk, window.panel.GetDiskText()) << c.name;
    EXPECT_EQ(c.diskLinks, window.panel.m_pDiskCount->IsVisible()) << c.name;
    EXPECT_STREQ("0GB 已使用0个插槽 空闲0个", window.panel.GetMemoryLine()) << c.name;
    EXPECT_TRUE(window.panel.MemorySlotTexts().empty()) << c.name;
  }
  SetEnvironmentVariableA("HEXLEY_DRIVES", NULL);
}

// A WMI service that answers only when the test lets it.
class HeldWmi : public IWmiSource {
 public:
  // A manual-reset event that starts unsignalled: once set it stays set, so any later wait on it
  // passes at once.
  HeldWmi() : released(::CreateEventA(NULL, TRUE, FALSE, NULL)) {}
  ~HeldWmi() override { ::CloseHandle(released); }
  // The answer is FALSE even after the release, so the summary ends without WMI data. The limit of
  // ten seconds keeps the summary thread from hanging if the event is never set.
  BOOL Connect() override {
    ::WaitForSingleObject(released, 10000);
    return FALSE;
  }
  void QueryClass(const char*, std::vector<WmiObject>&) override {}
  void Disconnect() override {}
  HANDLE released;
};

// The upgrade query sends figures of the summary: its thread can wait until they are there.
TEST(MainPanel, ThreadsCanWaitForTheSummary) {
  // With no build running, even a wait of 0 milliseconds succeeds. This is checked first, before
  // the held build starts.
  EXPECT_TRUE(WaitForMachineSummary(0));  // none being built
  HeldWmi wmi;
  PanelWindow window;
  // Neither source delivers here: the library does not exist and WMI refuses. The summary still
  // has to count as loaded, or waiting threads would run into their time limit.
  window.panel.SetSummarySources(&wmi, GetModuleDirectory() + "NoSuchLibrary.dll");
  window.panel.LoadHardwareSummary();
  // The 200 milliseconds lie well inside the ten seconds that Connect can hold the thread, so the
  // build is still running when this wait gives up.
  EXPECT_FALSE(WaitForMachineSummary(200));
  ::SetEvent(wmi.released);
  ASSERT_TRUE(PumpUntil(10000, [&] { return window.panel.IsSummaryLoaded() == TRUE; }));
  EXPECT_TRUE(WaitForMachineSummary(5000));
}

// ---- pixels -----------------------------------------------------------------------------------

const COLORREF kRingBlue = RGB(0, 191, 245);
// Blue is the share that SetPercent gives, drawn from the top, and red is the rest of the ring.
const COLORREF kRingRed = RGB(245, 107, 81);

TEST(MainPanel, RingCoversThePercentageClockwiseFromTheTop) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  // Ten items with three to do leave seven in order. The counts do not set the ring's share, which
  // the loop varies on its own.
  panel.SetRing(1, 10, 3);
  EXPECT_EQ(7, panel.GetRingInOrder());
  EXPECT_EQ(3, panel.GetRingToDo());
  // The ring's centre is at (640.5, 125.5); its band lies between the radii 27.5 and 40.5.
  struct {
    int percent;
    COLORREF right, left, upperRight, lowerRight;
  } cases[] = {{50, kRingBlue, kRingRed, kRingBlue, kRingBlue},
               {0, kRingRed, kRingRed, kRingRed, kRingRed},
               {25, kRingRed, kRingRed, kRingBlue, kRingRed},
               {100, kRingBlue, kRingBlue, kRingBlue, kRingBlue}};
  // Measured clockwise from the top, the four samples lie at about 95, 270, 45 and 135 degrees,
  // each some 34 pixels from the centre and so inside the band. At 25 percent the blue ends at 90
  // degrees: only the sample at 45 is blue.
  for (auto& c : cases) {
    panel.SetPercent(c.percent);
    CImage image;
    window.Render(image);
    EXPECT_TRUE(Near(c.right, image.GetPixel(674, 128))) << c.percent;  // just past 3 o'clock
    EXPECT_TRUE(Near(c.left, image.GetPixel(606, 125))) << c.percent;
    EXPECT_TRUE(Near(c.upperRight, image.GetPixel(664, 101))) << c.percent;
    EXPECT_TRUE(Near(c.lowerRight, image.GetPixel(664, 149))) << c.percent;
    // About 23 pixels below the centre, inside the inner radius of 27.5, so the background shows
    // at every percentage.
    EXPECT_TRUE(Near(RGB(55, 55, 55), image.GetPixel(640, 148), 2)) << c.percent;  // the hole
    // The counts under the badge (7, blue) and under the triangle (3, red).
    EXPECT_TRUE(AnyPixel(image, CRect(560, 110, 587, 130), RGB(0, 190, 242), 40)) << c.percent;
    EXPECT_TRUE(AnyPixel(image, CRect(700, 110, 727, 130), RGB(193, 85, 59), 40)) << c.percent;
  }
  // All zeros hide the ring. The rectangle below leaves out the areas of the two counts, and the
  // tolerance of 2 admits practically the ring's own colours only.
  panel.SetRing(0, 0, 0);
  CImage hidden;
  window.Render(hidden);
  EXPECT_FALSE(AnyPixel(hidden, CRect(590, 75, 700, 180), kRingBlue, 2));
  EXPECT_FALSE(AnyPixel(hidden, CRect(590, 75, 700, 180), kRingRed, 2));
}

TEST(MainPanel, WarrantyBarAndWarrantyOverBox) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  const COLORREF blue = RGB(0, 191, 243), grey = RGB(215, 215, 215), over = RGB(240, 110, 78);
  const int row = 172;  // the bar's top row, above the days text

  // Without a days text nothing covers the bar, so its full geometry can be measured: 40 percent
  // gives 40 blue pixels followed by 60 grey ones, 100 in all.
  panel.SetWarranty("2013-01-01", "2015-01-01", "", 40, "", 0);
  CImage unknown;
  window.Render(unknown);
  int start = -1;
  // The search begins at 770, left of the bar, and start receives the bar's left edge. The later
  // checks measure from it.
  EXPECT_EQ(40, RunLength(unknown, row, 770, blue, start));
  int greyStart = -1;
  EXPECT_EQ(60, RunLength(unknown, row, start, grey, greyStart));
  EXPECT_EQ(start + 40, greyStart);

  panel.SetWarranty("2013-01-01", "2015-01-01", "30", 40, "", 0);
  CImage days;
  window.Render(days);
  int daysStart = -1;
  // With a days text only a lower bound is checked for the blue part. The left edge must not move,
  // and the bar's last pixel must still be grey.
  EXPECT_GE(RunLength(days, row, 770, blue, daysStart), 20);
  EXPECT_EQ(start, daysStart);
  EXPECT_EQ(grey, days.GetPixel(start + 99, row));
  EXPECT_TRUE(AnyPixel(days, CRect(start + 25, 171, start + 75, 185), RGB(65, 65, 65), 30));  // "30天"

  panel.SetWarranty("2011-01-01", "2013-01-01", "0", 0, "", 0);
  CImage ended;
  window.Render(ended);
  int overStart = -1;
  // The box fills the bar's whole place, but the white mark lies around its middle, from 40 to 60
  // pixels in, so the unbroken run is only required to reach 40.
  EXPECT_GE(RunLength(ended, row, 770, over, overStart), 40);
  EXPECT_EQ(start, overStart);
  EXPECT_EQ(over, ended.GetPixel(start + 99, 184));
  EXPECT_TRUE(AnyPixel(ended, CRect(start + 40, 171, start + 60, 185), RGB(255, 255, 255), 10));  // the mark
  EXPECT_FALSE(AnyPixel(ended, CRect(start, 171, start + 100, 185), blue, 2));
}

TEST(MainPanel, SystemIconAndMemorySlotPictures) {
  // The slot edge is compared exactly, two pixels into each place: x = 307, 352, 397 and 442 must
  // match for the four slots, and a fifth place at 487 must not.
  const COLORREF windows8 = RGB(0, 170, 235), other = RGB(230, 160, 40), slotEdge = RGB(70, 150, 95);
  struct {
    const char* system;
    COLORREF icon, notIcon;
  } cases[] = {{"OS\tNAME=Microsoft Windows 8.1 Pro\tBIT=64-bit", windows8, other},
               {"OS\tNAME=Microsoft Windows 7 Ultimate", other, windows8}};
  for (auto& c : cases) {
    PanelWindow window;
    MachineSummaryResult machine = FullMachine();
    // Only the system text changes, so a difference in the icon area comes from the system kind
    // alone.
    machine.summary.texts[HW_OS] = c.system;
    window.panel.ApplyMachineSummary(machine);
    CImage image;
    window.Render(image);
    EXPECT_TRUE(AnyPixel(image, CRect(20, 181, 200, 205), c.icon, 2)) << c.system;
    EXPECT_FALSE(AnyPixel(image, CRect(20, 181, 200, 205), c.notIcon, 2)) << c.system;
    // One slot picture (44 pixels and one between) per slot, four slots.
    for (int slot = 0; slot < 5; ++slot)
      EXPECT_EQ(slot < 4, image.GetPixel(305 + slot * 45 + 2, 136) == slotEdge) << slot;
  }
  // Without WMI: no slot pictures.
  PanelWindow empty;
  // A default result stands for a machine about which nothing was learned; the panel must still
  // draw.
  empty.panel.ApplyMachineSummary(MachineSummaryResult());
  CImage image;
  empty.Render(image);
  EXPECT_NE(slotEdge, image.GetPixel(305 + 2, 136));
}

// ---- buttons and menus -----------------------------------------------------------------------

TEST(MainPanel, VideoMenuListsBothAdaptersAndAChoiceOnlyClosesIt) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  panel.ApplyMachineSummary(FullMachine());
  CMenuTemplateWnd& menu = panel.VideoMenu();
  // A reference to the menu's live list, not a copy: the places read further down are filled in
  // only when the menu paints.
  const std::vector<MENUITEMREC>& items = menu.List().m_items;
  ASSERT_EQ(3u, items.size());
  EXPECT_STREQ("Intel(R) HD Graphics 4000", items[0].text);
  EXPECT_EQ(kPanelMenuFirstId, items[0].id);
  EXPECT_STREQ(MENU_SEPARATOR_TEXT, items[1].text);
  EXPECT_STREQ("NVIDIA GeForce GT 630M", items[2].text);
  // The separator takes no id, so the ids of the adapters run on without a gap.
  EXPECT_EQ(kPanelMenuFirstId + 1, items[2].id);

  window.Click(panel.m_pVideoCount);
  ASSERT_TRUE(menu.IsWindowVisible());
  CRect link = panel.m_pVideoCount->GetRect();
  window.ClientToScreen(&link);
  CRect shown;
  menu.GetWindowRect(&shown);
  EXPECT_EQ(CPoint(link.left, link.bottom + 2), shown.TopLeft());
  // The menu captures the mouse while open, so mouse messages go to it even when the cursor is
  // outside it.
  EXPECT_EQ(menu.GetSafeHwnd(), ::GetCapture());
  // Opening the menu is the panel's own business; the main window hears nothing of the click.
  EXPECT_TRUE(window.owner.buttons.empty());

  menu.UpdateWindow();  // the items get their places while painting
  CPoint second = CRect(items[2].rect).CenterPoint();
  menu.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.x, second.y));
  EXPECT_FALSE(menu.IsWindowVisible());
  // The choice arrives as WM_MENU_COMMAND at the window that shows the panel, and carries the
  // item's id.
  EXPECT_EQ(std::vector<int>{kPanelMenuFirstId + 1}, window.menuCommands);
}

TEST(MainPanel, ClicksReachTheMainWindow) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  FakeOwner& owner = window.owner;
  panel.SetMessageCount(2);

  // The three tabs exclude each other: each click below must check its own tab and clear the one
  // that was checked before.
  window.Click(panel.m_pSoftwareTab);
  EXPECT_EQ(std::vector<CButtonUtility*>{panel.m_pSoftwareTab}, owner.buttons);
  EXPECT_TRUE(panel.m_pSoftwareTab->GetCheck());
  EXPECT_FALSE(panel.m_pDriverTab->GetCheck());
  window.Click(panel.m_pServiceTab);
  EXPECT_TRUE(panel.m_pServiceTab->GetCheck());
  EXPECT_FALSE(panel.m_pSoftwareTab->GetCheck());
  window.Click(panel.m_pDriverTab);
  EXPECT_TRUE(panel.m_pDriverTab->GetCheck());
  EXPECT_FALSE(panel.m_pServiceTab->GetCheck());

  window.Click(panel.m_pSettings);
  window.Click(panel.m_pFeedback);
  window.Click(panel.m_pMessage);
  // The recorder is not emptied in between, so this list holds the codes of all clicks since the
  // window was made, those on the tabs included.
  EXPECT_EQ((std::vector<int>{117, 113, 112, 114}), owner.commands);
  window.Click(panel.m_pLogin);
  EXPECT_EQ(panel.m_pLogin, owner.buttons.back());
  window.Click(panel.m_pWarrantyExtension);
  EXPECT_EQ(1, owner.warrantyOffers);
  window.Click(panel.m_pHelp);
  ASSERT_EQ(1u, owner.addresses.size());
  // The path has 29 characters, so finding it at length minus 29 means the address ends with it.
  // The server part in front is left open.
  EXPECT_EQ(owner.addresses[0].GetLength() - 29, owner.addresses[0].Find("/orsena/wsi/Modules/help.html"));

  // Logged in: the user name replaces the login and register links.
  panel.SetUserName("zhang", TRUE);
  EXPECT_FALSE(panel.m_pLogin->IsVisible());
  EXPECT_FALSE(panel.m_pRegister->IsVisible());
  window.Click(panel.m_pUserName);
  EXPECT_EQ(116, owner.commands.back());

  // A hidden panel takes no clicks.
  panel.Show(FALSE);
  size_t before = owner.commands.size();
  // Hiding has to work for the hit test as well as for the click: the button keeps its rectangle,
  // and the same point is tried both ways.
  EXPECT_FALSE(panel.HitTest(panel.m_pSettings->GetRect().CenterPoint()));
  window.Click(panel.m_pSettings->GetRect().CenterPoint());
  EXPECT_EQ(before, owner.commands.size());
}

TEST(MainPanel, UpgradeLinksOpenOnlyWebAddresses) {
  // Only http and https addresses are passed on, in capitals or small letters. Local files, drive
  // paths, script addresses and an empty text are dropped.
  struct {
    const char* address;
    bool opened;
  } cases[] = {{"http://shop.example/ssd?id=1", true},
               {"https://shop.example/win8", true},
               {"HTTP://shop.example/memory", true},
               {"file:///C:/windows/system32/calc.exe", false},
               {"C:\\windows\\system32\\calc.exe", false},
               {"javascript:alert(1)", false},
               {"", false}};
  for (auto& c : cases) {
    PanelWindow window;
    CMainCtrlManager& panel = window.panel;
    panel.SetUpgradeLinks(TRUE, "固态硬盘", c.address, TRUE, "8G", c.address, TRUE, "Win8", c.address);
    EXPECT_STREQ("(固态硬盘)", panel.m_pDiskUpgrade->GetTitle());
    CButtonUtility* links[] = {panel.m_pDiskUpgrade, panel.m_pMemoryUpgrade, panel.m_pSystemUpgrade};
    for (CButtonUtility* link : links) {
      // The links are shown even when their address will be refused: the address decides what
      // happens at the click, not whether the link is visible.
      ASSERT_TRUE(link->IsVisible());
      window.Click(link);
    }
    EXPECT_EQ(c.opened ? 3u : 0u, window.owner.addresses.size()) << c.address;
    // Clearing must both hide the links and empty the stored addresses, so that no old address is
    // left behind.
    panel.ClearUpgradeLinks();
    for (CButtonUtility* link : links) EXPECT_FALSE(link->IsVisible());
    EXPECT_STREQ("", panel.GetUpgradeAddress(0));
  }
}

// The finished state's backup button: the re-scan button with a text button's strip, stretched
// over its wide place; back to the small icon when the wide mode ends.
TEST(MainPanel, WideModeStretchesTheRescanButton) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  CImage strip;
  strip.Create(120, 30, 24);
  HDC dc = strip.GetDC();
  ::SetBkColor(dc, RGB(20, 160, 90));
  // An opaque text output of no characters paints just the background, which fills the whole strip
  // with one colour.
  RECT all = {0, 0, 120, 30};
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, NULL, 0, NULL);
  strip.ReleaseDC();
  panel.m_pRescan->LoadButtonImage(&strip, 0);
  panel.m_pRescan->SetTitle("备份驱动");
  panel.SetWideMode(TRUE);
  // Wide mode gives the button a place 105 pixels wide; the pixel read below lies 100 pixels into
  // it, near the right end.
  EXPECT_EQ(CRect(586, 180, 691, 210), panel.m_pRescan->GetRect());
  EXPECT_EQ(CRect(586, 180, 711, 210), panel.m_pShare->GetRect());
  CImage image;
  window.Render(image);
  EXPECT_EQ(RGB(20, 160, 90), image.GetPixel(586 + 100, 182));  // the strip's middle stretched
  panel.SetWideMode(FALSE);
  // Leaving wide mode restores the 18 by 18 icon place and also removes the title, which would not
  // fit there.
  EXPECT_EQ(CRect(704, 184, 722, 202), panel.m_pRescan->GetRect());
  EXPECT_STREQ("", panel.m_pRescan->GetTitle());
}

TEST(MainPanel, SolidStateDriveHidesTheDiskUpgradeLink) {
  PanelWindow window;
  CMainCtrlManager& panel = window.panel;
  // The link is asked for before the summary is known, so applying the summary has to hide a link
  // that is already shown.
  panel.SetUpgradeLinks(TRUE, "固态硬盘", "http://shop.example/ssd", FALSE, "", "", FALSE, "", "");
  MachineSummaryResult machine = FullMachine();
  panel.ApplyMachineSummary(machine);
  EXPECT_FALSE(panel.m_pDiskUpgrade->IsVisible());
}

// Not a check: with TESSARO_PANEL_SHOT set, the panel of a full machine with its video menu open
// is saved there as a bitmap of the screen, for people to look at.
TEST(MainPanel, Screenshot) {
  char path[MAX_PATH] = {0};
  // Without the variable the test passes and does nothing.
  if (!GetEnvironmentVariableA("TESSARO_PANEL_SHOT", path, MAX_PATH)) return;
  // The window must be visible because the picture is copied from the screen. It lies at the
  // screen's origin, so the copy can start at 0, 0.
  PanelWindow window(TRUE);
  CMainCtrlManager& panel = window.panel;
  panel.ApplyMachineSummary(FullMachine());
  panel.SetSerialText("PC0A1B2C3D4E5F");
  panel.SetWarranty("2013-06-01", "2016-06-01", "30", 40, "Orsena Tower T8400", 0);
  panel.SetRing(1, 10, 3);
  panel.SetPercent(50);
  panel.SetMessageCount(3);
  panel.SetUpgradeLinks(FALSE, "", "", TRUE, "加内存", "http://shop.example/mem", TRUE, "升级Win8", "http://x/");
  window.Invalidate();
  window.UpdateWindow();
  window.Click(panel.m_pVideoCount);
  panel.VideoMenu().UpdateWindow();
  // The condition is never true, so this simply handles messages for 300 milliseconds and lets
  // pending painting finish.
  PumpUntil(300, [] { return false; });
  HDC screen = ::GetDC(NULL);
  CImage shot;
  // The picture is 68 rows taller than the panel to take in the menu that opens below it.
  shot.Create(960, 300, 24);
  HDC dc = shot.GetDC();
  ::BitBlt(dc, 0, 0, 960, 300, screen, 0, 0, SRCCOPY);
  shot.ReleaseDC();
  ::ReleaseDC(NULL, screen);
  BITMAPFILEHEADER file = {0x4D42};
  // A positive height means that the rows are stored from the bottom up, which is why the loop
  // below starts at row 299.
  BITMAPINFOHEADER info = {sizeof info, 960, 300, 1, 24};
  // A bitmap file needs rows of a multiple of four bytes; 960 * 3 = 2880 already is one, so no
  // padding is written.
  const int stride = 960 * 3;
  // The pixels follow the two headers directly: 14 + 40 = 54 bytes, and with 2880 * 300 bytes of
  // pixels the file has 864054.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + stride * 300;
  std::string bytes((const char*)&file, sizeof file);
  bytes.append((const char*)&info, sizeof info);
  for (int y = 299; y >= 0; --y) bytes.append((const char*)shot.GetPixelAddress(0, y), stride);
  app_test::WriteBytes(path, bytes);
}

}  // namespace
