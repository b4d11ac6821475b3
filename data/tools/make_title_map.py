#!/usr/bin/env python3
"""Writes the title stage's set: its map (data/sample/title/stage.map) and its object
definitions (data/sample/title/obj_define.txt).

The title shows no player: a camera glides over a small court while the game menu is open.
The court is laid out as the first stage is, ground at y = -1 (floor pieces at y = -2): a
paved aisle between two rows of pillars leads to a raised dais under a roof beam, with a
pond on one side, a grassy mound on the other and lanterns that glow at the dais's corners.
The pieces are bare family names (floor/, wall/, slope/, mountain/, roof/) and a few
definitions of the families the other stages define (boxes, a post of wall/ with a glow, a
pond of water_floor/), so the set needs nothing the sample does not ship.
"""
import os

import outfolder
from make_sample_map import in_save_order, line, num, write


def aisle_and_court():
    lines = []
    # Ground: 3 x 3 flags from x -6 to 6 and z 0 to 12; stone down the middle, grass to the
    # sides, and the dais's flag raised at the back.
    for ix, x in enumerate((-6.0, -2.0, 2.0)):
        for iz, z in enumerate((0.0, 4.0)):
            texture = "floor.bmp" if ix == 1 else "grass.bmp"
            lines.append(line("floor_%d_%d" % (ix, iz), "floor/4x4_%d%d" % (ix % 2 + 1, iz % 2 + 1),
                              (x, -2.0, z), texture))
    lines.append(line("ramp", "slope/4x0.5x4_11", (-2.0, -1.0, 8.0), "floor.bmp"))
    lines.append(line("dais", "floor/4x4_11", (-2.0, -1.5, 12.0), "floor.bmp"))
    lines.append(line("mound", "mountain/4x1.5x4_11", (-6.0, -1.0, 8.0), "grass.bmp"))
    lines.append(line("floor_2_2", "floor/4x4_12", (2.0, -2.0, 8.0), "grass.bmp"))
    # The pond beside the aisle (defined in obj_define.txt).
    lines.append(line("pond", "pond", (2.0, -0.95, 8.0), "water.bmp"))
    # Walls: behind the dais and to either side of it, facing the camera.
    for ix, x in enumerate((-6.0, -2.0, 2.0)):
        lines.append(line("back_wall_%d" % ix, "wall/4x4_%d1" % (ix % 2 + 1), (x, -1.0, 16.0), "wall.bmp"))
    # The roof beam over the dais.
    lines.append(line("beam", "roof/12x2_11", (-6.0, 2.5, 13.0), "wall.bmp"))
    # Pillars along the aisle, and a lantern at each front corner of the dais.
    for i, z in enumerate((1.5, 5.0)):
        lines.append(line("pillar_left_%d" % i, "pillar", (-2.6, -1.0, z), "wall.bmp"))
        lines.append(line("pillar_right_%d" % i, "pillar", (2.1, -1.0, z), "wall.bmp"))
    lines.append(line("lantern_left", "lantern", (-2.3, -0.5, 12.2), "wall.bmp"))
    lines.append(line("lantern_right", "lantern", (2.0, -0.5, 12.2), "wall.bmp"))
    return lines


# The objects of the map in the order the map editor saves them.
SAVE_ORDER = [
    "floor_0_0", "floor_2_0", "floor_1_0", "pillar_left_0", "pillar_right_0", "floor_0_1",
    "floor_2_1", "floor_1_1", "pillar_left_1", "pillar_right_1", "mound", "back_wall_0",
    "lantern_left", "ramp", "back_wall_1", "dais", "floor_2_2", "pond", "back_wall_2",
    "lantern_right", "beam",
]


def flags(values):
    return "".join("%s, " % ("TRUE" if v else "FALSE") for v in values)


def numbers(values):
    return "".join("%s, " % num(v) for v in values)


def define(name, model, scale, texture, solid, size=None, functions=()):
    """A definition in the form the definition registry saves it: a Box volume, solid on
    every side or not at all, its size the model's scale unless given; each function a name
    (a bracketed trigger) followed by its commands and their arguments, quoted."""
    size = scale if size is None else size
    text = ("[Profile], \"%s\", \"\", " % name
            + "[Model], \"%s\", " % model + numbers((0.0, 0.0, 0.0) + scale)
            + "[Material], \"%s\", " % texture
            + "[FieldMaterial], \"\", "
            + "[CollisionType], \"Box\", "
            + "[CollisionEnable], " + flags([solid] * 7 + [False, False])
            + "[CollisionSize], " + numbers((0.0, 0.0, 0.0) + size)
            + "[FunctionArea], " + numbers((0.0,) * 6)
            + "[AreaType], FALSE, ")
    for trigger, commands in functions:
        text += "[Function], %s, " % trigger + "".join("\"%s\", " % word for word in commands)
    return text


def defines():
    glow = ("[TimePassedFunction]",
            ("[Backlight]", "1.2000", "1.0000", "0.7000", "0.3000",
             "[BacklightBlink]", "0.2000", "3.0000", "20.0000"))
    return [
        define("pillar", "_a_box:", (0.5, 2.4, 0.5), "wall.bmp", True),
        define("lantern", "wall/0.3x1.5_11:", (0.3, 1.5, 1.0), "wall.bmp", False,
               size=(0.3, 1.5, 0.3), functions=[glow]),
        define("pond", "water_floor/4_4_0.15_0.5_0_0.2:", (4.0, 0.4, 4.0), "water.bmp", False),
    ]


def main(root=outfolder.DATA):
    folder = os.path.join(root, "sample", "title")
    os.makedirs(folder, exist_ok=True)
    write(folder, "stage.map", in_save_order(aisle_and_court(), SAVE_ORDER))
    write(folder, "obj_define.txt", defines())


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
