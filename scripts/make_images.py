#!/usr/bin/env python3
"""make_images.py - draws the plug-in's images and writes them to res/ as
uncompressed 8-bit RGB TIFF files, with nothing but the standard library.

    python3 scripts/make_images.py [OUTPUT_DIR]

The images are committed; run this only after changing a drawing:
  banner.tif   400 x 80   "TAVISK" in block letters with its reflection
  version.tif  400 x 80   the banner with the version 1.2.0
  usage.tif    400 x 200  an object before and after a mirror across an axis
  mirror.tif    32 x 32   the command's icon
"""

import os
import struct
import sys

VERSION = "1.2.0"

# ---- a 5 x 7 bitmap font (only the characters the images use) ----------------
FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    ".": ["0", "0", "0", "0", "0", "0", "1"],
    " ": ["000", "000", "000", "000", "000", "000", "000"],
}
GLYPH_HEIGHT = 7


class Image:
    """An RGB raster of floats in 0..1."""

    def __init__(self, width, height, colour=(0.0, 0.0, 0.0)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def blend(self, x, y, colour, alpha=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0.0:
            return
        p = self.pixels[y * self.width + x]
        for c in range(3):
            p[c] = p[c] * (1.0 - alpha) + colour[c] * alpha

    def rgb_bytes(self):
        out = bytearray()
        for p in self.pixels:
            out.extend(max(0, min(255, round(v * 255.0))) for v in p)
        return bytes(out)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def vertical_gradient(img, top, bottom):
    for y in range(img.height):
        colour = mix(top, bottom, y / max(1, img.height - 1))
        for x in range(img.width):
            img.blend(x, y, colour)


def text_width(text, scale, spacing=1):
    return sum((len(FONT[ch][0]) + spacing) * scale for ch in text) - spacing * scale


def draw_text(img, text, left, top, scale, top_colour, bottom_colour, alpha=1.0,
              mirrored=False, fade=False):
    """Block letters, each font cell a scale x scale square, shaded from
    top_colour to bottom_colour over the glyph height.  mirrored draws the
    text upside down below `top` (a reflection), fading out when fade is set."""
    height = GLYPH_HEIGHT * scale
    x0 = left
    for ch in text:
        rows = FONT[ch]
        for row, bits in enumerate(rows):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(scale):
                    local_y = row * scale + dy
                    colour = mix(top_colour, bottom_colour, local_y / max(1, height - 1))
                    y = top + (height - 1 - local_y if mirrored else local_y)
                    a = alpha
                    if fade:
                        a *= max(0.0, 1.0 - (height - 1 - local_y) / height)
                    for dx in range(scale):
                        img.blend(x0 + col * scale + dx, y, colour, a)
        x0 += (len(rows[0]) + 1) * scale


def fill_polygon(img, points, colour, alpha=1.0, samples=4):
    """Fills a polygon with supersampled edges."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    n = len(points)
    for y in range(max(0, int(min(ys))), min(img.height, int(max(ys)) + 2)):
        for x in range(max(0, int(min(xs))), min(img.width, int(max(xs)) + 2)):
            inside = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples
                    py = y + (sy + 0.5) / samples
                    crossings = False
                    j = n - 1
                    for i in range(n):
                        xi, yi = points[i]
                        xj, yj = points[j]
                        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                            crossings = not crossings
                        j = i
                    inside += crossings
            if inside:
                img.blend(x, y, colour, alpha * inside / (samples * samples))


def dashed_vertical(img, x, top, bottom, colour, dash=6, gap=4, width=2):
    y = top
    while y < bottom:
        for yy in range(y, min(y + dash, bottom)):
            for dx in range(width):
                img.blend(x + dx, yy, colour)
        y += dash + gap


# ---- the images -----------------------------------------------------------------
NIGHT_TOP = hex_colour("#22324a")
NIGHT_BOTTOM = hex_colour("#0e141d")
GOLD = hex_colour("#ffe29a")
PEACH = hex_colour("#f39a6b")
MIST = hex_colour("#9fb4cc")
TEAL = hex_colour("#58c4c6")
TEAL_DARK = hex_colour("#2b7f8c")


def banner():
    img = Image(400, 80)
    vertical_gradient(img, NIGHT_TOP, NIGHT_BOTTOM)
    scale = 6
    left = (img.width - text_width("TAVISK", scale)) // 2
    top = 8
    draw_text(img, "TAVISK", left, top, scale, GOLD, PEACH)
    # the letters' reflection in a dark floor, as the plug-in mirrors objects
    floor = top + GLYPH_HEIGHT * scale + 3
    for x in range(24, img.width - 24):
        img.blend(x, floor - 2, MIST, 0.35)
    draw_text(img, "TAVISK", left, floor, scale, GOLD, PEACH, alpha=0.28, mirrored=True, fade=True)
    return img


def version_banner():
    img = Image(400, 80)
    vertical_gradient(img, NIGHT_TOP, NIGHT_BOTTOM)
    draw_text(img, "TAVISK", 24, 16, 6, GOLD, PEACH)
    right = img.width - 24
    draw_text(img, "VERSION", right - text_width("VERSION", 2), 11, 2, MIST, MIST)
    draw_text(img, VERSION, right - text_width(VERSION, 4), 30, 4, MIST, TEAL)
    for x in range(24, img.width - 24):
        img.blend(x, 66, MIST, 0.35)
    return img


def usage_picture():
    img = Image(400, 200)
    vertical_gradient(img, NIGHT_TOP, NIGHT_BOTTOM)
    axis_x = img.width // 2
    dashed_vertical(img, axis_x - 1, 30, 184, MIST)
    draw_text(img, "MIRROR", axis_x - text_width("MIRROR", 2) // 2, 12, 2, MIST, MIST)
    # an asymmetric object (a flag on a pole) and its reflection across the axis
    shape = [(60, 150), (60, 60), (150, 80), (84, 100), (84, 150)]
    mirrored = [(2 * axis_x - x, y) for (x, y) in shape]
    fill_polygon(img, shape, TEAL)
    fill_polygon(img, [(64, 146), (64, 66), (138, 82), (80, 98), (80, 146)], TEAL_DARK, 0.5)
    fill_polygon(img, mirrored, PEACH)
    fill_polygon(img, [(2 * axis_x - x, y) for (x, y) in
                       [(64, 146), (64, 66), (138, 82), (80, 98), (80, 146)]], GOLD, 0.4)
    draw_text(img, "BEFORE", 100 - text_width("BEFORE", 2) // 2, 170, 2, MIST, MIST)
    draw_text(img, "AFTER", 300 - text_width("AFTER", 2) // 2, 170, 2, MIST, MIST)
    return img


def icon():
    img = Image(32, 32)
    vertical_gradient(img, NIGHT_TOP, NIGHT_BOTTOM)
    fill_polygon(img, [(3, 26), (14, 6), (14, 26)], TEAL)
    fill_polygon(img, [(29, 26), (18, 6), (18, 26)], PEACH)
    dashed_vertical(img, 15, 2, 30, MIST, dash=3, gap=2, width=2)
    return img


# ---- TIFF -------------------------------------------------------------------------
def tiff_bytes(img):
    """Little-endian baseline TIFF: one uncompressed strip, RGB, 8 bits each."""
    data = img.rgb_bytes()
    entries = []  # (tag, type, count, value or bytes)
    bits = struct.pack("<3H", 8, 8, 8)
    resolution = struct.pack("<2I", 72, 1)
    header_size = 8
    tag_count = 13
    ifd_size = 2 + tag_count * 12 + 4
    extra_offset = header_size + ifd_size
    bits_offset = extra_offset
    xres_offset = bits_offset + len(bits)
    yres_offset = xres_offset + len(resolution)
    data_offset = yres_offset + len(resolution)
    SHORT, LONG, RATIONAL = 3, 4, 5
    entries = [
        (256, LONG, 1, img.width),
        (257, LONG, 1, img.height),
        (258, SHORT, 3, bits_offset),
        (259, SHORT, 1, 1),            # no compression
        (262, SHORT, 1, 2),            # RGB
        (273, LONG, 1, data_offset),
        (277, SHORT, 1, 3),
        (278, LONG, 1, img.height),
        (279, LONG, 1, len(data)),
        (282, RATIONAL, 1, xres_offset),
        (283, RATIONAL, 1, yres_offset),
        (284, SHORT, 1, 1),            # contiguous samples
        (296, SHORT, 1, 2),            # inch
    ]
    assert len(entries) == tag_count
    out = bytearray(b"II*\x00" + struct.pack("<I", header_size))
    out += struct.pack("<H", tag_count)
    for tag, kind, count, value in entries:
        if kind == SHORT and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += bits + resolution + resolution
    assert len(out) == data_offset
    out += data
    return bytes(out)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    target = argv[1] if len(argv) > 1 else os.path.join(here, "..", "res")
    os.makedirs(target, exist_ok=True)
    for name, draw in (("banner.tif", banner), ("version.tif", version_banner),
                       ("usage.tif", usage_picture), ("mirror.tif", icon)):
        path = os.path.normpath(os.path.join(target, name))
        with open(path, "wb") as f:
            f.write(tiff_bytes(draw()))
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
