#!/usr/bin/env python3
"""Writes res/kamvista.ico, the viewer's icon: a small camera drawn here, 16x16 and 32x32, 32-bit.

Run it by hand when the drawing changes and commit the result; the build only reads the .ico.
"""
import math
import struct
import sys

BODY = (0x40, 0x40, 0x48)
TOP = (0x60, 0x60, 0x6C)
LENS_RING = (0xD8, 0xD8, 0xE0)
LENS = (0x30, 0x70, 0xC8)
GLINT = (0xF0, 0xF8, 0xFF)
FLASH = (0xF8, 0xD0, 0x40)


def pixel(x, y, size):
    """Colour at the centre of pixel (x, y) in a size x size square, or None for transparent."""
    u = (x + 0.5) / size
    v = (y + 0.5) / size
    cx, cy = 0.5, 0.58
    r = math.hypot(u - cx, v - cy)
    if r < 0.08 and u < cx and v < cy:
        return GLINT
    if r < 0.17:
        return LENS
    if r < 0.25:
        return LENS_RING
    if 0.06 <= u <= 0.94 and 0.28 <= v <= 0.88:
        if 0.70 <= u <= 0.86 and 0.33 <= v <= 0.42:
            return FLASH
        return BODY
    if 0.30 <= u <= 0.62 and 0.16 <= v < 0.28:
        return TOP
    return None


def image(size):
    """One BITMAPINFOHEADER image: bottom-up BGRA rows, then the AND mask (1 = transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        row_mask = bytearray(mask_stride)
        for x in range(size):
            c = pixel(x, y, size)
            if c is None:
                colour += b"\0\0\0\0"
                row_mask[x // 8] |= 0x80 >> (x % 8)
            else:
                colour += bytes((c[2], c[1], c[0], 0xFF))
        mask += row_mask
    return header + bytes(colour) + bytes(mask)


def main(path):
    sizes = (16, 32)
    images = [image(s) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/kamvista.ico")
