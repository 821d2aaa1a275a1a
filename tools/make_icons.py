#!/usr/bin/env python3
"""Draws the program's small icons into images/ as PNG files (pure Python, no imaging library).

- triangle.png: an open section of a panel, a dark triangle pointing down;
- triangle2.png: a closed section, the same triangle pointing right;
- smalllumoq4.ico: the program's small icon, a blue curved triangle split into four, as a 32 x 32 ICO;
- media-seek-backward-32.ico, media-seek-forward-32.ico, media-play-32.ico: the player's buttons, two
  triangles pointing left, two pointing right, one pointing right, as 32 x 32 ICO files.

Usage: make_icons.py [OUT_DIR] (default: the images/ folder next to tools/).
"""
import math
import os
import struct
import sys
import zlib

SIZE = 10
INK = (60, 60, 60, 255)
CLEAR = (0, 0, 0, 0)


def png(width, height, rows):
    """A PNG file of RGBA rows (lists of 4-tuples)."""
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def ico(width, height, rows):
    """An ICO file of one 32-bit image (RGBA rows, top first): a BMP header of double height, the BGRA pixels
    bottom-up, then the 1-bit transparency mask bottom-up with rows padded to 4 bytes."""
    pixels = b''.join(bytes((px[2], px[1], px[0], px[3])) for row in reversed(rows) for px in row)
    stride = (width + 31) // 32 * 4
    mask = b''
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    image = struct.pack('<IiiHHIIiiII', 40, width, 2 * height, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0,
                        0) + pixels + mask
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', width % 256, height % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def inside(x, y, a, b, c):
    """True when the pixel centre (x, y) lies in the triangle a, b, c."""
    px, py = x + 0.5, y + 0.5

    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def triangle(a, b, c):
    return [[INK if inside(x, y, a, b, c) else CLEAR for x in range(SIZE)] for y in range(SIZE)]


def near_segment(x, y, p, q, width):
    """True when the pixel centre lies within `width` of the segment p q."""
    px, py = x + 0.5, y + 0.5
    dx, dy = q[0] - p[0], q[1] - p[1]
    t = max(0.0, min(1.0, ((px - p[0]) * dx + (py - p[1]) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - p[0] - t * dx, py - p[1] - t * dy) <= width


def curved_element(size):
    """A triangle whose lower edge bulges down, cut into four by the lines joining its edge midpoints."""
    fill, line = (52, 110, 190, 255), (255, 255, 255, 255)
    a, b, c = (3.0, 26.0), (29.0, 26.0), (16.0, 3.0)

    def bottom(x):
        return a[1] + 4.0 * math.sin(math.pi * (x - a[0]) / (b[0] - a[0])) if a[0] <= x <= b[0] else a[1]

    mab = ((a[0] + b[0]) / 2, bottom((a[0] + b[0]) / 2))
    mbc = ((b[0] + c[0]) / 2, (b[1] + c[1]) / 2)
    mca = ((c[0] + a[0]) / 2, (c[1] + a[1]) / 2)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            below_base = a[1] <= y + 0.5 <= bottom(x + 0.5)
            if not (inside(x, y, a, b, c) or below_base):
                row.append(CLEAR)
            elif any(near_segment(x, y, p, q, 0.8) for p, q in ((mab, mbc), (mbc, mca), (mca, mab))):
                row.append(line)
            else:
                row.append(fill)
        rows.append(row)
    return rows


def media(triangles):
    """A 32 x 32 media symbol: dark triangles given by their corners."""
    return [[INK if any(inside(x, y, *t) for t in triangles) else CLEAR for x in range(32)] for y in range(32)]


MEDIA_ICONS = {
    'media-seek-backward-32.ico': [((15, 6), (15, 26), (3, 16)), ((28, 6), (28, 26), (16, 16))],
    'media-seek-forward-32.ico': [((4, 6), (4, 26), (16, 16)), ((17, 6), (17, 26), (29, 16))],
    'media-play-32.ico': [((9, 5), (9, 27), (26, 16))],
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..',
                                                              'images')
    os.makedirs(out, exist_ok=True)
    icons = {
        'triangle.png': triangle((1, 2), (9, 2), (5, 9)),
        'triangle2.png': triangle((2, 1), (9, 5), (2, 9)),
    }
    for name, rows in icons.items():
        with open(os.path.join(out, name), 'wb') as fh:
            fh.write(png(SIZE, SIZE, rows))
    with open(os.path.join(out, 'smalllumoq4.ico'), 'wb') as fh:
        fh.write(ico(32, 32, curved_element(32)))
    for name, triangles in MEDIA_ICONS.items():
        with open(os.path.join(out, name), 'wb') as fh:
            fh.write(ico(32, 32, media(triangles)))


if __name__ == '__main__':
    main()
