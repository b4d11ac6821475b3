#!/usr/bin/env python3
"""Makes the in-game menus' pictures and sounds in data/__common.

Textures (data/__common/texture/), 24-bit BMPs of 128 x 128 stretched over the whole screen
behind the rings, each a field of one colour with a faint pattern of its own so that a
screenshot tells them apart (the field colour is what a pixel away from the rings shows):
  menu_game.bmp    the game menu, and the load and save menus: blue (48, 72, 140), faint
                   diagonal lines
  menu_input.bmp   the input menu: green (40, 110, 70), faint dots
  menu_screen.bmp  the screen menu: purple (100, 60, 130), faint squares
  menu_sound.bmp   the sound menu: amber (140, 80, 40), faint waves
and
  arrow.dds        the marks at the top and the bottom of the screen that show further
                   rings: a white chevron pointing up on a clear ground, 64 x 64 with alpha
                   (the bottom one is drawn upside down)
  menu_items.bmp   the colours of the menu's item models: 16 upright stripes of 4 pixels,
                   one colour each (PALETTE); a model's faces take their colour by pointing
                   their texture coordinates at a stripe's middle (palette_uv)

Sounds (data/__common/sound/, 16-bit mono 22050 Hz like the other sample sounds):
  menu_rotate.wav  a ring turning one item: a short rising tick
  test.wav         the sound-effect volume's test beep

Deterministic and uses only the standard library."""

import math
import os

import bmp
import dds
import make_sounds
import outfolder


WALLPAPER_SIZE = 128

# Field colour and pattern of each wallpaper.
WALLPAPERS = {
    "menu_game.bmp": ((48, 72, 140), "lines"),
    "menu_input.bmp": ((40, 110, 70), "dots"),
    "menu_screen.bmp": ((100, 60, 130), "squares"),
    "menu_sound.bmp": ((140, 80, 40), "waves"),
}

# The item models' colours, in the order of the stripes of menu_items.bmp.
PALETTE = [
    ("white", (235, 235, 235)),
    ("grey", (120, 120, 128)),
    ("dark", (45, 45, 55)),
    ("red", (215, 50, 45)),
    ("orange", (240, 140, 30)),
    ("yellow", (250, 215, 50)),
    ("green", (60, 180, 80)),
    ("emerald", (30, 200, 150)),
    ("cyan", (70, 200, 235)),
    ("blue", (50, 90, 220)),
    ("purple", (150, 70, 200)),
    ("pink", (240, 120, 180)),
    ("brown", (140, 90, 50)),
    ("cream", (240, 225, 180)),
    ("black", (15, 15, 18)),
    ("silver", (190, 200, 215)),
]
ITEMS_SIZE = 64
STRIPE = ITEMS_SIZE // len(PALETTE)


def clamp(v):
    return max(0, min(255, int(round(v))))


def palette_uv(name):
    """The texture coordinates of the middle of a colour's stripe in menu_items.bmp."""
    index = [n for n, _ in PALETTE].index(name)
    return ((index + 0.5) / len(PALETTE), 0.5)


def menu_items():
    row = []
    for _, colour in PALETTE:
        row += [colour] * STRIPE
    return [list(row) for _ in range(ITEMS_SIZE)]


def pattern(kind, x, y):
    """How much lighter (up to 1) the pattern makes the pixel at (x, y)."""
    size = WALLPAPER_SIZE
    if kind == "lines":
        d = (x + y) % 16
        return max(0.0, 1.0 - abs(d - 8) / 1.5)
    if kind == "dots":
        dx = x % 16 - 7.5
        dy = y % 16 - 7.5
        return max(0.0, 1.0 - math.hypot(dx, dy) / 3.0)
    if kind == "squares":
        return 1.0 if (x % 32) in (0, 1) or (y % 32) in (0, 1) else 0.0
    if kind == "waves":
        centre = 8 + 4 * math.sin(2 * math.pi * x / size * 2)
        return max(0.0, 1.0 - abs((y % 16) - centre) / 1.5)
    raise ValueError(kind)


def wallpaper(colour, kind):
    # The pattern only lightens a little, so the field keeps its colour on screen.
    pixels = []
    for y in range(WALLPAPER_SIZE):
        row = []
        for x in range(WALLPAPER_SIZE):
            lift = 18 * pattern(kind, x, y)
            row.append(tuple(clamp(c + lift) for c in colour))
        pixels.append(row)
    return pixels


def arrow(size=64):
    # An upward chevron: two strokes meeting at the top middle, soft edged.
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            u = (x + 0.5) / size - 0.5
            v = (y + 0.5) / size
            # The stroke's middle runs down both ways from the apex at (0, 0.2); a pixel is
            # covered as far as it lies inside the stroke's half width of 0.11.
            centre = 0.2 + abs(u) * 1.1
            inside = (0.11 - abs(v - centre)) * size
            cover = max(0.0, min(1.0, inside)) if abs(u) <= 0.42 else 0.0
            row.append((255, 255, 255, clamp(cover * 255)))
        pixels.append(row)
    return pixels


def main(root=outfolder.DATA):
    textures = os.path.join(root, "__common", "texture")
    os.makedirs(textures, exist_ok=True)
    for name, (colour, kind) in WALLPAPERS.items():
        bmp.write_bmp(os.path.join(textures, name), wallpaper(colour, kind))
    dds.write_dds(os.path.join(textures, "arrow.dds"), arrow())
    bmp.write_bmp(os.path.join(textures, "menu_items.bmp"), menu_items())
    make_sounds.write(root, "menu_rotate.wav", make_sounds.sweep(700, 1100, 0.05, level=0.4))
    make_sounds.write(root, "test.wav", make_sounds.tone([(880, 1.0), (1760, 0.2)], 0.2, decay=12))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
