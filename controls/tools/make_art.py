#!/usr/bin/env python3
"""Draws the library's bitmaps (res/) and the skin themes' images (Skins/).

Only the standard library: 24-bit BMPs and RGBA PNGs written by hand. Run it again after a
change of look; the outputs are committed. Cell layouts follow what the controls expect:
caption buttons are three cells (normal, pressed, hover), push-button strips four cells,
check images two square cells, magenta (255,0,255) is transparent where colour keys apply.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KEY = (255, 0, 255)


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def fill(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(img), y1)):
        for x in range(max(0, x0), min(len(img[0]), x1)):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    fill(img, x0, y0, x1, y0 + 1, colour)
    fill(img, x0, y1 - 1, x1, y1, colour)
    fill(img, x0, y0, x0 + 1, y1, colour)
    fill(img, x1 - 1, y0, x1, y1, colour)


def write_bmp(path, img):
    h, w = len(img), len(img[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for px in img[y]:
            line += bytes((px[2], px[1], px[0]))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, img, alpha=True):
    h, w = len(img), len(img[0])
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for px in img[y]:
            raw += bytes((px if len(px) == 4 else px + (255,)) if alpha else px[:3])

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------------------------
# Library resources.

def check_cells(border, tick):
    img = canvas(26, 13, (255, 255, 255))
    for cell in range(2):
        x = cell * 13
        frame(img, x, 0, x + 13, 13, border)
        if cell == 1:
            for i, (dx, dy) in enumerate([(3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)]):
                fill(img, x + dx, dy - 1, x + dx + 1, dy + 1, tick)
    return img


def radio_cells():
    img = canvas(24, 12, (0, 0, 0, 0))
    for cell in range(2):
        cx, cy = cell * 12 + 5.5, 5.5
        for y in range(12):
            for x in range(12):
                d = ((x - 5.5) ** 2 + (y - 5.5) ** 2) ** 0.5
                if d <= 5.5:
                    colour = (120, 140, 160, 255) if d > 4.5 else (255, 255, 255, 255)
                    if cell == 1 and d <= 2.6:
                        colour = (40, 110, 200, 255)
                    img[y][cell * 12 + x] = colour
    return img


def combo_arrows():
    img = canvas(60, 16, (239, 235, 239))
    faces = [(239, 235, 239), (198, 222, 247), (140, 180, 225), (200, 200, 200)]
    for i, face in enumerate(faces):
        x0 = i * 15
        fill(img, x0, 0, x0 + 15, 16, face)
        frame(img, x0, 0, x0 + 15, 16, (123, 158, 189))
        for row in range(4):
            fill(img, x0 + 4 + row, 6 + row, x0 + 11 - row, 7 + row, (0, 0, 0))
    return img


# ---------------------------------------------------------------------------------------------
# Skins.

def strip(cells, cw, h, colours, glyph=None, key_corners=True):
    img = canvas(cw * cells, h, KEY)
    for i, colour in enumerate(colours):
        x0 = i * cw
        fill(img, x0 + 1, 1, x0 + cw - 1, h - 1, colour)
        if glyph:
            glyph(img, x0, cw, h)
    return img


def glyph_close(img, x0, cw, h):
    for i in range(8):
        fill(img, x0 + cw // 2 - 4 + i, h // 2 - 4 + i, x0 + cw // 2 - 2 + i, h // 2 - 3 + i, (255, 255, 255))
        fill(img, x0 + cw // 2 + 3 - i, h // 2 - 4 + i, x0 + cw // 2 + 5 - i, h // 2 - 3 + i, (255, 255, 255))


def glyph_min(img, x0, cw, h):
    fill(img, x0 + cw // 2 - 5, h // 2 + 2, x0 + cw // 2 + 5, h // 2 + 4, (255, 255, 255))


def glyph_max(img, x0, cw, h):
    frame(img, x0 + cw // 2 - 5, h // 2 - 5, x0 + cw // 2 + 5, h // 2 + 5, (255, 255, 255))
    fill(img, x0 + cw // 2 - 5, h // 2 - 5, x0 + cw // 2 + 5, h // 2 - 3, (255, 255, 255))


def glyph_restore(img, x0, cw, h):
    frame(img, x0 + cw // 2 - 3, h // 2 - 6, x0 + cw // 2 + 6, h // 2 + 3, (255, 255, 255))
    frame(img, x0 + cw // 2 - 6, h // 2 - 3, x0 + cw // 2 + 3, h // 2 + 6, (255, 255, 255))


def title_bar(h, top, bottom):
    img = canvas(16, h, top)
    for y in range(h):
        t = y / max(1, h - 1)
        img[y] = [tuple(int(top[c] + (bottom[c] - top[c]) * t) for c in range(3))] * 16
    return img


# Caption button cells: normal, pressed, hover. Distinct colours so tests can tell them apart.
CLOSE = [(200, 40, 40), (120, 10, 10), (240, 90, 90)]
PLAIN = [(30, 90, 160), (10, 40, 90), (70, 140, 210)]
CUSTOM = [(40, 120, 80), (10, 60, 30), (80, 170, 120)]
# Push-button cells: normal, hover, pressed, (unused).
PUSH = [(52, 120, 200), (90, 160, 235), (20, 70, 140), (160, 160, 160)]


def common_button():
    cw, h = 30, 28
    img = canvas(cw * 4, h, KEY)
    for i, colour in enumerate(PUSH):
        x0 = i * cw
        fill(img, x0 + 1, 0, x0 + cw - 1, h, colour)
        fill(img, x0, 1, x0 + cw, h - 1, colour)
    return img


THEMES = {
    # Default theme: every standard caption button.
    "theme.xml": """<?xml version="1.0" encoding="gb2312"?>
