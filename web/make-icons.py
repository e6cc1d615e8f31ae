#!/usr/bin/env python3
"""Draws the game's icons into a folder: its emblem (a red cross over a stretcher on a blue
tile) as PNGs for the page's manifest and the home screen, or, with --hicolor, the desktop's
icon theme of sizes (OUT_FOLDER/<size>x<size>/apps/NAME.png) that an install puts in
share/icons/hicolor.

    make-icons.py OUT_FOLDER
    make-icons.py --hicolor OUT_FOLDER NAME

Shapes are signed distance functions, so every edge is anti-aliased at any size; only the
standard library is used (the PNG is written with zlib).
"""
import math
import os
import struct
import sys
import zlib

TOP = (0x2f, 0x63, 0x88)     # the tile's colour at its top edge
BOTTOM = (0x17, 0x33, 0x4a)  # and at its bottom edge
WHITE = (0xf4, 0xf7, 0xfa)
RED = (0xe0, 0x35, 0x35)


def box(px, py, cx, cy, hw, hh, r):
    """Distance to a rounded box centred at (cx, cy), half size (hw, hh), corner radius r."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def emblem(px, py):
    """The emblem in units of the tile (0..1, y down): (colour, distance) pairs, last on top."""
    cross = min(box(px, py, 0.5, 0.37, 0.19, 0.065, 0.02), box(px, py, 0.5, 0.37, 0.065, 0.19, 0.02))
    disc = circle(px, py, 0.5, 0.37, 0.255)
    bed = box(px, py, 0.5, 0.70, 0.30, 0.035, 0.035)
    poles = box(px, py, 0.5, 0.70, 0.36, 0.016, 0.016)
    wheels = min(circle(px, py, 0.33, 0.785, 0.04), circle(px, py, 0.67, 0.785, 0.04))
    legs = min(box(px, py, 0.33, 0.745, 0.012, 0.04, 0.006), box(px, py, 0.67, 0.745, 0.012, 0.04, 0.006))
    return [(WHITE, disc), (RED, cross), (WHITE, min(bed, poles, wheels, legs))]


def draw(size, corner, scale):
    """RGBA rows of one icon: corner is the tile's corner radius (0: a full square, for icons
    the system masks itself), scale shrinks the emblem about the centre (into a mask's
    safe zone)."""
    rows = []
    pixel = 1.0 / size
    for y in range(size):
        row = bytearray()
        py = (y + 0.5) / size
        tile_colour = tuple(round(a + (b - a) * py) for a, b in zip(TOP, BOTTOM))
        for x in range(size):
            px = (x + 0.5) / size
            tile = box(px, py, 0.5, 0.5, 0.5, 0.5, corner) if corner > 0 else -1.0
            alpha = min(max(0.5 - tile / pixel, 0.0), 1.0)
            colour = list(tile_colour)
            ex = 0.5 + (px - 0.5) / scale
            ey = 0.5 + (py - 0.5) / scale
            for shade, distance in emblem(ex, ey):
                cover = min(max(0.5 - distance * scale / pixel, 0.0), 1.0)
                if cover > 0.0:
                    colour = [c + (s - c) * cover for c, s in zip(colour, shade)]
            row += bytes(round(c) for c in colour) + bytes([round(alpha * 255)])
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    raw = b''.join(b'\x00' + row for row in rows)
    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path + '.tmp', 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
                  chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))
    os.replace(path + '.tmp', path)


ICONS = [
    # name, size, corner radius, emblem scale
    ('icon-192.png', 192, 0.22, 1.0),
    ('icon-512.png', 512, 0.22, 1.0),
    # A maskable icon is cut to any shape down to a circle of 80% of its side.
    ('icon-maskable-512.png', 512, 0.0, 0.78),
    # iOS rounds the corners itself and shows transparency as black.
    ('apple-touch-icon.png', 180, 0.0, 0.9),
]


# The desktop's sizes: menus and panels use the small ones, software centres 64 and 128.
HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == '--hicolor':
        out, name = sys.argv[2], sys.argv[3]
        for size in HICOLOR_SIZES:
            folder = os.path.join(out, '%dx%d' % (size, size), 'apps')
            os.makedirs(folder, exist_ok=True)
            write_png(os.path.join(folder, name + '.png'), size, draw(size, 0.22, 1.0))
        return
    if len(sys.argv) != 2:
        sys.exit('usage: make-icons.py OUT_FOLDER, or make-icons.py --hicolor OUT_FOLDER NAME')
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, corner, scale in ICONS:
        write_png(os.path.join(out, name), size, draw(size, corner, scale))


if __name__ == '__main__':
    main()
