#!/usr/bin/env python3
"""Draws the Nubo logo banner: an orange cloud with a wave cut through it, then the
word NUBO in round strokes, on a transparent background. Writes a 1280 x 200 RGBA PNG.

Usage: scripts/make_logo.py [output.png]   (default: resources/logo.png)
Pure Python: shapes are signed distance functions, anti-aliased over one pixel.
"""

import math
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 1280, 200
CLOUD_COLOUR = (0xEC, 0x78, 0x2F)
TEXT_COLOUR = (0xF2, 0xF7, 0xF8)
STROKE = 24.0
TOP, BOTTOM = 42.0, 158.0


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)
    t = min(max(t, 0.0), 1.0)
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def arc_distance(px, py, cx, cy, r, start, end):
    """Distance to the arc of radius r from angle start to end (radians, y down)."""
    angle = math.atan2(py - cy, px - cx)
    while angle < start:
        angle += 2 * math.pi
    if angle <= end:
        return abs(math.hypot(px - cx, py - cy) - r)
    return min(math.hypot(px - cx - r * math.cos(a), py - cy - r * math.sin(a)) for a in (start, end))


class Stroke:
    """A round-capped stroke along a segment or an arc, with a bounding box."""

    def __init__(self, distance, box):
        self.distance = distance
        self.box = box

    def near(self, x, y):
        x0, y0, x1, y1 = self.box
        return x0 <= x <= x1 and y0 <= y <= y1


def line(ax, ay, bx, by):
    pad = STROKE
    box = (min(ax, bx) - pad, min(ay, by) - pad, max(ax, bx) + pad, max(ay, by) + pad)
    return Stroke(lambda x, y: segment_distance(x, y, ax, ay, bx, by) - STROKE / 2, box)


def arc(cx, cy, r, start, end):
    pad = r + STROKE
    return Stroke(lambda x, y: arc_distance(x, y, cx, cy, r, start, end) - STROKE / 2,
                  (cx - pad, cy - pad, cx + pad, cy + pad))


def letters(left, width, gap):
    """The strokes of N, U, B and O side by side."""
    strokes = []
    half = STROKE / 2
    x0 = left + half
    x1 = left + width - half
    top, bottom = TOP + half, BOTTOM - half
    strokes += [line(x0, bottom, x0, top), line(x0, top, x1, bottom), line(x1, bottom, x1, top)]

    left += width + gap
    x0, x1 = left + half, left + width - half
    r = (x1 - x0) / 2
    strokes += [line(x0, top, x0, bottom - r), line(x1, top, x1, bottom - r),
                arc((x0 + x1) / 2, bottom - r, r, 0.0, math.pi)]

    left += width + gap
    x0 = left + half
    middle = (top + bottom) / 2
    upper_r = (middle - top) / 2
    lower_r = (bottom - middle) / 2
    upper_x = left + width - half - upper_r - 10
    lower_x = left + width - half - lower_r
    strokes += [line(x0, top, x0, bottom), line(x0, top, upper_x, top), line(x0, middle, lower_x, middle),
                line(x0, bottom, lower_x, bottom),
                arc(upper_x, top + upper_r, upper_r, -math.pi / 2, math.pi / 2),
                arc(lower_x, middle + lower_r, lower_r, -math.pi / 2, math.pi / 2)]

    left += width + gap
    r = (bottom - top) / 2
    strokes.append(arc(left + width / 2, (top + bottom) / 2, r, -math.pi, math.pi))
    return strokes


CLOUD_PUFFS = [(82.0, 120.0, 38.0), (132.0, 88.0, 56.0), (192.0, 108.0, 46.0), (226.0, 130.0, 28.0)]
CLOUD_BASE = (44.0, 112.0, 254.0, 158.0)
CLOUD_CORNER = 20.0


def rounded_box_distance(x, y, box, corner):
    x0, y0, x1, y1 = (box[0] + corner, box[1] + corner, box[2] - corner, box[3] - corner)
    qx = max(x0 - x, x - x1, 0.0)
    qy = max(y0 - y, y - y1, 0.0)
    inside = min(max(x0 - x, x - x1, y0 - y, y - y1), 0.0)
    return math.hypot(qx, qy) + inside - corner


def cloud_distance(x, y):
    puffs = min(math.hypot(x - cx, y - cy) - r for cx, cy, r in CLOUD_PUFFS)
    return min(puffs, rounded_box_distance(x, y, CLOUD_BASE, CLOUD_CORNER))


def wave_distance(x, y):
    """A sawtooth-like wave carved through the cloud."""
    centre = 122.0 + 14.0 * math.sin((x - 40.0) / 26.0)
    return abs(y - centre) - 5.0


def coverage(distance):
    return min(max(0.5 - distance, 0.0), 1.0)


def pixel(x, y, strokes):
    px, py = x + 0.5, y + 0.5
    if px < 290:
        alpha = min(coverage(cloud_distance(px, py)), 1.0 - coverage(wave_distance(px, py)))
        return CLOUD_COLOUR, alpha
    nearby = [s for s in strokes if s.near(px, py)]
    if not nearby:
        return TEXT_COLOUR, 0.0
    return TEXT_COLOUR, coverage(min(s.distance(px, py) for s in nearby))


def render():
    strokes = letters(left=320.0, width=150.0, gap=52.0)
    rows = bytearray()
    for y in range(HEIGHT):
        rows.append(0)
        for x in range(WIDTH):
            (r, g, b), alpha = pixel(x, y, strokes)
            a = int(round(alpha * 255))
            rows += bytes((r, g, b, a)) if a else b"\0\0\0\0"
    return bytes(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, raw, width=WIDTH, height=HEIGHT):
    """Writes rows of RGBA bytes, each led by a filter byte, as a PNG file."""
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "logo.png")
    write_png(path, render())


if __name__ == "__main__":
    main()