<Theme>
  <Skin>
    <Main Top="title.png" Left="left.bmp" Right="right.bmp" Bottom="bottom.bmp"/>
    <Border TopHeight="30" BottomHeight="4"/>
    <Title TextShift="10" TextShiftVert="0"/>
  </Skin>
  <SysButton>
    <Close Image="close.bmp" Action="0" XCoord="31" YCoord="0" Visible="1"/>
    <Max Image="max.bmp" Action="1" XCoord="58" YCoord="0" Visible="1"/>
    <Restore Image="restore.bmp" Action="2" XCoord="58" YCoord="0" Visible="1"/>
    <Min Image="min.bmp" Action="3" XCoord="85" YCoord="0" Visible="1"/>
  </SysButton>
  <Colours/>
</Theme>
""",
    # Main window: minimise and close, and the caption commands of the main window.
    "theme2.xml": """<?xml version="1.0" encoding="gb2312"?>
<Theme>
  <Skin>
    <Main Top="title2.png" Left="left.bmp" Right="right.bmp" Bottom="bottom.bmp"/>
    <Border TopHeight="30" BottomHeight="4"/>
    <Title TextShift="12" TextShiftVert="0"/>
  </Skin>
  <SysButton>
    <Close Image="close.bmp" Action="0" XCoord="31" YCoord="0" Visible="1"/>
    <Min Image="min.bmp" Action="3" XCoord="58" YCoord="0" Visible="1"/>
    <Menu Image="custom.bmp" Text="菜单" Action="7" Command="116" XCoord="104" YCoord="3" Visible="1"/>
    <Message Image="custom.bmp" Text="消息" Action="7" Command="114" XCoord="150" YCoord="3" Visible="1"/>
    <Settings Image="custom.bmp" Text="设置" Action="7" Command="113" XCoord="196" YCoord="3" Visible="1"/>
    <Feedback Image="custom.bmp" Text="反馈" Action="7" Command="112" XCoord="242" YCoord="3" Visible="1"/>
  </SysButton>
  <Colours/>
</Theme>
""",
    # Dialogs of the main program: close only.
    "theme3.xml": """<?xml version="1.0" encoding="gb2312"?>
<Theme>
  <Skin>
    <Main Top="title3.png" Left="left.bmp" Right="right.bmp" Bottom="bottom.bmp"/>
    <Border TopHeight="30" BottomHeight="4"/>
    <Title TextShift="10" TextShiftVert="0"/>
  </Skin>
  <SysButton>
    <Close Image="close.bmp" Action="0" XCoord="31" YCoord="0" Visible="1"/>
  </SysButton>
  <Colours/>
</Theme>
""",
}


def main():
    res = os.path.join(ROOT, "res")
    skins = os.path.join(ROOT, "Skins")
    os.makedirs(res, exist_ok=True)
    os.makedirs(skins, exist_ok=True)
    write_bmp(os.path.join(res, "check.bmp"), check_cells((90, 110, 130), (30, 100, 200)))
    write_bmp(os.path.join(res, "check_readonly.bmp"), check_cells((170, 170, 170), (150, 150, 150)))
    write_png(os.path.join(res, "radio.png"), radio_cells())
    write_bmp(os.path.join(res, "arrows.bmp"), combo_arrows())

    write_png(os.path.join(skins, "title.png"), title_bar(30, (40, 110, 190), (20, 70, 140)))
    write_png(os.path.join(skins, "title2.png"), title_bar(30, (200, 40, 40), (140, 20, 20)))
    write_png(os.path.join(skins, "title3.png"), title_bar(30, (60, 120, 180), (35, 85, 145)))
    write_bmp(os.path.join(skins, "left.bmp"), canvas(2, 2, (35, 85, 145)))
    write_bmp(os.path.join(skins, "right.bmp"), canvas(2, 2, (35, 85, 145)))
    write_bmp(os.path.join(skins, "bottom.bmp"), canvas(2, 4, (35, 85, 145)))
    write_bmp(os.path.join(skins, "close.bmp"), strip(3, 27, 22, CLOSE, glyph_close))
    write_bmp(os.path.join(skins, "max.bmp"), strip(3, 27, 22, PLAIN, glyph_max))
    write_bmp(os.path.join(skins, "restore.bmp"), strip(3, 27, 22, PLAIN, glyph_restore))
    write_bmp(os.path.join(skins, "min.bmp"), strip(3, 27, 22, PLAIN, glyph_min))
    write_bmp(os.path.join(skins, "custom.bmp"), strip(3, 44, 22, CUSTOM))
    write_bmp(os.path.join(skins, "CommonButton.bmp"), common_button())
    fixtures = os.path.join(ROOT, "tests", "fixtures")
    os.makedirs(fixtures, exist_ok=True)
    write_png(os.path.join(fixtures, "alpha.png"), [[(200, 100, 50, 128), (10, 20, 30, 255)]])
    write_png(os.path.join(fixtures, "rgb.png"), [[(200, 100, 50), (10, 20, 30)]], alpha=False)
    write_png(os.path.join(fixtures, "icon.png"), canvas(8, 8, (255, 255, 255, 255)))
    for name, text in THEMES.items():
        with open(os.path.join(skins, name), "wb") as f:
            f.write(text.encode("gb2312"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
