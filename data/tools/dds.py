"""Writes the DDS files of the sample data tools.

Pictures are lists of rows, top row first, of (r, g, b, a) tuples. The file holds one
uncompressed 32-bit level with an alpha channel (A8R8G8B8); the loader makes the smaller
levels. Uses only the standard library.
"""
import struct

DDSD_CAPS, DDSD_HEIGHT, DDSD_WIDTH, DDSD_PITCH, DDSD_PIXELFORMAT = 0x1, 0x2, 0x4, 0x8, 0x1000
DDPF_ALPHAPIXELS, DDPF_RGB = 0x1, 0x40
DDSCAPS_TEXTURE = 0x1000


def dds32(pixels):
    w = len(pixels[0])
    h = len(pixels)
    pixel_format = struct.pack("<IIIIIIII", 32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32,
                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<IIIIIII", 124, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT,
                         h, w, w * 4, 0, 0)
    header += b"\0" * 44 + pixel_format + struct.pack("<IIIII", DDSCAPS_TEXTURE, 0, 0, 0, 0)
    assert len(header) == 124
    data = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    return b"DDS " + header + bytes(data)


def write_dds(path, pixels):
    with open(path, "wb") as f:
        f.write(dds32(pixels))
