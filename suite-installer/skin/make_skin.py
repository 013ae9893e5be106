#!/usr/bin/env python3
"""Draws the installer's skin (thirteen pictures and the hand cursor), writes its description
"config.xml" and zips them into the archive that Brennox carries as its SKIN resource.

Usage: make_skin.py <archive.zip> [work folder]

The pictures are drawn with ImageMagick's convert, the texts in them with the CJK font of the
build machine; every picture is cut into the cells that the style groups of config.xml name.
"""
import os
import struct
import subprocess
import sys
import zipfile

FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
CONVERT = "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"

TEAL = "rgb(25,150,162)"
TEAL_LIGHT = "rgb(46,178,190)"
GREY_TEXT = "rgb(120,120,120)"


def convert(out, *args):
    subprocess.run([CONVERT, *args, "PNG32:" + out], check=True)


def rounded(w, h, radius, fill, stroke="none"):
    return ["-fill", fill, "-stroke", stroke, "-draw",
            f"roundrectangle 0,0 {w - 1},{h - 1} {radius},{radius}"]


def cells(out, width, height, parts):
    """A strip of cells side by side; each part draws one cell through convert options."""
    args = ["-size", f"{width * len(parts)}x{height}", "xc:none"]
    for i, part in enumerate(parts):
        args += ["(", "-size", f"{width}x{height}", "xc:none", *part, ")",
                 "-geometry", f"+{i * width}+0", "-composite"]
    convert(out, *args)


def text(x, y, size, colour, words):
    return ["-font", FONT, "-pointsize", str(size), "-fill", colour, "-stroke", "none",
            "-annotate", f"+{x}+{y}", words]


def draw_pictures(work):
    p = lambda name: os.path.join(work, name + ".png")
    # The setup window: a teal caption band with the product name over a white body.
    convert(p("setup_window_back"), "-size", "637x454", "xc:none",
            *rounded(637, 454, 6, "rgb(255,255,255)", "rgb(200,206,210)"),
            "-fill", TEAL, "-stroke", "none", "-draw", "roundrectangle 0,0 636,76 6,6",
            "-draw", "rectangle 0,60 636,70",
            *text(26, 45, 20, "white", "Orsena服务 安装向导"))
    # The banner over the pages.
    convert(p("setup_icon_1"), "-size", "539x201", "gradient:rgb(232,246,248)-rgb(200,232,236)",
            "-fill", TEAL_LIGHT, "-stroke", "none", "-draw", "circle 440,100 440,20",
            "-fill", "white", "-draw", "circle 440,100 440,52",
            "-fill", TEAL, "-draw", "polygon 418,76 418,124 470,100",
            *text(36, 90, 30, TEAL, "Orsena远程软件服务"),
            *text(38, 130, 15, GREY_TEXT, "专业工程师远程为您的电脑排忧解难"))
    cells(p("button_setup_back"), 88, 24, [
        rounded(88, 24, 4, TEAL), rounded(88, 24, 4, TEAL_LIGHT), rounded(88, 24, 4, "rgb(190,196,200)")])
    cells(p("first_checkbox"), 14, 14, [
        rounded(14, 14, 2, "white", "rgb(160,160,160)"),
        rounded(14, 14, 2, "white", TEAL),
        rounded(14, 14, 2, TEAL) + ["-stroke", "white", "-strokewidth", "2", "-fill", "none",
                                    "-draw", "polyline 3,7 6,10 11,4"]])
    convert(p("setup_progress_back"), "-size", "20x12", "xc:none", *rounded(20, 12, 5, "rgb(226,230,233)"))
    convert(p("setup_progress_fore"), "-size", "20x12", "xc:none", *rounded(20, 12, 5, TEAL_LIGHT))
    cells(p("setup_edit"), 423, 24, [
        rounded(423, 24, 3, "white", "rgb(200,206,210)"), rounded(423, 24, 3, "white", TEAL)])
    cross = ["-stroke", "white", "-strokewidth", "2", "-draw", "line 6,5 13,12", "-draw", "line 13,5 6,12"]
    dash = ["-stroke", "white", "-strokewidth", "2", "-draw", "line 5,9 14,9"]
    cells(p("setup_close"), 19, 18, [cross, ["-fill", "rgb(232,72,60)", "-stroke", "none", "-draw",
                                             "rectangle 0,0 18,17"] + cross,
                                     ["-fill", "rgb(190,50,40)", "-stroke", "none", "-draw",
                                      "rectangle 0,0 18,17"] + cross])
    cells(p("setup_mix"), 19, 18, [dash, ["-fill", TEAL_LIGHT, "-stroke", "none", "-draw",
                                          "rectangle 0,0 18,17"] + dash,
                                   ["-fill", "rgb(16,120,130)", "-stroke", "none", "-draw",
                                    "rectangle 0,0 18,17"] + dash])
    cells(p("edit_button"), 72, 24, [
        rounded(72, 24, 3, "white", TEAL), rounded(72, 24, 3, TEAL)])
    # The frame of the two small windows; its corners stay unscaled when it is stretched.
    convert(p("orsena_unLoading"), "-size", "493x262", "xc:none",
            *rounded(493, 262, 6, "white", "rgb(200,206,210)"),
            "-fill", TEAL, "-stroke", "none", "-draw", "roundrectangle 0,0 492,56 6,6",
            "-draw", "rectangle 0,40 492,50",
            *text(20, 34, 16, "white", "Orsena服务"))
    convert(p("unloading_tip_2"), "-size", "311x22", "xc:none",
            *text(0, 17, 15, "rgb(60,60,60)", "您已安装Orsena服务，是否覆盖安装？"))
    convert(p("cancel_setup_tip_2"), "-size", "351x22", "xc:none",
            *text(0, 17, 15, "rgb(60,60,60)", "安装尚未完成，确定要退出安装吗？"))


