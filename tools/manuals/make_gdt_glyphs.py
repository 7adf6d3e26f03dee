#!/usr/bin/env python3
"""Draws the fourteen ISO 1101 symbols as black-on-transparent PNGs (128 x 128)
into assets/geometries/ (run from the repository root). Strokes are rendered
from their distance, so the edges are smooth without any imaging library."""
import math
import os
import struct
import sys
import zlib

N = 128
W = 7.0  # stroke width in pixels
OUT = sys.argv[1] if len(sys.argv) > 1 else "assets/geometries"


def seg(p, q):
    def d(x, y):
        px, py = p
        qx, qy = q
        vx, vy = qx - px, qy - py
        t = max(0.0, min(1.0, ((x - px) * vx + (y - py) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - px - t * vx, y - py - t * vy)
    return d


def circle(c, r):
    return lambda x, y: abs(math.hypot(x - c[0], y - c[1]) - r)


def arc(c, r, a0, a1):
    """Angles in degrees, counter-clockwise on screen (y up), from a0 to a1."""
    def d(x, y):
        a = math.degrees(math.atan2(c[1] - y, x - c[0])) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if inside:
            return abs(math.hypot(x - c[0], y - c[1]) - r)
        ends = [(c[0] + r * math.cos(math.radians(t)), c[1] - r * math.sin(math.radians(t))) for t in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends)
    return d


def tri(a, b, c):
    edges = [seg(a, b), seg(b, c), seg(c, a)]

    def sign(p, q, x, y):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])

    def d(x, y):
        s1, s2, s3 = sign((x, y), a, b[0], b[1]), sign((x, y), b, c[0], c[1]), sign((x, y), c, a[0], a[1])
        e = min(f(x, y) for f in edges)
        inside = not ((s1 < 0 or s2 < 0 or s3 < 0) and (s1 > 0 or s2 > 0 or s3 > 0))
        return -e if inside else e
    d.filled = True
    return d


def arrow(p, q, head=16):
    ang = math.atan2(q[1] - p[1], q[0] - p[0])
    back = (q[0] - head * math.cos(ang), q[1] - head * math.sin(ang))
    left = (back[0] + head * 0.5 * math.sin(ang), back[1] - head * 0.5 * math.cos(ang))
    right = (back[0] - head * 0.5 * math.sin(ang), back[1] + head * 0.5 * math.cos(ang))
    return [seg(p, back), tri(q, left, right)]


def render(shapes, path):
    rows = []
    for j in range(N):
        row = bytearray([0])
        for i in range(N):
            x, y = i + 0.5, j + 0.5
            cover = 0.0
            for s in shapes:
                d = s(x, y)
                if getattr(s, "filled", False):
                    cover = max(cover, min(1.0, max(0.0, 0.5 - d)))
                else:
                    cover = max(cover, min(1.0, max(0.0, W / 2 - d + 0.5)))
            row += bytes([0, 0, 0, int(round(cover * 255))])
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def glyphs():
    c = (64, 64)
    s30 = math.tan(math.radians(30))
    return {
        "straightness": [seg((16, 64), (112, 64))],
        "flatness": [seg((36, 40), (116, 40)), seg((116, 40), (92, 88)), seg((92, 88), (12, 88)), seg((12, 88), (36, 40))],
        "circularity": [circle(c, 40)],
        "cylindricity": [circle(c, 30), seg((48, 110), (68, 18)), seg((60, 110), (80, 18))],
        "line_profile": [arc((64, 84), 44, 0, 180)],
        "surface_profile": [arc((64, 84), 44, 0, 180), seg((20, 84), (108, 84))],
        "parallelism": [seg((30, 104), (66, 24)), seg((62, 104), (98, 24))],
        "perpendicularity": [seg((64, 24), (64, 100)), seg((20, 100), (108, 100))],
        "angularity": [seg((18, 100), (110, 100)), seg((18, 100), (18 + 92, 100 - 92 * s30))],
        "position": [circle(c, 30), seg((14, 64), (114, 64)), seg((64, 14), (64, 114))],
        "concentricity": [circle(c, 18), circle(c, 40)],
        "symmetry": [seg((16, 64), (112, 64)), seg((36, 40), (92, 40)), seg((36, 88), (92, 88))],
        "circular_runout": arrow((40, 104), (88, 24)),
        "total_runout": arrow((30, 100), (62, 24)) + arrow((70, 100), (102, 24)) + [seg((26, 104), (74, 104))],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shapes in glyphs().items():
        render(shapes, os.path.join(OUT, name + ".png"))


if __name__ == "__main__":
    main()
