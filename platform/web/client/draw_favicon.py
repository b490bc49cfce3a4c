#!/usr/bin/env python3
"""Draws favicon.ico, the icon the server answers /favicon.ico with when the
site has none of its own: a blue rounded square with a white dot, the mark
of a tap, at 16 and 32 pixels (PNG images inside the ICO file).

Run it from anywhere; it writes next to itself. The ICO file is kept in the
repository, so building needs no Python.
"""
import math
import os
import struct
import zlib

TOP = (88, 156, 250)
BOTTOM = (20, 98, 230)
WHITE = (255, 255, 255)


def coverage(inside, x, y, samples=4):
    """The share of pixel (x, y) that inside(px, py) covers."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def picture(size):
    radius = size * 0.22
    dot = size * 0.2

    def in_square(px, py):
        cx = min(max(px, radius), size - radius)
        cy = min(max(py, radius), size - radius)
        return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2

    def in_dot(px, py):
        return math.hypot(px - size / 2, py - size / 2) <= dot

    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter: none
        t = y / (size - 1)
        base = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
        for x in range(size):
            a = coverage(in_square, x, y)
            w = coverage(in_dot, x, y)
            color = tuple(round(c * (1 - w) + 255 * w) for c in base)
            row += bytes(color) + bytes([round(255 * a)])
        rows.append(bytes(row))
    return b"".join(rows)


def png(size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(picture(size), 9)) + chunk(b"IEND", b""))


def ico(sizes):
    images = [png(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "favicon.ico"), "wb") as f:
        f.write(ico([16, 32]))
