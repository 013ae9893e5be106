#!/usr/bin/env python3
"""Draws the main panel's pictures (run from this folder; the outputs are committed): the tab
strip, the machine box frame, the memory slot, the user icon and the envelope (bitmaps, on the
panel's colours; the tab strip magenta see-through), the ring's OK badge and warning triangle,
the command icons, the button icons, the system icons, the warranty-over mark and the two
machine pictures (32-bit PNG with alpha). Button pictures are strips of four cells: normal,
hover, pressed, disabled."""
import math

from make_art import MAGENTA, disc, warning_glyph, write_bmp, write_png

PANEL = (55, 55, 55)
BAND = (0, 0, 0)
CLEAR = (0, 0, 0, 0)


def tabs(x, y):
    cell = x // 30
    if cell == 1:
        return (75, 75, 75)
    if cell == 2:
        return BAND
    return MAGENTA


write_bmp("panel_tabs.bmp", 120, 40, tabs)


def box_frame(x, y):
    if x == 0 or x == 10 or y == 0 or y == 69:
        return (85, 85, 85)
    return (45, 45, 45)


write_bmp("machine_box.bmp", 11, 70, box_frame)


def memory_slot(x, y):
    if y < 2 or y > 17 or x < 1 or x > 42:
        return PANEL
    if y > 14 and (x - 2) % 5 == 0:
        return PANEL
    return (40, 110, 70) if 3 < y < 14 and 3 < x < 40 else (70, 150, 95)


write_bmp("memory_slot.bmp", 44, 20, memory_slot)


def user_icon(x, y):
    head = math.hypot(x - 7.5, y - 5) < 3.5
    body = y > 9 and math.hypot(x - 7.5, y - 16) < 7
    return (200, 200, 200) if head or body else BAND


write_bmp("panel_user.bmp", 16, 16, user_icon)


def envelope(x, y):
    if x in (0, 19) or y in (0, 12):
        return (200, 200, 200)
    if abs(y - x * 0.6) < 0.8 or abs(y - (19 - x) * 0.6) < 0.8:
        return (200, 200, 200)
    return (120, 120, 120)


write_bmp("panel_envelope.bmp", 20, 13, envelope)


def ok_glyph(u, v):
    return (abs(v - (u * 0.9 + 0.2)) < 0.08 and 0.25 < u < 0.45) or (abs(v - (1.05 - u * 0.7)) < 0.08 and 0.4 < u < 0.78)


write_png("ring_ok.png", 22, 22, disc(22, (60, 180, 75), ok_glyph))


def triangle(size, colour):
    def pixel(x, y):
        top, bottom = 1, size - 2
        half = (y - top) / (bottom - top) * (size / 2.0 - 1)
        if not (top <= y <= bottom and abs(x - (size - 1) / 2.0) <= half):
            return CLEAR
        u, v = x / (size - 1.0), y / (size - 1.0)
        return ((255, 255, 255) if warning_glyph(u, (v - 0.15) * 1.1) else colour) + (255,)
    return pixel


write_png("ring_warning.png", 22, 22, triangle(22, (225, 75, 50)))


def strip(cell_w, h, glyph, colours):
    """Four cells with one glyph in four shades; glyph(u, v) in a 0..1 square."""
    def pixel(x, y):
        cell, lx = x // cell_w, x % cell_w
        if glyph(lx / (cell_w - 1.0), y / (h - 1.0)):
            return colours[cell] + (255,)
        return CLEAR
    return pixel


GREYS = [(190, 190, 190), (255, 255, 255), (150, 150, 150), (90, 90, 90)]


