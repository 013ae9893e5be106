// Shows one layered window from a small skin (button, check box, label, progress bar, a
// scroll view with content, a slider, a pager and an animation) for a few seconds, so that
// people can look at a screenshot of it.
#include "DirectUI.h"
#include "DemoSupport.h"
#include "duAnimation.h"
#include "duPage.h"
#include "duProgress.h"
#include "duScroll.h"
#include "duWindowManager.h"

namespace {

// Three sets of names must agree: a control's style names a style, a picfile names an image, and
// an image's value names a file in the zip built by wWinMain. The button ok, for one, leads
// through style button and image button to button.png. The view is 200 wide, and less the 12 of
// view_v that leaves 188 for a picture 180 wide, while the picture's 400 rows exceed the view's
// height of 140. The names view_v, view, pager and spinner are also looked up in wWinMain.
const wchar_t kConfig[] =
    L"<directui><theme>"
    L"<dsfont><font name=\"default_12\" height=\"12\" weight=\"700\" fontface=\"\x5FAE\x8F6F\x96C5\x9ED1\"/></dsfont>"
    L"<dsimage><image name=\"back\" value=\"back.png\"/><image name=\"button\" value=\"button.png\"/>"
    L"<image name=\"box\" value=\"box.png\"/><image name=\"bar\" value=\"bar.png\"/>"
    L"<image name=\"fill\" value=\"fill.png\"/><image name=\"content\" value=\"content.png\"/>"
    L"<image name=\"thumb\" value=\"thumb.png\"/><image name=\"strip\" value=\"strip.png\"/></dsimage>"
    L"<dsstyle>"
    L"<style name=\"back\"><image state=\"all\" picfile=\"back\" paintmode=\"stretch\"/></style>"
    L"<style name=\"button\"><image state=\"all\" picfile=\"button\" paintmode=\"stretch\"/>"
    L"<text state=\"all\" textcolor=\"RGB(255,255,255)\" font=\"default_12\" halign=\"center\" valign=\"center\"/></style>"
    L"<style name=\"box\"><image state=\"normalall\" picfile=\"box\" paintmode=\"stretch\"/>"
    L"<image state=\"checkedall\" picfile=\"fill\" paintmode=\"stretch\"/></style>"
    L"<style name=\"label\"><text state=\"all\" textcolor=\"RGB(40,40,40)\" font=\"default_12\"/></style>"
    L"<style name=\"bar\"><image state=\"all\" picfile=\"bar\" paintmode=\"stretch\"/></style>"
    L"<style name=\"fill\"><image state=\"all\" picfile=\"fill\" paintmode=\"stretch\"/></style>"
    L"<style name=\"thumb\"><image state=\"all\" picfile=\"thumb\" paintmode=\"stretch\"/></style>"
    L"<style name=\"pagebutton\"><image state=\"normal\" picfile=\"bar\" paintmode=\"stretch\"/>"
    L"<image state=\"checked\" picfile=\"button\" paintmode=\"stretch\"/>"
    L"<text state=\"all\" textcolor=\"RGB(40,40,40)\" font=\"default_12\" halign=\"center\" valign=\"center\"/></style>"
    L"<style name=\"arrow\"><image state=\"all\" picfile=\"thumb\" paintmode=\"stretch\"/></style>"
    L"</dsstyle></theme>"
    L"<ducontrol><duwindow name=\"demo\" width=\"600\" height=\"260\" x=\"-1\" y=\"-1\" layered=\"true\" style=\"back\">"
    L"<static name=\"label\" left=\"20\" top=\"20\" width=\"300\" height=\"20\" style=\"label\" text=\"\x6B63\x5728\x5B89\x88C5\x2026\"/>"
    L"<progress name=\"progress\" left=\"20\" top=\"60\" width=\"320\" height=\"12\" style=\"bar\" "
    L"progressstyle=\"fill\" leftborder=\"1\" rightborder=\"1\" topborder=\"1\" bottomborder=\"1\" progresspos=\"62.5\"/>"
    L"<checkbox name=\"agree\" left=\"20\" top=\"100\" width=\"14\" height=\"14\" style=\"box\" checked=\"true\"/>"
    L"<static name=\"agree_text\" left=\"44\" top=\"100\" width=\"200\" height=\"16\" style=\"label\" text=\"\x6211\x5DF2\x7ECF\x540C\x610F\"/>"
    L"<button name=\"ok\" left=\"-108\" top=\"-44\" width=\"88\" height=\"24\" style=\"button\" text=\"\x786E\x5B9A\"/>"
    L"<scrollview name=\"view\" left=\"370\" top=\"20\" width=\"200\" height=\"140\" image=\"content\" "
    L"vertscrollbar=\"view_v\" horzscrollbar=\"view_h\">"
    L"<scrollbar name=\"view_v\" horzanchor=\"0\" vertanchor=\"2\" left=\"-12\" width=\"12\" top=\"0\" "
    L"bottom=\"0\" style=\"bar\" thumbstyle=\"thumb\" upstyle=\"arrow\" downstyle=\"arrow\" arrowheight=\"12\"/>"
    L"<scrollbar name=\"view_h\" horzanchor=\"2\" vertanchor=\"0\" left=\"0\" right=\"0\" top=\"-12\" "
    L"height=\"12\" vert=\"false\" style=\"bar\" thumbstyle=\"thumb\"/></scrollview>"
    L"<slider name=\"volume\" left=\"20\" top=\"150\" width=\"200\" height=\"10\" style=\"bar\" forestyle=\"fill\" "
    L"thumbstyle=\"thumb\" maxpos=\"10\" pos=\"7\" thumbwidth=\"10\" thumbheight=\"16\"/>"
    L"<page name=\"pager\" left=\"370\" top=\"180\" total=\"45\" page=\"10\" arrowwidth=\"12\" arrowheight=\"20\" "
    L"arrowbuttonspace=\"4\" buttonwidth=\"24\" buttonheight=\"20\" buttonspace=\"2\" leftarrowstyle=\"arrow\" "
    L"rightarrowstyle=\"arrow\" buttonstyle=\"pagebutton\"/>"
    L"<animation name=\"spinner\" left=\"260\" top=\"140\" width=\"32\" height=\"32\" animation=\"strip\" "
    L"frame=\"4\" time=\"800\"/>"
    L"</duwindow></ducontrol></directui>";

// Bands of colour, taller than the view, so that its bar has something to scroll.
Bytes ContentPicture()
{
    // Each value is one pixel: red, green, blue, and opacity in the lowest byte.
    const unsigned bands[] = {0x2E8BD6FF, 0x19A0A2FF, 0xF2B134FF, 0xE8543EFF, 0x7A5CC8FF};
    std::vector<unsigned> rgba(180 * 400);
    // A band is 40 rows high and the five colours repeat: row 90 is in band 2, and row 210 is in
    // band 5, which takes colour 0 again. The 400 rows give ten bands, so each colour comes twice.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 180; ++x)
            rgba[y * 180 + x] = bands[(y / 40) % 5];
    return MakePng(180, 400, rgba);
}

// Four 32 x 32 cells side by side, each a different colour.
Bytes StripPicture()
{
    // The cell count is tied to the skin: spinner has a frame of 4 and a width of 32, and 4 x 32
    // is this picture's width of 128.
    const unsigned cells[] = {0x2E8BD6FF, 0x19A0A2FF, 0xF2B134FF, 0xE8543EFF};
    std::vector<unsigned> rgba(128 * 32);
    // x ends at 127, so x / 32 stays within 0 to 3 and cannot leave the table; x 70 falls in cell
    // 2.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 128; ++x)
            rgba[y * 128 + x] = cells[x / 32];
    return MakePng(128, 32, rgba);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No timer id is tested, so any WM_TIMER that reaches this procedure closes the window.
    // DestroyWindow then brings WM_DESTROY, whose quit message ends the loop in Run.
    if (message == WM_TIMER) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    // Each 2 x 2 picture is four equal pixels, so stretching it over a control of any size gives a
    // flat colour. In back.png the opacity is F0 instead of FF, which makes the background of the
    // layered window slightly see-through.
    Bytes skin = MakeZip({{"config.xml", Utf16File(kConfig), nullptr, false},
                         {"back.png", MakePng(2, 2, std::vector<unsigned>(4, 0xF4F6F8F0)), nullptr, false},
                         {"button.png", MakePng(2, 2, std::vector<unsigned>(4, 0x2E8BD6FF)), nullptr, false},
                         {"box.png", MakePng(2, 2, std::vector<unsigned>(4, 0xB9B9B9FF)), nullptr, false},
                         {"bar.png", MakePng(2, 2, std::vector<unsigned>(4, 0xD8DDE2FF)), nullptr, false},
                         {"fill.png", MakePng(2, 2, std::vector<unsigned>(4, 0x19A0A2FF)), nullptr, false},
                         {"thumb.png", MakePng(2, 2, std::vector<unsigned>(4, 0x5A6470FF)), nullptr, false},
                         {"content.png", ContentPicture(), nullptr, false},
                         {"strip.png", StripPicture(), nullptr, false}});
    DemoWindow demo(instance, skin, L"duDemo", Proc);
    HWND hwnd = demo.Handle();
    // Without an attached window there would be nothing to set up and no timer to end the message
    // loop, so the program stops here.
    if (!hwnd)
        return 1;
    // The bar and its view are told separately: SetPos gives the bar its position, and the
    // OnVScroll call passes the same 90 to the view. The two numbers must be changed together.
    if (duScroll* bar = static_cast<duScroll*>(GetPluginByName(hwnd, L"view_v"))) {
        bar->SetPos(90);
        GetPluginByName(hwnd, L"view")->OnVScroll(DU_SB_THUMBTRACK, 90);
    }
    if (duPage* pager = static_cast<duPage*>(GetPluginByName(hwnd, L"pager")))
        pager->SetCurPage(1);
    // Like the bar and the pager, the animation is skipped if the skin has no control of that
    // name.
    if (duAnimation* spinner = static_cast<duAnimation*>(GetPluginByName(hwnd, L"spinner")))
        spinner->Start();
    // The scroll position, the page and the animation are set before this, so they already count
    // when the window first appears.
    ShowWindow(hwnd, SW_SHOW);
    // Proc closes the window on this timer's first tick, so the demo lasts about eight seconds;
    // without it, Run would wait until something else closed the window.
    SetTimer(hwnd, 1, 8000, nullptr);
    return demo.Run();
}
