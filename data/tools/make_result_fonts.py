#!/usr/bin/env python3
"""Draws the two glyph sheets of the result lines in the lower right corner of the HUD.

font_numeric.dds (128 x 128): a 4 x 4 grid of cells of 32 x 32 holding the characters "0"
to "?" in code order, left to right and then down, so that cell n holds chr(48 + n).
font_result.dds (256 x 256): a grid of 2 columns of 128 and 4 rows of 64 holding the label
of result kind k in column k div 4 and row k mod 4: KILLS, LEFT, TIME, SECRET, COMBO; the
last three cells stay empty.

Both are 32-bit DDS files, white glyphs with a black outline on a transparent background,
drawn with the 5 x 7 letters of make_image_font.py. Uses only the standard library so
anyone can re-make them.
"""
import os

import outfolder
from dds import write_dds
from make_image_font import GLYPHS, TRANSPARENT, add_glyph_ink, paint_outlined


LABELS = ["KILLS", "LEFT", "TIME", "SECRET", "COMBO", "", "", ""]


def blank(w, h):
    return [[TRANSPARENT] * w for _ in range(h)]


def draw_text(pixels, text, centre_x, centre_y, scale):
    """Draws `text` centred on (centre_x, centre_y), one design column between letters."""
    advance = 6 * scale
    width = advance * len(text) - scale
    left = centre_x - width // 2
    top = centre_y - 7 * scale // 2
    ink = set()
    for i, ch in enumerate(text):
        add_glyph_ink(ink, GLYPHS[ch][:7], left + i * advance, top, scale)
    paint_outlined(pixels, ink)


def numeric():
    pixels = blank(128, 128)
    for n in range(16):
        draw_text(pixels, chr(48 + n), (n % 4) * 32 + 16, (n // 4) * 32 + 16, 4)
    return pixels


def result():
    pixels = blank(256, 256)
    for kind, label in enumerate(LABELS):
        if label:
            draw_text(pixels, label, (kind // 4) * 128 + 64, (kind % 4) * 64 + 32, 3)
    return pixels


def main(root=outfolder.DATA):
    out = os.path.join(root, "__common", "texture")
    os.makedirs(out, exist_ok=True)
    write_dds(os.path.join(out, "font_numeric.dds"), numeric())
    write_dds(os.path.join(out, "font_result.dds"), result())


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
