#!/usr/bin/env python3
"""Draws the sample splash picture (data/__common/texture/splash.bmp).

A 24-bit BMP of 256 x 256: a dusk gradient, a ground line and the word TARVIN in
blocky letters. Uses only the standard library so anyone can re-make it.
"""
import os

from bmp import write_bmp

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


def main():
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
    for i, ch in enumerate(text):
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, cell in enumerate(row):
                if cell != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = x0 + (i * 6 + gx) * scale + dx
                        y = y0 + gy * scale + dy
                        pixels[y][x] = (250, 246, 230)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "__common", "texture", "splash.bmp")
    write_bmp(out, pixels)


if __name__ == "__main__":
    main()
