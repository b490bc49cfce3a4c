#!/usr/bin/env python3
"""Draws the twenty 24 x 24 palette bitmaps of the controls as BMP files.

The pictures are small line drawings of each control. Six (the bars,
regions, popup and page transition) are written with a 256-color palette,
the others with 24 bits per pixel. Run it from anywhere; it writes next to
itself. The BMP files are kept in the repository, so building needs no
Python.
"""
import math
import os
import struct

W = H = 24
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
BLUE = (38, 110, 214)
BLUE_LIGHT = (122, 170, 236)
BAR = (109, 132, 162)
BAR_DARK = (66, 88, 118)
GRAY = (150, 150, 150)
GRAY_LIGHT = (214, 214, 214)
GRAY_DARK = (80, 80, 80)
GREEN = (76, 196, 78)
RED = (226, 48, 40)
ORANGE = (246, 146, 30)
BG = (236, 238, 242)


class Picture:
    def __init__(self, bg=BG):
        self.px = [[bg] * W for _ in range(H)]

    def dot(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.px[y][x] = c

    def rect(self, x1, y1, x2, y2, fill=None, line=None):
        """Covers x1..x2-1, y1..y2-1."""
        for y in range(y1, y2):
            for x in range(x1, x2):
                edge = x in (x1, x2 - 1) or y in (y1, y2 - 1)
                if edge and line:
                    self.dot(x, y, line)
                elif fill:
                    self.dot(x, y, fill)

    def round_rect(self, x1, y1, x2, y2, r, fill=None, line=None):
        def inside(x, y, shrink):
            cx = min(max(x + 0.5, x1 + r), x2 - r)
            cy = min(max(y + 0.5, y1 + r), y2 - r)
            return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= (r - shrink) ** 2 and \
                x1 + shrink <= x + 0.5 <= x2 - shrink and y1 + shrink <= y + 0.5 <= y2 - shrink
        for y in range(y1, y2):
            for x in range(x1, x2):
                if not inside(x, y, 0):
                    continue
                if line and not inside(x, y, 1):
                    self.dot(x, y, line)
                elif fill:
                    self.dot(x, y, fill)

    def circle(self, cx, cy, r, fill=None, line=None):
        for y in range(H):
            for x in range(W):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if line and r - 1 < d <= r:
                    self.dot(x, y, line)
                elif fill and d <= r - (1 if line else 0):
                    self.dot(x, y, fill)

    def line(self, x1, y1, x2, y2, c):
        n = max(abs(x2 - x1), abs(y2 - y1), 1)
        for i in range(n + 1):
            self.dot(round(x1 + (x2 - x1) * i / n), round(y1 + (y2 - y1) * i / n), c)

    def gradient(self, x1, y1, x2, y2, top, bottom):
        for y in range(y1, y2):
            t = (y - y1) / max(y2 - y1 - 1, 1)
            c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            for x in range(x1, x2):
                self.dot(x, y, c)

    def chevron(self, x, y, c):
        for i in range(3):
            self.dot(x + i, y + i, c)
            self.dot(x + i, y + 4 - i, c)


def phone(p, screen=WHITE):
    p.round_rect(5, 0, 19, 24, 3, fill=GRAY_DARK)
    p.rect(6, 3, 18, 21, fill=screen)


def button():
    p = Picture()
    p.round_rect(1, 6, 23, 18, 5, fill=BLUE, line=BAR_DARK)
    p.gradient(3, 7, 21, 11, BLUE_LIGHT, BLUE)
    p.rect(7, 12, 17, 13, fill=WHITE)
    return p


def edit():
    p = Picture()
    p.round_rect(1, 6, 23, 18, 4, fill=WHITE, line=GRAY)
    p.rect(4, 9, 5, 15, fill=BLUE)
    p.circle(18.5, 12, 3.5, fill=GRAY)
    p.line(17, 10, 20, 13, WHITE)
    p.line(17, 13, 20, 10, WHITE)
    return p


def email_label():
    p = Picture()
    p.rect(2, 5, 22, 19, fill=WHITE, line=BLUE)
    p.line(2, 5, 12, 12, BLUE)
    p.line(21, 5, 12, 12, BLUE)
    return p


def footer():
    p = Picture()
    phone(p)
    p.gradient(6, 15, 18, 21, BAR, BAR_DARK)
    p.rect(8, 17, 10, 19, fill=WHITE)
    p.rect(14, 17, 16, 19, fill=WHITE)
    return p


def geolocation():
    p = Picture()
    p.circle(12, 12, 9, line=BLUE)
    p.circle(12, 12, 3, fill=BLUE)
    for a, b in ((12, 1), (12, 20)):
        p.rect(11, a, 13, a + 3, fill=BLUE)
        p.rect(a, 11, a + 3, 13, fill=BLUE)
    return p


def header():
    p = Picture()
    phone(p)
    p.gradient(6, 3, 18, 9, BAR, BAR_DARK)
    p.rect(7, 5, 11, 8, fill=BAR_DARK, line=WHITE)
    p.rect(13, 5, 17, 6, fill=WHITE)
    return p


def rows(p, x1, x2, tops):
    for top in tops:
        p.rect(x1, top, x2, top + 5, fill=WHITE)
        p.rect(x1, top + 5, x2, top + 6, fill=GRAY_LIGHT)
        p.rect(x1 + 2, top + 2, x1 + 10, top + 3, fill=GRAY_DARK)
        p.chevron(x2 - 5, top, GRAY)


def list_():
    p = Picture()
    rows(p, 1, 23, (2, 8, 14))
    p.rect(1, 20, 23, 22, fill=WHITE)
    return p


def location_label():
    p = Picture((214, 234, 204))
    for i in (6, 14, 20):
        p.rect(0, i, 24, i + 1, fill=WHITE)
    p.rect(9, 0, 10, 24, fill=WHITE)
    p.circle(14, 8, 5, fill=RED)
    p.circle(14, 8, 2, fill=WHITE)
    for y in range(12, 20):
        w = max(0, (19 - y) // 2)
        p.rect(14 - w, y, 15 + w, y + 1, fill=RED)
    return p


def menu():
    p = Picture()
    p.gradient(0, 9, 24, 24, (60, 60, 60), (10, 10, 10))
    p.rect(1, 10, 8, 23, fill=(90, 90, 90))
    for x in (2, 10, 18):
        p.rect(x, 13, x + 4, 17, fill=BLUE_LIGHT if x == 2 else GRAY)
    p.circle(21, 9, 3, fill=RED)
    p.dot(20, 8, WHITE), p.dot(21, 8, WHITE), p.dot(21, 9, WHITE), p.dot(21, 10, WHITE)
    return p


def on_off_button():
    p = Picture()
    p.round_rect(1, 7, 23, 17, 5, fill=BLUE, line=BAR_DARK)
    p.rect(4, 11, 9, 13, fill=WHITE)
    p.circle(17.5, 12, 5, fill=WHITE, line=GRAY)
    return p


def page_flip():
    p = Picture()
    p.rect(7, 2, 22, 20, fill=BLUE_LIGHT, line=BLUE)
    p.rect(2, 5, 17, 23, fill=WHITE, line=GRAY_DARK)
    for y in range(17, 23):
        for x in range(11 + (22 - y), 17):
            p.dot(x, y, BG)
    p.line(11, 22, 16, 17, GRAY_DARK)
    p.line(11, 17, 16, 17, GRAY)
    p.line(11, 17, 11, 22, GRAY)
    return p


def page_transition():
    p = Picture()
    p.rect(1, 4, 9, 20, fill=GRAY_LIGHT, line=GRAY)
    p.rect(8, 3, 16, 21, fill=WHITE, line=GRAY_DARK)
    p.rect(15, 4, 23, 20, fill=GRAY_LIGHT, line=GRAY)
    p.line(10, 12, 14, 12, BLUE)
    p.chevron(12, 10, BLUE)
    return p


def phone_label():
    p = Picture()
    p.circle(12, 12, 10, fill=GREEN)
    p.round_rect(7, 6, 11, 11, 2, fill=WHITE)
    p.round_rect(13, 13, 18, 17, 2, fill=WHITE)
    p.line(9, 10, 14, 15, WHITE)
    p.line(8, 10, 13, 15, WHITE)
    return p


def popup():
    p = Picture()
    p.round_rect(1, 1, 23, 17, 3, fill=BAR_DARK)
    p.rect(3, 6, 21, 15, fill=WHITE)
    p.rect(4, 3, 10, 4, fill=WHITE)
    p.circle(19, 3.5, 2, fill=WHITE)
    for i in range(4):
        p.rect(10 + i, 17 + i, 15 - i, 18 + i, fill=BAR_DARK)
    return p


def region():
    p = Picture()
    phone(p, (244, 246, 250))
    p.rect(8, 6, 16, 8, fill=BLUE_LIGHT)
    p.rect(8, 10, 16, 18, fill=GRAY_LIGHT)
    return p


def scroll_region():
    p = Picture()
    p.rect(1, 1, 23, 23, fill=WHITE, line=GRAY_DARK)
    for y in (4, 9, 14, 19):
        p.rect(4, y, 16, y + 2, fill=GRAY_LIGHT)
    p.round_rect(19, 4, 22, 12, 1, fill=GRAY_DARK)
    return p


def sms_label():
    p = Picture()
    p.round_rect(1, 3, 23, 18, 7, fill=GREEN)
    for i in range(4):
        p.rect(4 + i, 16 + i, 8, 17 + i, fill=GREEN)
    for x in (7, 11, 15):
        p.rect(x, 10, x + 2, 12, fill=WHITE)
    return p


def spinner():
    p = Picture((40, 40, 48))
    p.gradient(2, 1, 22, 23, (190, 190, 196), WHITE)
    p.gradient(2, 12, 22, 23, WHITE, (190, 190, 196))
    p.rect(11, 1, 13, 23, fill=(40, 40, 48))
    for y in (4, 16, 20):
        p.rect(4, y, 9, y + 1, fill=GRAY)
        p.rect(15, y, 20, y + 1, fill=GRAY)
    p.rect(1, 9, 23, 15, fill=(160, 174, 216), line=(110, 120, 170))
    p.rect(4, 11, 9, 13, fill=BLACK)
    p.rect(15, 11, 20, 13, fill=BLACK)
    return p


def style():
    p = Picture()
    p.gradient(2, 2, 22, 22, (197, 204, 212), (120, 132, 150))
    for x in range(2, 22, 4):
        p.rect(x, 2, x + 2, 22, fill=(203, 210, 216))
    p.round_rect(6, 6, 18, 18, 3, fill=WHITE, line=BAR_DARK)
    p.rect(9, 9, 15, 10, fill=BAR_DARK)
    p.rect(9, 12, 13, 13, fill=GRAY)
    return p


def trackbar():
    p = Picture()
    p.round_rect(1, 10, 23, 15, 2, fill=WHITE, line=GRAY)
    p.round_rect(1, 10, 14, 15, 2, fill=BLUE)
    p.circle(14, 12.5, 5, fill=WHITE, line=GRAY_DARK)
    return p


PICTURES = [
    ("TPEXIPHONEBUTTON", button, 24),
    ("TPEXIPHONEEDIT", edit, 24),
    ("TPEXIPHONEEMAILLABEL", email_label, 24),
    ("TPEXIPHONEFOOTER", footer, 8),
    ("TPEXIPHONEGEOLOCATION", geolocation, 24),
    ("TPEXIPHONEHEADER", header, 8),
    ("TPEXIPHONELIST", list_, 24),
    ("TPEXIPHONELOCATIONLABEL", location_label, 24),
    ("TPEXIPHONEMENU", menu, 24),
    ("TPEXIPHONEONOFFBUTTON", on_off_button, 24),
    ("TPEXIPHONEPAGEFLIP", page_flip, 24),
    ("TPEXIPHONEPAGETRANSITION", page_transition, 8),
    ("TPEXIPHONEPHONELABEL", phone_label, 24),
    ("TPEXIPHONEPOPUP", popup, 8),
    ("TPEXIPHONEREGION", region, 8),
    ("TPEXIPHONESCROLLREGION", scroll_region, 8),
    ("TPEXIPHONESMSLABEL", sms_label, 24),
    ("TPEXIPHONESPINNER", spinner, 24),
    ("TPEXIPHONESTYLE", style, 24),
    ("TPEXIPHONETRACKBAR", trackbar, 24),
]


def bmp(picture, bits):
    """A bottom-up BITMAPINFOHEADER file; rows padded to four bytes."""
    rows = []
    if bits == 8:
        colors = sorted({c for row in picture.px for c in row})
        assert len(colors) <= 256
        palette = colors + [BLACK] * (256 - len(colors))
        index = {c: i for i, c in enumerate(colors)}
        for row in reversed(picture.px):
            data = bytes(index[c] for c in row)
            rows.append(data + b"\0" * (-len(data) % 4))
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    else:
        for row in reversed(picture.px):
            data = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows.append(data + b"\0" * (-len(data) % 4))
        table = b""
    pixels = b"".join(rows)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, len(pixels), 2835, 2835,
                       256 if bits == 8 else 0, 0)
    return header + info + table + pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw, bits in PICTURES:
        with open(os.path.join(here, name + ".bmp"), "wb") as f:
            f.write(bmp(draw(), bits))


if __name__ == "__main__":
    main()
