#!/usr/bin/env python3
"""Draws Halvane's window icon, resources/icon.png: the overlay logo's map frame and source dot
on a dark rounded square, 512 x 512, 8-bit RGBA.

Only the Python standard library is used, so the icon can be redrawn on any machine:
    python3 resources/make_icon.py [output.png]
The output is byte-for-byte reproducible; the committed icon.png is what this script writes.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 512

# The plug-in's own greys and the accent of its rotary sliders, as (r, g, b).
DARK = (0x2F, 0x2F, 0x2F)
BASE = (0x42, 0x42, 0x42)
FRAME = (0xCB, 0xCB, 0xCB)
DOT = (0x8E, 0xD6, 0xF3)

TILE_MARGIN = 16.0
TILE_CORNER = 96.0
TILE_RIM = 6.0

# The logo keeps its proportions: a frame twice as wide as high, centred, with the dot
# centred horizontally and its top a fifth of the logo's height below the frame's top.
LOGO_WIDTH = 352.0
LOGO_HEIGHT = LOGO_WIDTH * 22.0 / 32.0
FRAME_LINE = 26.0
DOT_DIAMETER = 52.0


def rounded_box_distance(px, py, cx, cy, half_w, half_h, corner):
    """Signed distance from a point to a rounded rectangle (negative inside)."""
    qx = abs(px - cx) - (half_w - corner)
    qy = abs(py - cy) - (half_h - corner)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - corner


def coverage(distance):
    """Pixel coverage of a shape edge one pixel wide, from the signed distance of the pixel centre."""
    return min(1.0, max(0.0, 0.5 - distance))


def over(dst, colour, alpha):
    """Composites a colour with the given alpha over a straight-alpha RGBA pixel."""
    if alpha <= 0.0:
        return dst
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = [(c * alpha + d * a * (1.0 - alpha)) / out_a for c, d in zip(colour, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


def render():
    centre = SIZE / 2.0
    tile_half = centre - TILE_MARGIN

    frame_half_w = LOGO_WIDTH / 2.0
    frame_half_h = LOGO_WIDTH / 4.0
    frame_top = centre - frame_half_h
    dot_cx = centre
    dot_cy = frame_top + 0.2 * LOGO_HEIGHT + DOT_DIAMETER / 2.0

    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # PNG filter type "None" for this scanline
        py = y + 0.5
        for x in range(SIZE):
            px = x + 0.5
            pixel = (0.0, 0.0, 0.0, 0.0)

            tile = rounded_box_distance(px, py, centre, centre, tile_half, tile_half, TILE_CORNER)
            pixel = over(pixel, BASE, coverage(tile))
            inner = rounded_box_distance(px, py, centre, centre, tile_half - TILE_RIM, tile_half - TILE_RIM,
                                         TILE_CORNER - TILE_RIM)
            pixel = over(pixel, DARK, coverage(inner))

            outer_frame = rounded_box_distance(px, py, centre, centre, frame_half_w, frame_half_h, 0.0)
            inner_frame = rounded_box_distance(px, py, centre, centre, frame_half_w - FRAME_LINE,
                                               frame_half_h - FRAME_LINE, 0.0)
            pixel = over(pixel, FRAME, coverage(max(outer_frame, -inner_frame)))

            dot = math.hypot(px - dot_cx, py - dot_cy) - DOT_DIAMETER / 2.0
            pixel = over(pixel, DOT, coverage(dot))

            row.extend(int(round(c)) for c in pixel[:3])
            row.append(int(round(pixel[3] * 255.0)))
        rows.append(bytes(row))
    return b"".join(rows)


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, scanlines):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA, no interlace
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(png_chunk(b"IHDR", header))
        out.write(png_chunk(b"IDAT", zlib.compress(scanlines, 9)))
        out.write(png_chunk(b"IEND", b""))


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icon.png")
    write_png(sys.argv[1] if len(sys.argv) > 1 else default, render())


if __name__ == "__main__":
    main()