HAND = [
    "......XX........",
    ".....X..X.......",
    ".....X..X.......",
    ".....X..X.......",
    ".....X..XXX.....",
    ".....X..X..XXX..",
    "..XX.X..X..X..X.",
    ".X..XX........X.",
    ".X...X........X.",
    "..X...........X.",
    "..X...........X.",
    "...X..........X.",
    "...X.........X..",
    "....X........X..",
    "....X.......X...",
    ".....XXXXXXXX...",
]


def hand_cursor():
    """A 32 x 32 cursor file of a pointing hand (each art pixel drawn 2 x 2), hot spot at the
    fingertip; 32-bit colour with an AND mask, as the system reads any cursor file."""
    size = 32
    pixels = []  # bottom-up BGRA rows
    for y in reversed(range(size)):
        row = b""
        for x in range(size):
            c = HAND[y // 2][x // 2]
            inside = c == "X" or (c == "." and is_inside(x // 2, y // 2))
            if c == "X":
                row += b"\x00\x00\x00\xff"
            elif inside:
                row += b"\xff\xff\xff\xff"
            else:
                row += b"\x00\x00\x00\x00"
        pixels.append(row)
    xor = b"".join(pixels)
    and_mask = b""
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            c = HAND[y // 2][x // 2]
            opaque = c == "X" or is_inside(x // 2, y // 2)
            bits = (bits << 1) | (0 if opaque else 1)
        and_mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    return struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 13, 1, len(image), 22) + image


def is_inside(x, y):
    row = HAND[y]
    left, right = row.find("X"), row.rfind("X")
    return left != -1 and left < x < right


CONFIG = """<?xml version="1.0" encoding="utf-16"?>
<directui>
<theme name="Sample">
<dsfont>
<font name="default_underline_12" height="12" weight="700" italic="false" underline="true" strikeout="false" fontface="微软雅黑"/>
<font name="default_12" height="12" weight="700" italic="false" underline="false" strikeout="false" fontface="微软雅黑"/>
<font name="default_28" height="28" weight="700" italic="false" underline="false" strikeout="false" fontface="微软雅黑"/>
</dsfont>
<dscursor>
<cursor name="hand_cur" value="hand.cur"/>
</dscursor>
<dsimage>
{images}
</dsimage>
<dsstyle>
<style name="setup_window_back"><image state="all" picfile="setup_window_back" paintmode="normal"/></style>
<style name="button_style">
{button_cells}
<text state="all" textcolor="RGB(255,255,255)" bsingleline="true" font="default_12" halign="center" valign="center"/>
</style>
<style name="edit_button">
{edit_button_cells}
<text state="normal" textcolor="RGB(25,150,162)" bsingleline="true" font="default_12" halign="center" valign="center"/>
<text state="focus" textcolor="RGB(25,150,162)" bsingleline="true" font="default_12" halign="center" valign="center"/>
<text state="over" textcolor="RGB(255,255,255)" bsingleline="true" font="default_12" halign="center" valign="center"/>
<text state="press" textcolor="RGB(255,255,255)" bsingleline="true" font="default_12" halign="center" valign="center"/>
</style>
<style name="link_style">
<text state="normal" textcolor="RGB(49,153,216)" bsingleline="true" font="default_underline_12" halign="left" valign="center"/>
<text state="focus" textcolor="RGB(49,153,216)" bsingleline="true" font="default_underline_12" halign="left" valign="center"/>
<text state="over" textcolor="RGB(11,162,254)" bsingleline="true" font="default_underline_12" halign="left" valign="center"/>
<text state="press" textcolor="RGB(11,162,254)" bsingleline="true" font="default_underline_12" halign="left" valign="center"/>
</style>
<style name="first_checkbox_style">
{checkbox_cells}
</style>
<style name="first_static_style"><text state="all" textcolor="RGB(185,185,185)" bsingleline="true" font="default_12" halign="left" valign="top"/></style>
<style name="setup_progress_back"><image state="all" picfile="setup_progress_back" paintmode="stretchhorz" left_part="5" right_part="5"/></style>
<style name="setup_progress_fore"><image state="all" picfile="setup_progress_fore" paintmode="stretchhorz" left_part="5" right_part="5"/></style>
<style name="percent_static_style"><text state="all" textcolor="RGB(185,185,185)" bsingleline="true" font="default_28" halign="left" valign="center"/></style>
<style name="setup_edit_style">
{edit_cells}
<text state="all" textcolor="RGB(185,185,185)" bsingleline="true" font="default_12" left="10" halign="left" valign="center"/>
</style>
<style name="setup_close">
{close_cells}
</style>
<style name="setup_mix">
{mix_cells}
</style>
<style name="orsena_unLoading_back"><image state="all" picfile="orsena_unLoading" paintmode="stretchpartall" left_part="200" top_part="80" right_part="40" bottom_part="40"/></style>
<style name="unloading_tip_2"><image state="all" picfile="unloading_tip_2" paintmode="normal"/></style>
<style name="cancel_setup_tip_2"><image state="all" picfile="cancel_setup_tip_2" paintmode="normal"/></style>
</dsstyle>
<dsrgn>
</dsrgn>
</theme>
<ducontrol>
<duwindow name="UnLoading_ToolTip" style="orsena_unLoading_back" {small_frame}>
<button name="unloading_close_tip" left="-59" top="40" width="19" height="18" style="setup_close" cursor="hand_cur"/>
<static name="unloading_tip_2" left="55" top="94" width="311" height="22" style="unloading_tip_2"/>
<staticex name="unloading_text_tip" left="55" top="133" width="390" height="50" font="12" textcolor="RGB(186,185,185)" text=""/>
<layout name="button_unloading_layout" left="-237" top="-69" width="190" height="24" type="1" xspace="14">
<button name="reloading_button_3" width="88" height="24" style="button_style" text="覆盖安装" cursor="hand_cur"/>
<button name="reloading_button_4" width="88" height="24" style="button_style" text="取消" cursor="hand_cur"/>
</layout>
</duwindow>
<duwindow name="Cancel_SetUp" style="orsena_unLoading_back" {small_frame}>
<button name="cancel_setup_close_tip" left="-59" top="40" width="19" height="18" style="setup_close" cursor="hand_cur"/>
<static name="cancel_setup_tip_2" left="55" top="94" width="351" height="22" style="cancel_setup_tip_2"/>
<staticex name="cancel_setup_text_tip" left="55" top="133" width="375" height="50" font="12" textcolor="RGB(186,185,185)" text=""/>
<layout name="cancel_setup_layout" left="-237" top="-69" width="190" height="24" type="1" xspace="14">
<button name="cancel_setup_button_3" width="88" height="24" style="button_style" text="确定" cursor="hand_cur"/>
<button name="cancel_setup_button_4" width="88" height="24" style="button_style" text="取消" cursor="hand_cur"/>
</layout>
</duwindow>
<duwindow name="setup_window" style="setup_window_back" {window_common} width="637" height="454" captionheight="70" minwidth="637" minheight="454" maxwidth="9999" maxheight="9999">
<button name="setup_close" left="-59" top="37" width="19" height="18" style="setup_close" cursor="hand_cur"/>
<button name="setup_mix" left="-99" top="37" width="19" height="18" style="setup_mix" cursor="hand_cur"/>
<button name="setup_icon_btn" left="47" top="87" width="539" height="201" icon="setup_icon_1" iconx="0" icony="0" iconwidth="539" iconheight="201"/>
<staticex name="Staup_Error_Info" left="57" top="-145" width="500" height="20" font="12" textcolor="RGB(221,40,21)" text=""/>
<layout name="first_setup_layout" left="57" top="-112" width="400" height="15" visible="false">
<checkbox name="first_setup_checkbox" left="0" top="1" width="15" height="14" style="first_checkbox_style"/>
<static name="first_setup_static" left="26" top="0" width="198" height="14" style="first_static_style" text="我已经同意使用Orsena远程软件服务"/>
<link name="first_setup_link" left="223" top="0" width="198" height="15" style="link_style" text="许可和服务条款" cursor="hand_cur" url="http://www.orsena.com.cn/License.php"/>
</layout>
<layout name="progress_setup_layout" left="57" top="-137" width="550" height="48" visible="false">
<static name="progress_setup_static" left="0" top="0" width="198" height="14" style="first_static_style" text="正在解压……"/>
<progress name="progress_setup" left="0" top="26" width="422" height="12" style="setup_progress_back" progressstyle="setup_progress_fore" leftborder="1" rightborder="1" topborder="1" bottomborder="1" progresspos="0"/>
<static name="progress_setup_percent" left="460" top="0" width="90" height="48" style="percent_static_style" text="0%"/>
</layout>
<layout name="choose_setup_layout" left="57" top="-143" width="500" height="52">
<static name="choose_edit" left="0" top="27" width="351" height="24" style="setup_edit_style"/>
<button name="button_edit" left="351" top="27" width="72" height="24" style="edit_button" text="选择目录" cursor="hand_cur"/>
</layout>
<layout name="button_setup_layout" left="-230" top="-60" width="190" height="24" type="2" xspace="14">
<button name="button_1" width="88" height="24" style="button_style" text="快速安装" cursor="hand_cur"/>
<button name="button_2" width="88" height="24" style="button_style" text="自定义安装" cursor="hand_cur"/>
<button name="button_3" width="88" height="24" visible="false" style="button_style" text="取消" cursor="hand_cur"/>
<button name="button_4" width="88" height="24" visible="false" style="button_style" text="确定" cursor="hand_cur"/>
</layout>
</duwindow>
</ducontrol>
</directui>
"""

PICTURES = ["setup_window_back", "setup_icon_1", "button_setup_back", "first_checkbox",
            "setup_progress_back", "setup_progress_fore", "setup_edit", "setup_close", "setup_mix",
            "edit_button", "orsena_unLoading", "unloading_tip_2", "cancel_setup_tip_2"]


def image_cells(picture, mode, rows):
    """Image styles of one picture, one per (state, left, top, width, height)."""
    return "\n".join(
        f'<image state="{state}" picfile="{picture}" paintmode="{mode}" selectleft="{l}" '
        f'selecttop="{t}" selectwidth="{w}" selectheight="{h}"/>' for state, l, t, w, h in rows)


def config_text():
    window_common = 'layered="true" visible="true" text="" cursor="" rgn="" bordersize="0" x="-1" y="-1"'
    small = (window_common + ' width="493" height="262" captionheight="50" minwidth="493" '
             'minheight="262" maxwidth="493" maxheight="262"')
    return CONFIG.format(
        images="\n".join(f'<image name="{n}" value="{n}.png"/>' for n in PICTURES),
        button_cells=image_cells("button_setup_back", "normal", [
            ("normal", 0, 0, 88, 24), ("over", 88, 0, 88, 24), ("press", 88, 0, 88, 24),
            ("focus", 0, 0, 88, 24), ("disable", 176, 0, 88, 24)]),
        edit_button_cells=image_cells("edit_button", "normal", [
            ("normal", 0, 0, 72, 24), ("over", 72, 0, 72, 24), ("press", 72, 0, 72, 24), ("focus", 0, 0, 72, 24)]),
        checkbox_cells=image_cells("first_checkbox", "normal", [
            ("normal", 0, 0, 14, 14), ("over", 14, 0, 14, 14), ("press", 14, 0, 14, 14),
            ("focus", 0, 0, 14, 14), ("checkedall", 28, 0, 14, 14)]),
        edit_cells=image_cells("setup_edit", "stretchhorz", [
            ("normal", 0, 0, 423, 24), ("over", 423, 0, 423, 24), ("press", 423, 0, 423, 24),
            ("focus", 0, 0, 423, 24)]),
        close_cells=image_cells("setup_close", "normal", [
            ("normal", 0, 0, 19, 18), ("over", 19, 0, 19, 18), ("press", 38, 0, 19, 18),
            ("focus", 0, 0, 19, 18), ("disable", 38, 0, 19, 18)]),
        mix_cells=image_cells("setup_mix", "normal", [
            ("normal", 0, 0, 19, 18), ("over", 19, 0, 19, 18), ("press", 38, 0, 19, 18), ("focus", 0, 0, 19, 18)]),
        small_frame=small, window_common=window_common)


def main():
    archive = sys.argv[1]
    work = sys.argv[2] if len(sys.argv) > 2 else os.path.splitext(archive)[0] + "-files"
    os.makedirs(work, exist_ok=True)
    draw_pictures(work)
    with zipfile.ZipFile(archive + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("config.xml", b"\xff\xfe" + config_text().encode("utf-16-le"))
        for name in PICTURES:
            z.write(os.path.join(work, name + ".png"), name + ".png")
        z.writestr("hand.cur", hand_cursor())
    os.replace(archive + ".part", archive)


if __name__ == "__main__":
    main()
