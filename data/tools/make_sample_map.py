#!/usr/bin/env python3
"""Writes the sample scenario's first stage map (data/sample/stage1/stage.map).

Every object is a bare piece name, so the object definitions come from the names
themselves. The stage is laid out for the camera a world reset leaves: the eye at
(0, 0, -1) looking along +z, fog from 10 to 20. A floor piece's surface lies 1 above
its position (its definition offset), so floors at y = -2 give ground at y = -1.
"""
import os

import outfolder



def num(v):
    return "%0.04f" % v


def line(name, piece, pos, texture="", posture=(0.0, 0.0, 0.0), material=""):
    # The form the map editor writes, so a load and a save give the same text.
    return ("[Profile], \"%s\", \"%s\", " % (name, piece)
            + "[Position], %s, %s, %s, " % tuple(num(v) for v in pos)
            + "[Material], \"%s\", " % texture
            + "[FieldMaterial], \"%s\", FALSE, " % material
            + "[Movable], FALSE, FALSE, "
            + "[Posture], %s, %s, %s, " % tuple(num(v) for v in posture)
            + "[VisibleEx], FALSE, TRUE, FALSE, 1.0000, 1.0000, 1.0000, FALSE, "
            + "[VisibleRotate], 0.0000, 0.0000, 0.0000, "
            + "[Camera], FALSE, "
            + "[AreaDisposeArrange], TRUE, "
            + "[ReflectEx3], TRUE, TRUE, FALSE, FALSE, 1.0000, 1.0000, 1.0000, 1.0000, 0.0000, -1.0000, 0.0000, ")


def name_of(text):
    return text.split('"')[1]


def in_save_order(lines, order):
    """`lines` in the order the map editor's save writes their objects, `order` by name: the
    object tree's lower half before its upper half, each node's own objects after its halves'
    (the tree is cut where the objects' bounds fall, so a new or moved object can change the
    order; the owner-form test of the sample names the order the save gives)."""
    names = [name_of(text) for text in lines]
    assert sorted(names) == sorted(order), "the save order names other objects than the map"
    return sorted(lines, key=lambda text: order.index(name_of(text)))


# The objects of the map in the order the map editor saves them.
SAVE_ORDER = [
    "floor_0_0", "floor_1_0", "floor_2_0", "floor_3_0", "left_wall_0", "climb_block", "ledge_block",
    "crate", "lamp", "switch", "mirror", "right_wall_0", "rink", "camera_wall", "gem_pickup",
    "floor_0_1", "eave_corner_low", "left_wall_1", "ramp", "ice_slope", "floor_3_1", "eave_slope",
    "lift", "right_wall_1", "slant", "floor_2_1", "pool", "eave_corner_high", "back_wall_0",
    "floor_0_2", "mound", "left_wall_2", "platform_side", "platform", "save_marker", "corner_low",
    "back_wall_1", "goal_marker", "eave_hip", "back_wall_3", "gable", "eave_delta", "cascade",
    "floor_3_2", "half_flag", "right_wall_2", "corner_high", "floor_2_2", "beam", "back_wall_2",
    "door",
]


def write(folder, name, lines):
    """Writes `lines` to the file `name` in `folder` with CRLF line ends, as the editor saves."""
    with open(os.path.join(folder, name), "w", newline="\r\n") as f:
        for text in lines:
            f.write(text + "\n")


