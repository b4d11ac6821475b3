#!/usr/bin/env python3
"""Makes the framed-message overlay's own files in data/__common.

Textures (data/__common/texture/):
  hitanykey.dds      the blinking prompt at the bottom right: a white arrow pointing down
  frame_message.dds  the message box cut into nine pieces at 0.4 and 0.6: a dark blue panel
                     with a light rim and rounded corners, all in the outer fifths
  message_record.bmp the backdrop of the message record view: a dark blue gradient
  mark_equip.dds     the mark beside the chosen radio button: a gold arrow pointing right
solid_black.bmp, the radio buttons' default wallpaper, is made by make_textures.py.

Sounds (data/__common/sound/, 16-bit mono 22050 Hz like the other sample sounds):
  hitanykey.wav      the key that ends a message
  menu_change.wav    a step between radio choices
input_apply.wav and input_cancel.wav are made by make_sounds.py.

Deterministic and uses only the standard library."""

import math
import os

import bmp
import dds
import make_sounds
import outfolder



def clamp(v):
    return max(0, min(255, int(round(v))))


def hit_any_key(size=64):
    # A down arrow: a shaft and a head, white with soft edges on a clear ground.
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size - 0.5
            v = (y + 0.5) / size
            inside = 0.0
            if 0.12 <= v <= 0.55:
                inside = max(0.0, min(1.0, (0.09 - abs(u)) * size))
            elif 0.5 <= v <= 0.9:
                half = (0.9 - v) * 0.85
                inside = max(0.0, min(1.0, (half - abs(u)) * size))
            row.append((255, 255, 255, clamp(inside * 255)))
        pixels.append(row)
    return pixels


def frame(size=64):
    # Rounded panel: rim and corners lie in the outer 0.4 of each side, so the pieces that
    # are stretched (0.4..0.6) are plain fill.
    radius = size * 0.3
    rim = 2.5
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            # Distance inside the rounded rectangle's edge.
            cx = min(max(px, radius), size - radius)
            cy = min(max(py, radius), size - radius)
            dist = radius - math.hypot(px - cx, py - cy)
            coverage = max(0.0, min(1.0, dist))
            if dist < rim:
                colour = (200, 210, 240)
            else:
                shade = 1.0 - 0.35 * (py / size)
                colour = (clamp(24 * shade), clamp(36 * shade), clamp(90 * shade))
            row.append(colour + (clamp(coverage * 255),))
        pixels.append(row)
    return pixels


def message_record(size=64):
    return [[(clamp(8 + 10 * y / size), clamp(12 + 14 * y / size), clamp(40 + 40 * y / size))
             for _ in range(size)] for y in range(size)]


def mark_equip(size=32):
    # A right-pointing triangle in gold.
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size
            v = (y + 0.5) / size - 0.5
            half = (0.9 - u) * 0.5
            inside = max(0.0, min(1.0, (half - abs(v)) * size)) if u >= 0.15 else 0.0
            row.append((255, 210, 60, clamp(inside * 255)))
        pixels.append(row)
    return pixels


def main(root=outfolder.DATA):
    textures = os.path.join(root, "__common", "texture")
    os.makedirs(textures, exist_ok=True)
    dds.write_dds(os.path.join(textures, "hitanykey.dds"), hit_any_key())
    dds.write_dds(os.path.join(textures, "frame_message.dds"), frame())
    bmp.write_bmp(os.path.join(textures, "message_record.bmp"), message_record())
    dds.write_dds(os.path.join(textures, "mark_equip.dds"), mark_equip())
    make_sounds.write(root, "hitanykey.wav", make_sounds.tone([(1047, 1.0), (2093, 0.25)], 0.12, decay=30))
    make_sounds.write(root, "menu_change.wav", make_sounds.tone([(1320, 1.0)], 0.06, decay=50))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
