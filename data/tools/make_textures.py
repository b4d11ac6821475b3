#!/usr/bin/env python3
"""Draws the sample stage's textures.

Writes 24-bit BMPs of 64 x 64 into data/__common/texture/: solid_white.bmp (the default
texture of objects and the backdrop), solid_black.bmp (the console's backdrop and the
selection bars), and the tiles the sample map uses: floor.bmp (stone flags), wall.bmp
(bricks), grass.bmp (a noisy green) and water.bmp (blue ripples). Also two 32-bit DDS
files of 64 x 64 with an alpha channel: water.dds (the tint laid over the picture while the
camera is under water) and flash003.dds (the glow of lit objects), and one such DDS for each
picture the visual effects use: spark.dds (a four-rayed star), smoke.dds (a grey puff),
splash.dds (a spray of drops), light.dds (the glow again, for the attack spheres), dust.dds (a brown puff) and ripple.dds (a thin ring). And the frames of the editor widgets,
cut into nine pieces at 0.4 and 0.6 like every frame: button_normal.dds (a grey panel with a
raised rim), button_standby.dds (a lighter, bluish panel with a bright rim, while the pointer
is over it) and button_pushed.dds (a dark panel with a sunken rim); frame_simple.dds, the
backdrop of the caret and view panels' pads and the bar that names the view: a thin light
line round a dark, half-transparent middle. And an animated texture: the four frames
spot_glow0.bmp to spot_glow3.bmp (a golden pad whose bright ring widens from the middle to
the rim: the pads of the stage's save point and goal) and texture.txt, the table of animated textures, which names them as "spot_glow".
Uses only the standard library so anyone can re-make them.
"""
import math
import os
import random

import bmp
import dds
import outfolder

SIZE = 64


def write_bmp(out, name, pixels):
    bmp.write_bmp(os.path.join(out, name), pixels)


def clamp(v):
    return max(0, min(255, int(v)))


def write_dds(out, name, pixels):
    dds.write_dds(os.path.join(out, name), pixels)


def solid(rgb):
    return [[rgb] * SIZE for _ in range(SIZE)]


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


def underwater():
    # The ripples of water.bmp, see-through, so the scene stays visible under the tint.
    return [[(r, g, b, 96) for r, g, b in row] for row in water()]


def flash():
    # A soft round glow: white in the middle, warm towards its edge, transparent outside.
    pixels = []
    centre = (SIZE - 1) / 2.0
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - centre, y - centre) / (SIZE / 2.0)
            t = max(0.0, 1.0 - d)
            row.append((255, clamp(200 + 55 * t), clamp(120 + 135 * t), clamp(255 * t * t)))
        pixels.append(row)
    return pixels


def radial(x, y):
    # Distance from the texture's centre, 1.0 at the middle of an edge.
    centre = (SIZE - 1) / 2.0
    return math.hypot(x - centre, y - centre) / (SIZE / 2.0), x - centre, y - centre


def spark():
    # A hot white core with four thin rays along the axes, yellow towards their ends.
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d, dx, dy = radial(x, y)
            core = max(0.0, 1.0 - d / 0.35) ** 2
            ray = max(0.0, 1.0 - d) * max(math.exp(-(dx * dx) / 2.0), math.exp(-(dy * dy) / 2.0))
            a = min(1.0, core + ray)
            row.append((255, clamp(180 + 75 * a), clamp(60 + 195 * core), clamp(255 * a)))
        pixels.append(row)
    return pixels


def puff(rng, rgb, density):
    # A soft cloud: a round falloff broken up by noise, so that it does not look like a disc.
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d, _, _ = radial(x, y)
            t = max(0.0, 1.0 - d)
            n = 0.75 + 0.25 * math.sin(x * 0.4 + rng.random()) * math.cos(y * 0.35 + rng.random())
            a = density * t ** 1.2 * n
            shade = rng.randint(-8, 8)
            row.append(tuple(clamp(c + shade) for c in rgb) + (clamp(255 * a),))
        pixels.append(row)
    return pixels


def splash(rng):
    # Drops scattered round a faint centre, bluish white.
    drops = [(rng.uniform(8, 56), rng.uniform(8, 56), rng.uniform(2.0, 4.5)) for _ in range(14)]
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d, _, _ = radial(x, y)
            a = 0.3 * max(0.0, 1.0 - d / 0.5)
            for cx, cy, r in drops:
                a = max(a, max(0.0, 1.0 - math.hypot(x - cx, y - cy) / r))
            row.append((200, 225, 255, clamp(255 * a)))
        pixels.append(row)
    return pixels