def main(root=outfolder.DATA):
    lines = []
    # The field material (the stage's fieldmaterial.txt) that each floor texture stands for.
    ground = {"grass.bmp": "grass", "floor.bmp": "stone"}
    # Ground: 4 x 4 flags from x -8 to 8 and z 0 to 12, surface at y = -1. Piece sizes read
    # width x height x depth.
    for ix, x in enumerate((-8.0, -4.0, 0.0, 4.0)):
        for iz, z in enumerate((0.0, 4.0, 8.0)):
            if x == -4.0 and z >= 4.0:
                continue  # the ramp and the platform
            texture = "grass.bmp" if (ix + iz) % 3 == 0 else "floor.bmp"
            lines.append(line("floor_%d_%d" % (ix, iz), "floor/4x4_%d%d" % (ix % 2 + 1, iz % 2 + 1),
                              (x, -2.0, z), texture, material=ground[texture]))
    # A ramp up to a low platform, with a wall under the platform's open side.
    lines.append(line("ramp", "slope/4x0.5x4_11", (-4.0, -1.0, 4.0), "floor.bmp", material="stone"))
    lines.append(line("platform", "floor/4x4_11", (-4.0, -1.5, 8.0), "floor.bmp", material="stone"))
    lines.append(line("platform_side", "wall/4x0.5_11", (0.0, -1.0, 8.0), "wall.bmp", (0.0, -90.0, 0.0)))
    # A mound in the back left corner.
    lines.append(line("mound", "mountain/4x1.5x4_11", (-8.0, -1.0, 8.0), "grass.bmp", material="grass"))
    # The pool (its definition is in obj_define.txt) and a slanted wall beside it.
    lines.append(line("pool", "pool", (0.0, -0.95, 4.0), "water.bmp"))
    lines.append(line("slant", "slant/4x2x4_11", (4.0, -1.0, 4.0), "wall.bmp"))
    # A rink and a mirror (definitions in obj_define.txt, pieces from modelz.txt) lying on
    # the near flags just above the ground, to either side of the middle of the view and
    # short of the ramp and the pool; the flags nearest the camera stay bare.
    lines.append(line("rink", "rink", (-3.7, -0.98, 2.0), "water.bmp"))
    lines.append(line("mirror", "mirror", (1.2, -0.98, 2.0), "splash.bmp"))
    # Cut corners and a half flag at the back right, a triangular wall and a ceiling beam.
    lines.append(line("corner_low", "corner_bottom/2x1x4_11", (0.0, -1.0, 8.0), "floor.bmp"))
    lines.append(line("corner_high", "corner_top/2x1x4_11", (2.0, -1.0, 8.0), "floor.bmp"))
    lines.append(line("half_flag", "floor_delta/4x4_11", (4.0, -0.98, 8.0), "grass.bmp", material="grass"))
    lines.append(line("gable", "wall_delta/4x2_rb_11", (4.0, -1.0, 11.0), "wall.bmp"))
    lines.append(line("beam", "roof/16x2_11", (-8.0, 2.5, 10.0), "wall.bmp"))
    # Walls: the back wall at z = 12 facing the camera, and the two sides facing inwards.
    for ix, x in enumerate((-8.0, -4.0, 0.0, 4.0)):
        lines.append(line("back_wall_%d" % ix, "wall/4x4_%d1" % (ix % 2 + 1), (x, -1.0, 12.0), "wall.bmp"))
    for iz, z in enumerate((0.0, 4.0, 8.0)):
        lines.append(line("left_wall_%d" % iz, "wall/4x4_%d1" % (iz % 2 + 1), (-8.0, -1.0, z), "wall.bmp",
                          (0.0, -90.0, 0.0)))
        lines.append(line("right_wall_%d" % iz, "wall/4x4_%d1" % (iz % 2 + 1), (8.0, -1.0, z + 4.0), "wall.bmp",
                          (0.0, 90.0, 0.0)))
    # A lamp post beside the path (its definition, with the glow its function lights, is in
    # obj_define.txt).
    lines.append(line("lamp", "lamp", (-1.0, -1.0, 3.0), "wall.bmp"))
    # A door standing on the platform that swings open on its left hinge when a living walks
    # up to it and shuts again, and a lift in the pool that rises and sinks on a timer (their
    # functions are in obj_define.txt too). The lift rests with its top half a unit above the
    # floor round the pool, just out of the water: too high to step onto, low enough for the
    # player's jump.
    lines.append(line("door", "door", (-1.4, -0.5, 9.0), "floor.bmp"))
    lines.append(line("lift", "lift", (1.8, -0.8, 5.2), "grass.bmp"))
    # The gem's pickup on the near flags (its definition is in obj_define.txt).
    lines.append(line("gem_pickup", "gem_pickup", (2.8, -0.8, 0.8), "grass.bmp"))
    # A block 1.2 high to hang from and climb onto at the front left, and a wall beside the
    # player's start for the follow camera to stay in front of (both defined in
    # obj_define.txt, solid all round), clear of the start, the rink and the lamp.
    lines.append(line("ledge_block", "ledge_block", (-6.0, -1.0, 0.5), "floor.bmp"))
    lines.append(line("camera_wall", "camera_wall", (-3.0, -1.0, 0.0), "wall.bmp"))
    # A block by the left wall whose face (x = -7) the player climbs and then pulls itself
    # over, a crate on the near flags to push or pull, an icy slope up to the mound, and a
    # switch post beside the lamp (its definition, whose switched function starts the
    # lamp's light, is in obj_define.txt).
    def climbable(text):
        return text.replace("[FieldMaterial], \"stone\", FALSE, ", "[FieldMaterial], \"stone\", TRUE, ")

    def movable(text):
        return text.replace("[Movable], FALSE, FALSE, ", "[Movable], TRUE, TRUE, ")

    lines.append(climbable(line("climb_block", "climb_block", (-8.0, -1.0, 0.5), "wall.bmp", material="stone")))
    lines.append(movable(line("crate", "crate", (-5.6, -1.0, 3.0), "floor.bmp", material="stone")))
    lines.append(line("ice_slope", "slope/4x0.5x4_11", (-8.0, -1.0, 4.0), "water.bmp", material="ice"))
    lines.append(line("switch", "switch", (-1.6, -1.0, 3.0), "wall.bmp"))
    # Eaves high on either side of the room, clear of the view's middle and out of reach
    # above the slant, the ice slope and the mound: the roof forms of the slope, the mound,
    # both corners and the flat triangle (this one just under the ceiling beam), each solid
    # from below as its piece is drawn.
    lines.append(line("eave_slope", "roof_slope/2x1x2_11", (4.0, 2.0, 6.0), "wall.bmp"))
    lines.append(line("eave_hip", "roof_mountain/2x1x2_11", (4.0, 2.0, 8.0), "wall.bmp"))
    lines.append(line("eave_delta", "roof_delta/2x2_11", (4.0, 2.4, 10.0), "wall.bmp"))
    lines.append(line("eave_corner_low", "roof_corner_bottom/2x1x2_11", (-6.0, 2.0, 6.0), "wall.bmp"))
    lines.append(line("eave_corner_high", "roof_corner_top/2x1x2_11", (-6.0, 2.0, 8.0), "wall.bmp"))
    # A stream running down from the back wall in the far right corner (a sloped water piece,
    # defined in obj_define.txt), and the goal beside it: a glowing pad whose texture is
    # animated (texture.txt); the stage's mission "goal" watches the spot.
    lines.append(line("cascade", "cascade", (6.0, -1.0, 10.0), "water.bmp"))
    lines.append(line("goal_marker", "spot_marker", (5.5, -0.97, 9.0), "spot_glow"))
    # The same pad on the platform's far corner marks the save point (the mission
    # "save_point" watches it).
    lines.append(line("save_marker", "spot_marker", (-3.625, -0.47, 10.625), "spot_glow"))
    folder = os.path.join(root, "sample", "stage1")
    os.makedirs(folder, exist_ok=True)
    write(folder, "stage.map", in_save_order(lines, SAVE_ORDER))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
