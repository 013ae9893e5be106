#!/usr/bin/env python3
"""Draws the installer's frame and button bitmaps (24-bit BMP) and its icon.

Run from this folder; the outputs are committed, so the build does not need Python for them.
"""
import os, struct, subprocess

RED, DARK, LIGHT, WHITE, MAGENTA = (200, 16, 32), (150, 8, 20), (228, 60, 70), (255, 255, 255), (255, 0, 255)


def write_bmp(path, w, h, pixel):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):  # bottom-up
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + b"\0" * (row - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    open(path, "wb").write(header + info + data)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def title(x, y):  # red gradient, darker at the foot
    return mix(LIGHT, RED, y / 26.0) if y < 26 else DARK


def border(x, y):
    return DARK if x in (0, 4) else RED


def close_spot(x, y):
    cx, cy = x - 18, y - 9
    if abs(abs(cx) - abs(cy)) <= 1 and abs(cx) <= 4 and abs(cy) <= 4:
        return WHITE
    return mix(LIGHT, RED, y / 18.0)


def bottom(x, y):
    return DARK if y == 4 else RED


def button(x, y):
    frame, fx = divmod(x, 90)
    # Rounded corners left transparent (magenta).
    corner = [(0, 0), (1, 0), (0, 1), (89, 0), (88, 0), (89, 1), (0, 24), (1, 24), (0, 23), (89, 24), (88, 24), (89, 23)]
    if (fx, y) in corner:
        return MAGENTA
    if fx in (0, 89) or y in (0, 24):
        return DARK
    top, foot = [(LIGHT, RED), (mix(LIGHT, WHITE, 0.3), LIGHT), (RED, DARK)][frame]
    return mix(top, foot, y / 24.0)


def icon(x, y):
    if 3 <= x <= 28 and 3 <= y <= 28:
        if 9 <= x <= 22 and 13 <= y <= 18 or 13 <= x <= 18 and 9 <= y <= 22:
            return WHITE
        return RED
    return (240, 240, 240)


write_bmp("title.bmp", 102, 27, title)        # 133
write_bmp("left.bmp", 5, 87, border)          # 131
write_bmp("right.bmp", 5, 97, border)         # 132
write_bmp("close.bmp", 36, 19, close_spot)    # 134
write_bmp("bottom.bmp", 52, 5, bottom)        # 135
write_bmp("button.bmp", 270, 25, button)      # 136
write_bmp("icon32.bmp", 32, 32, icon)
subprocess.run(["convert", "icon32.bmp", "-define", "icon:auto-resize=32,16", "Ostrand.ico"], check=True)
os.remove("icon32.bmp")
