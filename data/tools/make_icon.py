#!/usr/bin/env python3
"""Draws the sample scenario's window icon (data/sample/sample.ico), the fourth field of
scenario.txt's "__scenario" line.

One 32 x 32 image of 32 bits: a cut gem, light from the top left, on a clear ground. The
alpha channel carries the outline, and the AND mask below the image repeats it for readers
that look only at the mask. Deterministic and uses only the standard library.
"""
import os
import struct

import outfolder

SIDE = 32


def gem_pixel(x, y):
    """(r, g, b, a) of the pixel whose top left corner is (x, y)."""
    cx = cy = SIDE / 2.0
    px, py = x + 0.5 - cx, y + 0.5 - cy
    # A diamond flattened at the top: the crown above y = -6, the pavilion below.
    if py < -11 or py > 13:
        return (0, 0, 0, 0)
    half = 7 + (py + 11) * 1.2 if py < -6 else (13 - py) * (13.0 / 19.0)
    if abs(px) > half:
        return (0, 0, 0, 0)
    # Facets: the table, the crown's sides and the pavilion's halves.
    if py < -6:
        shade = 1.0 if abs(px) < half - 3 else 0.8
    else:
        shade = 0.9 if px < 0 else 0.6
    # A highlight near the top left of the table.
    if -8 <= px <= -4 and -10 <= py <= -8:
        return (240, 255, 250, 255)
    return (int(40 * shade), int(200 * shade), int(170 * shade), 255)


def ico(pixels):
    """An ICO file of one 32-bit image with its AND mask."""
    rows = bytearray()
    for y in range(SIDE - 1, -1, -1):
        for r, g, b, a in pixels[y]:
            rows += bytes((b, g, r, a))
    mask_stride = ((SIDE + 31) // 32) * 4
    mask = bytearray()
    for y in range(SIDE - 1, -1, -1):
        row = bytearray(mask_stride)
        for x in range(SIDE):
            if pixels[y][x][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image = info + rows + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIDE, SIDE, 0, 0, 1, 32, len(image), 6 + 16)
    return header + entry + image


def main(root=outfolder.DATA):
    pixels = [[gem_pixel(x, y) for x in range(SIDE)] for y in range(SIDE)]
    folder = os.path.join(root, "sample")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "sample.ico"), "wb") as f:
        f.write(ico(pixels))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
