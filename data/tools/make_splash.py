#!/usr/bin/env python3
"""Draws the sample splash picture (data/__common/texture/splash.bmp).

A 24-bit BMP of 256 x 256: a dusk gradient, a ground line and the word TARVIN in
blocky letters. Uses only the standard library so anyone can re-make it.
"""
import os

import outfolder
from bmp import write_bmp
from make_image_font import add_glyph_ink

W, H = 256, 256

# 5 x 7 block letters for the title.
GLYPHS = {
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "I": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def main(root=outfolder.DATA):
    pixels = [[(0, 0, 0)] * W for _ in range(H)]
    # Sky: deep blue at the top to warm orange at the horizon (row 180).
    for y in range(H):
        if y < 180:
            t = y / 179.0
            pixels[y] = [(lerp(20, 240, t), lerp(24, 140, t), lerp(70, 60, t))] * W
        else:
            t = (y - 180) / 75.0
            pixels[y] = [(lerp(40, 10, t), lerp(36, 12, t), lerp(30, 16, t))] * W
    # The title, scaled 6x, centred above the horizon.
    text = "TARVIN"
    scale = 6
    width = len(text) * 6 * scale - scale
    x0 = (W - width) // 2
    y0 = 70
    ink = set()
    for i, ch in enumerate(text):
        add_glyph_ink(ink, GLYPHS[ch], x0 + i * 6 * scale, y0, scale)
    for x, y in ink:
        pixels[y][x] = (250, 246, 230)
    out = os.path.join(root, "__common", "texture")
    os.makedirs(out, exist_ok=True)
    write_bmp(os.path.join(out, "splash.bmp"), pixels)


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