def ripple():
    # A thin ring near the edge, soft on both sides, for a ring that widens on the water.
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d, _, _ = radial(x, y)
            a = max(0.0, 1.0 - abs(d - 0.8) / 0.12)
            row.append((220, 235, 255, clamp(255 * a)))
        pixels.append(row)
    return pixels


def button(panel, light, dark, rim=6):
    # A bevelled rim: the top and left edges in `light`, the bottom and right in `dark`; a
    # panel of one flat colour inside, so that the stretched middle pieces show it evenly.
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            inner = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            if inner >= rim:
                colour = panel
            elif x + y < SIZE - 1 and (x < rim or y < rim) and min(x, y) <= min(SIZE - 1 - x, SIZE - 1 - y):
                colour = light
            else:
                colour = dark
            row.append(colour + (255,))
        pixels.append(row)
    return pixels


def frame_simple(line=(210, 215, 225), middle=(24, 28, 36), width=3):
    # A flat frame: the outer `width` pixels opaque in `line`, the rest `middle` at about 40 %
    # alpha, so the world shows through the pads while their edge stays clear.
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            inner = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            row.append(line + (255,) if inner < width else middle + (100,))
        pixels.append(row)
    return pixels


SPOT_FRAMES = 4
SPOT_FRAME_TIME = 0.2


def spot_glow(frame):
    # A golden pad with a dark rim; a bright ring sits at a radius that grows with the frame,
    # so the frames played in turn send a pulse from the middle outwards.
    ring = (frame + 0.5) / SPOT_FRAMES
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = min(1.0, radial(x, y)[0] / math.sqrt(2.0))
            glow = max(0.0, 1.0 - abs(d - ring) * 6.0)
            rim = 0.55 if x in (0, 1, SIZE - 2, SIZE - 1) or y in (0, 1, SIZE - 2, SIZE - 1) else 1.0
            row.append((clamp((170 + 85 * glow) * rim), clamp((120 + 120 * glow) * rim), clamp((30 + 150 * glow) * rim)))
        pixels.append(row)
    return pixels


def write_animated_textures(out):
    # The table of animated textures: "name, frame file, frame time" a line, CR LF ends.
    lines = []
    for frame in range(SPOT_FRAMES):
        name = "spot_glow%d.bmp" % frame
        write_bmp(out, name, spot_glow(frame))
        lines.append("spot_glow, %s, %0.04f" % (name, SPOT_FRAME_TIME))
    with open(os.path.join(out, "texture.txt"), "wb") as f:
        f.write("".join(text + "\r\n" for text in lines).encode("cp932"))


def main(root=outfolder.DATA):
    out = os.path.join(root, "__common", "texture")
    rng = random.Random(7)
    os.makedirs(out, exist_ok=True)
    write_bmp(out, "solid_white.bmp", solid((255, 255, 255)))
    write_bmp(out, "solid_black.bmp", solid((0, 0, 0)))
    write_bmp(out, "floor.bmp", floor(rng))
    write_bmp(out, "wall.bmp", wall(rng))
    write_bmp(out, "grass.bmp", grass(rng))
    write_bmp(out, "water.bmp", water())
    write_dds(out, "water.dds", underwater())
    write_dds(out, "flash003.dds", flash())
    effects = random.Random(11)
    write_dds(out, "spark.dds", spark())
    write_dds(out, "smoke.dds", puff(effects, (150, 150, 150), 0.8))
    write_dds(out, "splash.dds", splash(effects))
    write_dds(out, "dust.dds", puff(effects, (160, 130, 90), 0.7))
    write_dds(out, "ripple.dds", ripple())
    write_dds(out, "light.dds", flash())   # the attack spheres of the debug view
    write_dds(out, "button_normal.dds", button((96, 96, 104), (200, 200, 210), (40, 40, 48)))
    write_dds(out, "button_standby.dds", button((150, 170, 210), (250, 250, 255), (70, 80, 110)))
    write_dds(out, "button_pushed.dds", button((40, 44, 56), (20, 20, 26), (150, 150, 160)))
    write_dds(out, "frame_simple.dds", frame_simple())
    write_animated_textures(out)


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
