#!/usr/bin/env python3
"""Makes the picture of the sample stage's opening scene in data/__common/texture.

  guide.dds  the guide's portrait beside the message box: a round face with dark hair,
             two eyes and a smile on a clear ground, 128 x 128 with alpha

Deterministic and uses only the standard library."""

import math
import os

import dds
import outfolder



def clamp(v):
    return max(0, min(255, int(round(v))))


def cover(distance):
    # Coverage of a pixel whose centre lies `distance` pixels inside an edge.
    return max(0.0, min(1.0, distance + 0.5))


def guide(size=128):
    pixels = []
    cx, cy = size * 0.5, size * 0.55
    face_r = size * 0.36
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d_face = face_r - math.hypot(px - cx, py - cy)
            # Hair: a larger disc above the face's middle, cut off below the brow.
            d_hair = min(face_r * 1.12 - math.hypot(px - cx, py - (cy - size * 0.06)),
                         (cy - size * 0.12) - py + size * 0.02)
            colour = (0, 0, 0)
            alpha = 0.0
            if d_hair > -1.0:
                colour = (70, 40, 30)
                alpha = cover(d_hair)
            if d_face > -1.0 and py > cy - size * 0.14:
                skin = (250, 214, 180)
                a = cover(d_face)
                colour = tuple(c * a + h * (1 - a) for c, h in zip(skin, colour)) if alpha else skin
                alpha = max(alpha, a)
            # Eyes and a smile.
            for ex in (-0.13, 0.13):
                d_eye = size * 0.035 - math.hypot(px - (cx + ex * size), py - (cy + size * 0.02))
                if d_eye > -1.0:
                    a = cover(d_eye)
                    colour = tuple(c * (1 - a) + 30 * a for c in colour)
            r = math.hypot(px - cx, py - (cy + size * 0.06))
            if py > cy + size * 0.12 and abs(r - size * 0.14) < 2.0:
                a = cover(2.0 - abs(r - size * 0.14) - 0.5)
                colour = tuple(c * (1 - a) + m * a for c, m in zip(colour, (180, 60, 60)))
            row.append(tuple(clamp(c) for c in colour) + (clamp(alpha * 255),))
        pixels.append(row)
    return pixels


def main(root=outfolder.DATA):
    textures = os.path.join(root, "__common", "texture")
    os.makedirs(textures, exist_ok=True)
    dds.write_dds(os.path.join(textures, "guide.dds"), guide())


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
