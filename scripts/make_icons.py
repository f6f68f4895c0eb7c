#!/usr/bin/env python3
"""Draws Nubo's application icon: the logo's orange cloud, wave cut and all, on a rounded
square in the editor's background colour. Writes the icon theme layout a desktop looks up:

    <folder>/hicolor/scalable/apps/<name>.svg
    <folder>/hicolor/<size>x<size>/apps/<name>.png   for sizes 48, 128 and 256

Usage: scripts/make_icons.py <folder> <name>
The cloud's shapes are those of scripts/make_logo.py, drawn the same way.
"""

import math
import os
import sys

import make_logo

PNG_SIZES = (48, 128, 256)
SVG_SIZE = 256
PLATE_COLOUR = (0x1B, 0x46, 0x59)

# The cloud's extent in the logo: puffs on top of a rounded base.
CLOUD_LEFT, CLOUD_RIGHT = 44.0, 254.0
CLOUD_TOP, CLOUD_BOTTOM = 32.0, 158.0
WAVE_LEFT, WAVE_RIGHT = 40.0, 260.0


class Layout:
    """Where the plate and the cloud sit on an icon of the given size."""

    def __init__(self, size):
        self.size = size
        self.margin = size / 16.0
        self.corner = size * 0.2
        self.scale = size * 0.74 / (CLOUD_RIGHT - CLOUD_LEFT)
        self.cloud_centre = ((CLOUD_LEFT + CLOUD_RIGHT) / 2, (CLOUD_TOP + CLOUD_BOTTOM) / 2)
        self.centre = (size / 2.0, size * 0.52)

    def plate_box(self):
        return (self.margin, self.margin, self.size - self.margin, self.size - self.margin)

    def to_logo(self, x, y):
        return (self.cloud_centre[0] + (x - self.centre[0]) / self.scale,
                self.cloud_centre[1] + (y - self.centre[1]) / self.scale)


def mix(a, b, amount):
    return tuple(int(round(p + (q - p) * amount)) for p, q in zip(a, b))


def render_png(size):
    layout = Layout(size)
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            plate = make_logo.coverage(make_logo.rounded_box_distance(px, py, layout.plate_box(), layout.corner))
            lx, ly = layout.to_logo(px, py)
            cloud = make_logo.coverage(make_logo.cloud_distance(lx, ly) * layout.scale)
            wave = make_logo.coverage(make_logo.wave_distance(lx, ly) * layout.scale)
            colour = mix(PLATE_COLOUR, make_logo.CLOUD_COLOUR, min(cloud, 1.0 - wave))
            alpha = int(round(plate * 255))
            rows += bytes(colour + (alpha,)) if alpha else b"\0\0\0\0"
    return bytes(rows)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def wave_band_points():
    """The outline of the wave cut: its upper edge left to right, its lower edge back."""
    xs = [WAVE_LEFT + i * 2.0 for i in range(int((WAVE_RIGHT - WAVE_LEFT) / 2) + 1)]
    centre = [122.0 + 14.0 * math.sin((x - 40.0) / 26.0) for x in xs]
    upper = ["%.2f,%.2f" % (x, c - 5.0) for x, c in zip(xs, centre)]
    lower = ["%.2f,%.2f" % (x, c + 5.0) for x, c in reversed(list(zip(xs, centre)))]
    return " ".join(upper + lower)


def render_svg():
    layout = Layout(SVG_SIZE)
    x0, y0, x1, y1 = layout.plate_box()
    cloud = hex_colour(make_logo.CLOUD_COLOUR)
    plate = hex_colour(PLATE_COLOUR)
    base_x0, base_y0, base_x1, base_y1 = make_logo.CLOUD_BASE
    transform = "translate(%.3f %.3f) scale(%.5f) translate(%.3f %.3f)" % (
        layout.centre[0], layout.centre[1], layout.scale, -layout.cloud_centre[0], -layout.cloud_centre[1])
    puffs = "\n".join('    <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, r, cloud)
                      for cx, cy, r in make_logo.CLOUD_PUFFS)
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{SVG_SIZE}" height="{SVG_SIZE}" viewBox="0 0 {SVG_SIZE} {SVG_SIZE}">
  <title>Nubo</title>
  <rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" rx="{layout.corner:g}" fill="{plate}"/>
  <g transform="{transform}">
{puffs}
    <rect x="{base_x0:g}" y="{base_y0:g}" width="{base_x1 - base_x0:g}" height="{base_y1 - base_y0:g}" \
rx="{make_logo.CLOUD_CORNER:g}" fill="{cloud}"/>
    <polygon points="{wave_band_points()}" fill="{plate}"/>
  </g>
</svg>
"""


def write(path, data, mode):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode) as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, name = sys.argv[1], sys.argv[2]
    write(os.path.join(folder, "hicolor", "scalable", "apps", name + ".svg"), render_svg(), "w")
    for size in PNG_SIZES:
        path = os.path.join(folder, "hicolor", "%dx%d" % (size, size), "apps", name + ".png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        make_logo.write_png(path, render_png(size), size, size)


if __name__ == "__main__":
    main()
