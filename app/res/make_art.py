#!/usr/bin/env python3
"""Draws the driver manager's own pictures (run from this folder; the outputs are committed):
the message-box icons in ../Skins (28 x 28, 32-bit with alpha), the second button strip
../Skins/mybutton.bmp (four 30 x 28 cells, magenta see-through), the install picture
install.png (80 x 80, in the page's blue) and the progress strip progress.bmp (20 x 12: columns 0-3 the empty bar,
columns 12-19 the filled bar, magenta see-through), and further down the main window's and the
message centre's pictures (the notice's close picture notice_close.bmp, the row icons
../Skins/folder.png and ../Skins/unfolder.png) and the accounts' (the name check's two status
icons register_status.bmp, 30 x 15: a red cross, a green tick; the required-field mark
required.png, 8 x 8, red)."""
import math, struct, zlib

MAGENTA = (255, 0, 255)


def write_png(path, w, h, pixel):
    raw = b""
    for y in range(h):
        raw += b"\0" + b"".join(bytes(pixel(x, y)) for x in range(w))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                           chunk(b"IEND", b""))


def write_bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)


def disc(size, colour, glyph):
    """A filled disc with a white glyph; glyph(x, y) tells whether a pixel (in a 0..1 square) is white."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        a = max(0.0, min(1.0, c + 0.5 - d))
        if a <= 0:
            return (0, 0, 0, 0)
        u, v = x / (size - 1.0), y / (size - 1.0)
        rgb = (255, 255, 255) if glyph(u, v) else colour
        return rgb + (int(a * 255),)
    return pixel


def info_glyph(u, v):
    return (abs(u - 0.5) < 0.07 and 0.42 < v < 0.8) or math.hypot(u - 0.5, v - 0.27) < 0.08


def question_glyph(u, v):
    ring = abs(math.hypot(u - 0.5, v - 0.36) - 0.15) < 0.06 and (v < 0.4 or u > 0.5)
    return ring or (abs(u - 0.52) < 0.06 and 0.46 < v < 0.62) or math.hypot(u - 0.52, v - 0.76) < 0.07


def warning_glyph(u, v):
    return (abs(u - 0.5) < 0.07 and 0.2 < v < 0.6) or math.hypot(u - 0.5, v - 0.76) < 0.08


def stop_glyph(u, v):
    inside = 0.27 < u < 0.73 and 0.27 < v < 0.73
    return inside and (abs(u - v) < 0.08 or abs(u + v - 1) < 0.08)


for name, colour, glyph in (("information", (30, 120, 220), info_glyph), ("question", (40, 150, 90), question_glyph),
                            ("warning", (235, 160, 20), warning_glyph), ("stop", (210, 40, 40), stop_glyph)):
    write_png("../Skins/%s.png" % name, 28, 28, disc(28, colour, glyph))


def grey_button(x, y):
    cell, lx = x // 30, x % 30
    if (lx in (0, 29) and y in (0, 27)):
        return MAGENTA
    base = (150, 150, 150) if cell == 0 else (175, 175, 175) if cell == 1 else (120, 120, 120) if cell == 2 else (200, 200, 200)
    shade = 1.0 - y / 80.0
    if lx == 0 or lx == 29 or y == 0 or y == 27:
        return tuple(int(c * 0.7) for c in base)
    return tuple(int(c * shade) for c in base)


write_bmp("../Skins/mybutton.bmp", 120, 28, grey_button)


def install_picture(x, y):
    # A box with a downward arrow.
    u, v = x / 79.0, y / 79.0
    box = 0.12 < u < 0.88 and 0.55 < v < 0.9
    lid = 0.12 < u < 0.88 and 0.5 < v < 0.55
    arrow_stem = abs(u - 0.5) < 0.08 and 0.08 < v < 0.4
    arrow_head = 0.4 <= v < 0.55 and abs(u - 0.5) < (0.55 - v) * 1.4
    if arrow_stem or arrow_head:
        return (245, 107, 81, 255)
    if lid:
        return (0, 150, 200, 255)
    if box:
        return (0, 191, 245, 255)
    return (0, 0, 0, 0)


write_png("install.png", 80, 80, install_picture)

# ---- driver packaging --------------------------------------------------------------------------
def package_picture(x, y):
    # The packaging notice (PNG 203, 60 x 60): a disc in front of a box of drivers.
    u, v = x / 59.0, y / 59.0
    d = math.hypot(u - 0.62, v - 0.6)
    if d < 0.08:
        return (0, 0, 0, 0)
    if d < 0.11:
        return (160, 160, 160, 255)
    if d < 0.36:
        return (210, 225, 240, 255) if d > 0.33 or (u - 0.62) * (v - 0.6) > 0 else (235, 242, 250, 255)
    if 0.08 < u < 0.62 and 0.1 < v < 0.22:
        return (0, 150, 200, 255)
    if 0.08 < u < 0.62 and 0.22 <= v < 0.75:
        return (0, 191, 245, 255)
    return (0, 0, 0, 0)


write_png("makecd.png", 60, 60, package_picture)


def progress(x, y):
    if y in (0, 11) and x in (12, 19):
        return MAGENTA
    if x < 4:
        return (225, 225, 225) if 0 < y < 11 else (200, 200, 200)
    if x < 12:
        return MAGENTA
    return (0, 191, 245) if 0 < y < 11 else (0, 160, 220)


write_bmp("progress.bmp", 20, 12, progress)


# ---- the main window and its lists ----------------------------------------------------------
# Group badges (208 to install/upgrade in orange, 209 installed in green): 30 x 19 rounded pills.
def pill(w, h, colour):
    r = h / 2.0

    def pixel(x, y):
        cx = min(max(x + 0.5, r), w - r)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - r)
        a = max(0.0, min(1.0, r - d + 0.5))
        return colour + (int(a * 255),) if a > 0 else (0, 0, 0, 0)
    return pixel


write_png("badge.png", 30, 19, pill(30, 19, (245, 130, 32)))
write_png("badge_installed.png", 30, 19, pill(30, 19, (60, 170, 70)))
# The empty note's icon: the information disc at 16 x 16.
write_png("note.png", 16, 16, disc(16, (0, 150, 220), info_glyph))
# Category icons: twelve 24 x 24 discs of different colours side by side ("ImageIndex.png").
CATEGORY_COLOURS = [(0, 150, 220), (230, 90, 60), (70, 170, 80), (150, 90, 200), (240, 170, 30), (40, 180, 180),
                    (200, 60, 140), (100, 120, 140), (0, 110, 190), (160, 130, 60), (120, 120, 120), (220, 60, 60)]


def categories(x, y):
    n, u = divmod(x, 24)
    return disc(24, CATEGORY_COLOURS[n], lambda a, b: False)(u, y)


write_png("../Skins/ImageIndex.png", 24 * 12, 24, categories)
# Row buttons ("listbutton.bmp"): six 80 x 30 frames: download, stop, install, installed (grey),
# another (unused), upgrade.
FRAME_COLOURS = [(0, 160, 230), (230, 120, 40), (60, 170, 70), (190, 190, 190), (0, 160, 230), (240, 150, 20)]


def list_buttons(x, y):
    n, u = divmod(x, 80)
    if y in (0, 29) or u in (0, 79):
        return tuple(max(0, c - 40) for c in FRAME_COLOURS[n])
    return FRAME_COLOURS[n]


write_bmp("../Skins/listbutton.bmp", 80 * 6, 30, list_buttons)

# The frames carry their texts, as the row shows no text over a frame: written in with
# ImageMagick and the build machine's CJK font, white on the frame's colour.
LIST_BUTTON_TEXTS = ["下  载", "停止下载", "安  装", "已安装", "", "升级下载"]
LABEL_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def label_list_buttons(path):
    import subprocess
    args = ["convert", path, "-font", LABEL_FONT, "-pointsize", "13", "-fill", "white", "-gravity", "NorthWest"]
    for n, text in enumerate(LIST_BUTTON_TEXTS):
        if text:
            # Centred in frame n: a label of its own size, composed at the frame's middle.
            args += ["(", "-background", "none", "-font", LABEL_FONT, "-pointsize", "13", "-fill", "white",
                     "label:" + text, "-gravity", "center", "-extent", "80x30", ")",
                     "-gravity", "NorthWest", "-geometry", "+%d+0" % (80 * n), "-composite"]
    args += ["-type", "TrueColor", "BMP3:" + path]
    subprocess.run(args, check=True)


label_list_buttons("../Skins/listbutton.bmp")


# The program icon (128): 32 x 32, 32-bit, a blue disc with a white "V".
def write_ico(path, size, pixel):
    rows = b""
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = info + rows + mask
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    open(path, "wb").write(header + image)


def v_glyph(u, v):
    return 0.25 < v < 0.78 and (abs(u - (0.28 + (v - 0.25) * 0.42)) < 0.07 or abs(u - (0.72 - (v - 0.25) * 0.42)) < 0.07)


write_ico("tessaro.ico", 32, disc(32, (0, 150, 220), v_glyph))

def marker(x, y):
    # A triangle pointing left: the settings centre's page marker.
    return (255, 255, 255) if x >= abs(y - 5.5) * 10 / 6.0 else MAGENTA


write_bmp("marker.bmp", 10, 12, marker)


def warning_triangle(x, y):
    # The identification page's hint: a yellow warning triangle with a dark mark.
    inside = y >= 1 and abs(x - 7.5) <= (y - 1) * 0.55 + 0.5
    if not inside:
        return MAGENTA
    if abs(x - 7.5) < 1 and (4 <= y <= 10 or y in (12, 13)):
        return (40, 40, 40)
    return (250, 190, 0)


write_bmp("warning16.bmp", 16, 16, warning_triangle)


# ---- the message centre and its notices -----------------------------------------------------
def notice_close(x, y):
    # The notice's close picture (171): a white cross on the caption's red, 30 x 30.
    u, v = x - 14.5, y - 14.5
    cross = max(abs(u), abs(v)) < 6.5 and (abs(u - v) < 1.3 or abs(u + v) < 1.3)
    return (255, 255, 255) if cross else (237, 28, 36)


write_bmp("notice_close.bmp", 30, 30, notice_close)


def envelope(colour, opened):
    # The centre's row icons, 16 x 16: a closed envelope for an unread message ("folder.png"),
    # an opened one for a read message ("unfolder.png").
    def pixel(x, y):
        top = 5 if opened else 3
        if not (1 <= x <= 14 and top <= y <= 13):
            return (0, 0, 0, 0)
        edge = x in (1, 14) or y in (top, 13)
        fold = abs((y - top) - (abs(x - 7.5) * -0.8 + 6)) < 0.8 if not opened else abs((y - top) - abs(x - 7.5) * 0.8) < 0.8
        if edge or fold:
            return tuple(max(0, c - 70) for c in colour) + (255,)
        return colour + (255,)
    return pixel


write_png("../Skins/folder.png", 16, 16, envelope((90, 160, 230), False))
write_png("../Skins/unfolder.png", 16, 16, envelope((200, 200, 200), True))


# ---- the accounts ---------------------------------------------------------------------------
def register_status(x, y):
    # Two 15 x 15 cells: a red disc with a white cross (error), a green disc with a white tick.
    cell, lx = x // 15, x % 15
    if math.hypot(lx - 7, y - 7) > 7.2:
        return MAGENTA
    if cell == 0:
        mark = 3 <= lx <= 11 and (abs(lx - y) < 1.2 or abs(lx + y - 14) < 1.2)
        return (255, 255, 255) if mark else (210, 40, 40)
    mark = (3 <= lx <= 6 and abs(y - (lx + 4)) < 1.2) or (6 <= lx <= 11 and abs(y - (16 - lx)) < 1.2)
    return (255, 255, 255) if mark else (40, 160, 60)


write_bmp("register_status.bmp", 30, 15, register_status)


def required_mark(x, y):
    # A small red asterisk.
    u, v = x - 3.5, y - 3.5
    on = abs(u) < 0.8 or (abs(v) < 0.8 and abs(u) < 3.2) or (abs(abs(u) - abs(v)) < 0.9 and abs(u) < 3)
    return (220, 30, 30, 255) if on else (0, 0, 0, 0)


write_png("required.png", 8, 8, required_mark)
