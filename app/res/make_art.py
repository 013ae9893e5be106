#!/usr/bin/env python3
"""Draws the driver manager's own pictures (run from this folder; the outputs are committed):
the message-box icons in ../Skins (28 x 28, 32-bit with alpha), the second button strip
../Skins/mybutton.bmp (four 30 x 28 cells, magenta see-through), the install picture
install.png (80 x 80, in the page's blue) and the progress strip progress.bmp (20 x 12: columns 0-3 the empty bar,
columns 12-19 the filled bar, magenta see-through)."""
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


def progress(x, y):
    if y in (0, 11) and x in (12, 19):
        return MAGENTA
    if x < 4:
        return (225, 225, 225) if 0 < y < 11 else (200, 200, 200)
    if x < 12:
        return MAGENTA
    return (0, 191, 245) if 0 < y < 11 else (0, 160, 220)


write_bmp("progress.bmp", 20, 12, progress)