def gear(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    teeth = 0.42 if int((math.atan2(v - 0.5, u - 0.5) + math.pi) / (math.pi / 4) + 0.5) % 2 == 0 else 0.34
    return 0.14 < d < teeth


def pencil(u, v):
    return abs(u + v - 1.0) < 0.13 and 0.12 < u < 0.88 or (v > 0.85 and 0.1 < u < 0.9)


def question(u, v):
    ring = abs(math.hypot(u - 0.5, v - 0.33) - 0.22) < 0.08 and (v < 0.38 or u > 0.5)
    return ring or (abs(u - 0.52) < 0.08 and 0.5 < v < 0.68) or math.hypot(u - 0.52, v - 0.85) < 0.09


write_png("panel_settings.png", 64, 18, strip(16, 18, gear, GREYS))
write_png("panel_feedback.png", 64, 18, strip(16, 18, pencil, GREYS))
write_png("panel_help.png", 64, 18, strip(16, 18, question, GREYS))


def arrows(u, v):
    d = math.hypot(u - 0.5, v - 0.5)
    angle = math.degrees(math.atan2(v - 0.5, u - 0.5)) % 360
    return (0.26 < d < 0.42 and not (300 < angle < 350)) or (0.72 < u < 0.95 and 0.1 < v < 0.35 and u - 0.72 > 0.35 - v)


write_png("panel_rescan.png", 72, 18, strip(18, 18, arrows, [(0, 190, 242), (90, 220, 255), (0, 140, 190), (100, 100, 100)]))


def reselect(u, v):
    screen = 0.2 < u < 0.8 and 0.25 < v < 0.6 and not (0.27 < u < 0.73 and 0.31 < v < 0.54)
    stand = (0.45 < u < 0.55 and 0.6 <= v < 0.7) or (0.33 < u < 0.67 and 0.7 <= v < 0.75)
    return screen or stand


write_png("panel_reselect.png", 120, 30, strip(30, 30, reselect, GREYS))


def single(size, glyph, colour):
    def pixel(x, y):
        return colour + (255,) if glyph(x / (size - 1.0), y / (size - 1.0)) else CLEAR
    return pixel


write_png("panel_wide_icon.png", 16, 16, single(16, arrows, (255, 255, 255)))
write_png("panel_action_icon.png", 16, 16, single(16, lambda u, v: abs(u - 0.5) < 0.12 and v < 0.6 or (v >= 0.5 and abs(u - 0.5) < 0.9 - v), (255, 255, 255)))
write_png("panel_package_icon.png", 16, 16, single(16, lambda u, v: 0.1 < u < 0.9 and 0.25 < v < 0.9 and not (0.2 < u < 0.8 and 0.4 < v < 0.8), (255, 255, 255)))


def windows8(u, v):
    return 0.12 < u < 0.88 and 0.12 < v < 0.88 and abs(u - 0.48) > 0.04 and abs(v - 0.5) > 0.04


def other_system(u, v):
    quarter = 0.12 < u < 0.88 and 0.15 < v < 0.85 and abs(u - 0.5) > 0.04 and abs(v - 0.5) > 0.04
    wave = 0.05 * math.sin(u * math.pi * 2)
    return quarter and 0.15 + wave < v < 0.85 + wave


write_png("system_win8.png", 24, 24, single(24, windows8, (0, 170, 235)))
write_png("system_other.png", 24, 24, single(24, other_system, (230, 160, 40)))


def over_glyph(u, v):
    return (abs(u - 0.5) < 0.1 and 0.18 < v < 0.6) or math.hypot(u - 0.5, v - 0.78) < 0.1


write_png("warranty_over.png", 12, 12, single(12, over_glyph, (255, 255, 255)))


def notebook(x, y):
    lid = 8 <= x <= 51 and 6 <= y <= 38
    screen = 11 <= x <= 48 and 9 <= y <= 35
    base = 2 <= x <= 57 and 39 <= y <= 44 and (x - 2) >= (44 - y) * 0 and abs(x - 29.5) <= 21 + (y - 39) * 1.3
    if screen:
        return (40, 130, 200, 255)
    if lid or base:
        return (190, 190, 195, 255)
    return CLEAR


def desktop(x, y):
    screen = 4 <= x <= 41 and 6 <= y <= 35
    inner = 7 <= x <= 38 and 9 <= y <= 32
    stand = (19 <= x <= 26 and 36 <= y <= 42) or (12 <= x <= 33 and 43 <= y <= 45)
    tower = 45 <= x <= 57 and 4 <= y <= 50
    slot = 48 <= x <= 54 and y in (10, 14)
    if inner:
        return (40, 130, 200, 255)
    if slot:
        return (90, 90, 95, 255)
    if screen or stand or tower:
        return (190, 190, 195, 255)
    return CLEAR


write_png("machine_notebook.png", 60, 50, notebook)
write_png("machine_desktop.png", 60, 52, desktop)
