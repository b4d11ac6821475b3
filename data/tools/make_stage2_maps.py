#!/usr/bin/env python3
"""Writes the second sample stage's two maps (data/sample/stage2/stage.map and
data/sample/stage2/stage_swap.map).

The stage is laid out for the camera a world reset leaves, as the first stage is: the eye
at (0, 0, -1) looking along +z, ground at y = -1. The first map holds a door and a store
room (a rug whose volume spans the room above it, with shelves and a box on it);
the stage's missions open the door, throw a crate, hide the store room's contents and
then swap the room for the second map, a hall with two pillars.
"""
import os

import outfolder
from make_sample_map import in_save_order, line, write



# The field material (the stage's fieldmaterial.txt) that each floor texture stands for.
FLOOR_MATERIALS = {"grass.bmp": "grass", "floor.bmp": "tile"}


def ground():
    lines = []
    for ix, x in enumerate((-8.0, -4.0, 0.0, 4.0)):
        for iz, z in enumerate((0.0, 4.0, 8.0)):
            texture = "grass.bmp" if (ix + iz) % 2 == 0 else "floor.bmp"
            lines.append(line("floor_%d_%d" % (ix, iz), "floor/4x4_%d%d" % (ix % 2 + 1, iz % 2 + 1),
                              (x, -2.0, z), texture, material=FLOOR_MATERIALS[texture]))
    for ix, x in enumerate((-8.0, -4.0, 0.0, 4.0)):
        lines.append(line("back_wall_%d" % ix, "wall/4x4_%d1" % (ix % 2 + 1), (x, -1.0, 12.0), "wall.bmp"))
    return lines


def first_room():
    lines = ground()
    # The door the first mission opens (its "Open" function is in obj_define.txt).
    lines.append(line("door", "door", (-2.6, -1.0, 7.0), "floor.bmp"))
    # The store room: the rug's volume spans x 0.5..3.5, y -0.95..0.95, z 5.5..8.5,
    # clear of the floor below it, so hiding its area hides only what stands inside.
    lines.append(line("storeroom", "storeroom", (0.5, -0.95, 5.5), "floor.bmp"))
    lines.append(line("shelf_1", "shelf", (0.8, -0.95, 7.8), "wall.bmp"))
    lines.append(line("shelf_2", "shelf", (2.4, -0.95, 7.8), "wall.bmp"))
    lines.append(line("box_1", "box", (1.6, -0.95, 6.0), "splash.bmp"))
    return lines


def swapped_room():
    lines = ground()
    # The hall that replaces the room: two pillars where the store room stood.
    lines.append(line("pillar_1", "pillar", (0.6, -0.95, 7.0), "splash.bmp"))
    lines.append(line("pillar_2", "pillar", (3.0, -0.95, 7.0), "splash.bmp"))
    return lines


# The objects of each map in the order the map editor saves them.
FIRST_ROOM_SAVE_ORDER = [
    "floor_0_0", "floor_0_2", "floor_0_1", "floor_1_0", "floor_1_2", "floor_1_1", "floor_2_0",
    "floor_2_2", "floor_2_1", "floor_3_0", "floor_3_2", "floor_3_1", "door", "box_1", "shelf_1",
    "shelf_2", "back_wall_0", "back_wall_1", "back_wall_2", "back_wall_3", "storeroom",
]
SWAPPED_ROOM_SAVE_ORDER = [
    "floor_0_0", "floor_1_0", "floor_2_0", "floor_3_0", "floor_0_1", "floor_1_1", "floor_2_1",
    "floor_3_1", "pillar_1", "pillar_2", "floor_0_2", "floor_1_2", "floor_2_2", "floor_3_2",
    "back_wall_0", "back_wall_1", "back_wall_2", "back_wall_3",
]


def main(root=outfolder.DATA):
    folder = os.path.join(root, "sample", "stage2")
    os.makedirs(folder, exist_ok=True)
    write(folder, "stage.map", in_save_order(first_room(), FIRST_ROOM_SAVE_ORDER))
    write(folder, "stage_swap.map", in_save_order(swapped_room(), SWAPPED_ROOM_SAVE_ORDER))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
