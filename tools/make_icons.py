#!/usr/bin/env python3
"""Draws the program's small icons into images/ as PNG files (pure Python, no imaging library).

- triangle.png: an open section of a panel, a dark triangle pointing down;
- triangle2.png: a closed section, the same triangle pointing right.

Usage: make_icons.py [OUT_DIR] (default: the images/ folder next to tools/).
"""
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


def inside(x, y, a, b, c):
    """True when the pixel centre (x, y) lies in the triangle a, b, c."""
    px, py = x + 0.5, y + 0.5

    def side(p, q):
        return (q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])

    s1, s2, s3 = side(a, b), side(b, c), side(c, a)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def triangle(a, b, c):
    return [[INK if inside(x, y, a, b, c) else CLEAR for x in range(SIZE)] for y in range(SIZE)]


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


if __name__ == '__main__':
    main()
