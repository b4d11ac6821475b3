"""Writes the BMP files of the sample data tools.

Pictures are lists of rows, top row first, of (r, g, b) or (r, g, b, a) tuples. BMP rows
are stored bottom-up as B, G, R (and A). Uses only the standard library.
"""
import struct

PIXELS_PER_METRE = 2835  # 72 dots per inch


def _file_header(header_size, data_size):
    return struct.pack("<2sIHHI", b"BM", header_size + data_size, 0, 0, header_size)


def bmp24(pixels):
    """A 24-bit BMP with a 40-byte info header; rows padded to 4 bytes."""
    w = len(pixels[0])
    h = len(pixels)
    row_size = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)
    return _file_header(14 + 40, len(data)) + info + data


def bmp32(pixels):
    """A 32-bit BMP with a version 4 header whose bit fields name the alpha channel."""
    w = len(pixels[0])
    h = len(pixels)
    data = bytearray()
    for y in range(h - 1, -1, -1):
        for r, g, b, a in pixels[y]:
            data += bytes((b, g, r, a))
    info = struct.pack("<IiiHHIIiiII", 108, w, h, 1, 32, 3, len(data), PIXELS_PER_METRE, PIXELS_PER_METRE, 0, 0)
    masks = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    colour_space = struct.pack("<I", 0x73524742) + b"\0" * 36 + struct.pack("<III", 0, 0, 0)
    assert len(info + masks + colour_space) == 108
    return _file_header(14 + 108, len(data)) + info + masks + colour_space + data


def write_bmp(path, pixels):
    """Writes `pixels` to `path`: 24-bit for (r, g, b) pixels, 32-bit for (r, g, b, a)."""
    data = bmp32(pixels) if len(pixels[0][0]) == 4 else bmp24(pixels)
    with open(path, "wb") as f:
        f.write(data)
