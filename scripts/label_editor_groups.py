#!/usr/bin/env python3
"""Draws the editor picture with its groups named: the PNG that nubo-render --snapshot made,
embedded in an SVG, each group outlined and numbered, and a legend of the numbers beside it.

Usage: scripts/label_editor_groups.py EDITOR.png OUTPUT.svg
The PNG must be the editor at its normal size (1064 x 604). The outlines are the group
boxes of the editor's canvas (plugin/PluginEditor.cpp).
"""

import base64
import struct
import sys

GROUPS = [  # number, name, x, y, width, height on the 1064 x 604 canvas
    (1, "Preset bar", 5, 5, 533, 115),
    (2, "Vibrato and Noise", 5, 125, 314, 130),
    (3, "OSC 2", 5, 255, 314, 145),
    (4, "GLIDE", 5, 405, 314, 145),
    (5, "LFO", 324, 125, 212, 145),
    (6, "ENV (amplifier)", 324, 275, 212, 325),
    (7, "Master", 541, 5, 518, 265),
    (8, "FILTER", 541, 275, 518, 325),
]
CANVAS = (1064, 604)
LEGEND_WIDTH = 210
HIGHLIGHT = "#ffd23f"
FONT = "Rubik, Helvetica, Arial, sans-serif"


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("label_editor_groups: not a PNG file")
    return struct.unpack(">II", data[16:24])


def group_marks(number, x, y, width, height):
    return (
        f'  <rect x="{x + 1.5}" y="{y + 1.5}" width="{width - 3}" height="{height - 3}" rx="8" fill="none" '
        f'stroke="{HIGHLIGHT}" stroke-width="3" stroke-dasharray="10 6"/>\n'
        f'  <circle cx="{x + 14}" cy="{y + 14}" r="11" fill="{HIGHLIGHT}" stroke="#000000" stroke-width="1"/>\n'
        f'  <text x="{x + 14}" y="{y + 19}" text-anchor="middle" font-family="{FONT}" font-size="14" '
        f'font-weight="bold" fill="#000000">{number}</text>\n'
    )


def legend_entry(index, number, name):
    top = 30 + index * 34
    x = CANVAS[0] + 20
    return (
        f'  <circle cx="{x + 11}" cy="{top + 11}" r="11" fill="{HIGHLIGHT}" stroke="#000000" stroke-width="1"/>\n'
        f'  <text x="{x + 11}" y="{top + 16}" text-anchor="middle" font-family="{FONT}" font-size="14" '
        f'font-weight="bold" fill="#000000">{number}</text>\n'
        f'  <text x="{x + 30}" y="{top + 16}" font-family="{FONT}" font-size="15" fill="#f2f7f8">{name}</text>\n'
    )


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], "rb") as file:
        png = file.read()
    if png_size(png) != CANVAS:
        sys.exit("label_editor_groups: the picture must be the editor at 1064 x 604")

    width, height = CANVAS[0] + LEGEND_WIDTH, CANVAS[1]
    svg = (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {width} {height}">\n'
        f'  <rect width="{width}" height="{height}" fill="#1b4659"/>\n'
        f'  <image x="0" y="0" width="{CANVAS[0]}" height="{CANVAS[1]}" '
        f'href="data:image/png;base64,{base64.b64encode(png).decode("ascii")}"/>\n'
    )
    svg += "".join(group_marks(number, x, y, w, h) for number, _, x, y, w, h in GROUPS)
    svg += "".join(legend_entry(i, number, name) for i, (number, name, *_) in enumerate(GROUPS))
    svg += "</svg>\n"

    with open(sys.argv[2], "w", encoding="ascii") as file:
        file.write(svg)


if __name__ == "__main__":
    main()
