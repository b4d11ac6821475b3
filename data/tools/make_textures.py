#!/usr/bin/env python3
"""Draws the sample stage's textures.

Writes 24-bit BMPs of 64 x 64 into data/__common/texture/: solid_white.bmp (the default
texture of objects and the backdrop), and the tiles the sample map uses: floor.bmp
(stone flags), wall.bmp (bricks), grass.bmp (a noisy green) and water.bmp (blue
ripples). Uses only the standard library so anyone can re-make them.
"""
import math
import os
import random

import bmp

SIZE = 64
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "__common", "texture")


def write_bmp(name, pixels):
    bmp.write_bmp(os.path.join(OUT, name), pixels)


def clamp(v):
    return max(0, min(255, int(v)))


def solid_white():
    return [[(255, 255, 255)] * SIZE for _ in range(SIZE)]


def floor(rng):
    # Four stone flags with dark joints, each a slightly different grey-brown.
    shades = [(150, 140, 120), (135, 128, 112), (142, 136, 118), (128, 120, 104)]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if x % 32 in (0, 31) or y % 32 in (0, 31):
                row.append((60, 56, 50))
                continue
            base = shades[(x // 32) + 2 * (y // 32)]
            n = rng.randint(-10, 10)
            row.append(tuple(clamp(c + n) for c in base))
        pixels.append(row)
    return pixels


def wall(rng):
    # Bricks of 16 x 8 with every other course shifted by half a brick.
    pixels = []
    for y in range(SIZE):
        row = []
        course = y // 8
        for x in range(SIZE):
            bx = (x + (8 if course % 2 else 0)) % 16
            if y % 8 == 7 or bx == 15:
                row.append((190, 185, 175))
                continue
            n = rng.randint(-14, 14)
            tone = 12 * ((course * 7 + (x + (8 if course % 2 else 0)) // 16 * 3) % 3)
            row.append((clamp(160 + tone + n), clamp(70 + tone // 2 + n), clamp(50 + n)))
        pixels.append(row)
    return pixels


def grass(rng):
    return [[(clamp(60 + rng.randint(-15, 15)), clamp(130 + rng.randint(-25, 25)), clamp(50 + rng.randint(-12, 12)))
             for _ in range(SIZE)] for _ in range(SIZE)]


def water():
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Ripples that tile: whole periods across the 64 texels.
            s = math.sin(2 * math.pi * (x / 32.0 + y / 64.0)) + math.sin(2 * math.pi * (y / 16.0 - x / 64.0))
            row.append((clamp(30 + 12 * s), clamp(90 + 20 * s), clamp(170 + 30 * s)))
        pixels.append(row)
    return pixels


def main():
    rng = random.Random(7)
    os.makedirs(OUT, exist_ok=True)
    write_bmp("solid_white.bmp", solid_white())
    write_bmp("floor.bmp", floor(rng))
    write_bmp("wall.bmp", wall(rng))
    write_bmp("grass.bmp", grass(rng))
    write_bmp("water.bmp", water())


if __name__ == "__main__":
    main()
