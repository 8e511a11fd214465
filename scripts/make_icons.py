#!/usr/bin/env python3
"""Draws the add-in's icons into resources/: per command a folder with the
16x16, 32x32 and 64x64 button images, plus the dialog images. Standard
library only; run it again after changing a glyph and commit the PNGs."""

import math
import pathlib
import struct
import zlib

RESOURCES = pathlib.Path(__file__).resolve().parent.parent / "resources"
BUTTON_SIZES = (16, 32, 64)
DIALOG_SIZE = 64
SAMPLES = 4  # per axis, for smooth edges

STEEL = (96, 104, 116)
BLUE = (40, 110, 200)
DARK = (30, 36, 46)
ORANGE = (232, 140, 40)
BRASS = (200, 170, 60)


# A glyph maps a point (x, y) of the unit square, y down, to a colour or None.
def drill_glyph(x, y):
    """A plate with a counterbored hole."""
    r = math.hypot(x - 0.5, y - 0.5)
    if r < 0.17:
        return DARK
    if r < 0.3:
        return BLUE
    if 0.08 < x < 0.92 and 0.08 < y < 0.92:
        return STEEL
    return None


def search_glyph(x, y):
    """A magnifying glass."""
    r = math.hypot(x - 0.42, y - 0.42)
    if 0.24 < r < 0.34:
        return DARK
    if r <= 0.24:
        return (200, 225, 250)
    along = (x + y - 1.2) / math.sqrt(2)
    across = abs(x - y) / math.sqrt(2)
    if 0 < along < 0.36 and across < 0.07:
        return ORANGE
    return None


def material_glyph(x, y):
    """Three bars of stock."""
    for top, colour in ((0.12, BLUE), (0.4, BRASS), (0.68, STEEL)):
        if top < y < top + 0.22 and 0.1 < x < 0.9:
            return colour
    return None


def settings_glyph(x, y):
    """A gear."""
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    teeth = 0.36 + (0.08 if math.cos(8 * math.atan2(dy, dx)) > 0 else 0.0)
    if r < 0.13:
        return None
    return DARK if r < teeth else None


BUTTONS = {
    "KestromTools_Drill_v1": drill_glyph,
    "KestromTools_Search_v1": search_glyph,
    "KestromTools_Material_v1": material_glyph,
    "KestromTools_Settings_v1": settings_glyph,
}
DIALOG_IMAGES = {"icon.png": drill_glyph, "iconSearch.png": search_glyph, "IconMat.png": material_glyph}


def render(glyph, size):
    """RGBA rows; each pixel averages SAMPLES x SAMPLES points of the glyph."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            row += _pixel(glyph, px, py, size)
        rows.append(bytes(row))
    return rows


def _pixel(glyph, px, py, size):
    red = green = blue = alpha = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = glyph((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
            if colour is not None:
                red, green, blue, alpha = red + colour[0], green + colour[1], blue + colour[2], alpha + 1
    if not alpha:
        return bytes(4)
    return bytes((red // alpha, green // alpha, blue // alpha, 255 * alpha // SAMPLES ** 2))


def png_bytes(rows):
    """A colour-type-6 (RGBA, 8 bit) PNG of equal-length rows."""
    width, height = len(rows[0]) // 4, len(rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    pixels = zlib.compress(b"".join(b"\x00" + row for row in rows), 9)
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", pixels) + _chunk(b"IEND", b"")


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def main():
    for command_id, glyph in BUTTONS.items():
        folder = RESOURCES / command_id
        folder.mkdir(parents=True, exist_ok=True)
        for size in BUTTON_SIZES:
            (folder / ("%dx%d.png" % (size, size))).write_bytes(png_bytes(render(glyph, size)))
    for name, glyph in DIALOG_IMAGES.items():
        (RESOURCES / name).write_bytes(png_bytes(render(glyph, DIALOG_SIZE)))


if __name__ == "__main__":
    main()
