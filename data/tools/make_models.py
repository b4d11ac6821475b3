#!/usr/bin/env python3
"""Writes the sample's models as X text files and the sample's modelz.txt.

Helper models the program draws by name, one file each in data/__common/model/, every one a
single mesh at the file's top level so that its piece is named after the model with a colon
("_a_panel:", "collision_box:", ...):
- "_a_panel": a unit quad centred on the origin in the x-y plane, facing -z (billboards);
- "_a_floor": a unit quad centred on the origin in the x-z plane, facing +y (ripples);
- "_a_box" and "collision_box": the unit cube from (0, 0, 0) to (1, 1, 1);
- the debug shapes of the collision volumes, each its volume's solid inside the unit cube,
  so that the volume's scaling and translation of the cube fit it.

A small skinned character, data/sample/model/walker.x: seven boxes on a skeleton (hips,
torso, head, two arms, two legs with feet) with an "idle" and a "walk" motion.

data/sample/modelz.txt lists all of them, and a rink and a mirror piece. A scenario's
modelz.txt must list the helpers: the program reads only the first modelz.txt it finds.

Every number here is our own. Uses only the standard library.
"""
import itertools
import math
import os
from fractions import Fraction

import xfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMMON_MODELS = os.path.join(HERE, "..", "__common", "model")
SAMPLE = os.path.join(HERE, "..", "sample")

# The solids of the collision volumes inside the unit cube, as half-spaces n . p <= d in
# addition to the cube's own six; they follow the shapes of the collision classes.
CUBE = [((-1, 0, 0), 0), ((1, 0, 0), 1), ((0, -1, 0), 0), ((0, 1, 0), 1), ((0, 0, -1), 0), ((0, 0, 1), 1)]
SOLIDS = {
    "collision_box": [],
    # A ramp rising from the fore bottom edge to the back top edge: y <= z.
    "collision_slope": [((0, 1, -1), 0)],
    # The ramp upside down: y >= 1 - z.
    "collision_roofslope": [((0, -1, -1), -1)],
    # The outer corner, apex over the left back corner: y <= z - x.
    "collision_cornerB": [((1, 1, -1), 0)],
    # The cube with its fore right upper corner cut away: y <= 1 + z - x.
    "collision_cornerT": [((1, 1, -1), 1)],
    # A vertical triangular pillar: z >= x.
    "collision_triangulpil": [((1, 0, -1), 0)],
    # The cut cube upside down: y >= x - z.
    "collision_roofcornerB": [((1, -1, -1), 0)],
    # The outer corner upside down: y >= 1 + x - z.
    "collision_roofcornerT": [((1, -1, -1), -1)],
    # A hipped roof's corner: y <= z and y <= 1 - x, the ridge from (1, 0, 0) to (0, 1, 1).
    "collision_mountain": [((0, 1, -1), 0), ((1, 1, 0), 1)],
    # The mountain upside down: y >= 1 - z and y >= x.
    "collision_roofmountain": [((0, -1, -1), -1), ((1, -1, 0), 0)],
}


def solve3(planes):
    """The point where three planes meet, or None when they do not meet in one point."""
    (a, da), (b, db), (c, dc) = planes
    m = [list(a), list(b), list(c)]
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
           - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
           + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    if det == 0:
        return None
    point = []
    for col in range(3):
        mm = [row[:] for row in m]
        for r, d in enumerate((da, db, dc)):
            mm[r][col] = d
        num = (mm[0][0] * (mm[1][1] * mm[2][2] - mm[1][2] * mm[2][1])
               - mm[0][1] * (mm[1][0] * mm[2][2] - mm[1][2] * mm[2][0])
               + mm[0][2] * (mm[1][0] * mm[2][1] - mm[1][1] * mm[2][0]))
        point.append(Fraction(num, det))
    return tuple(point)


def convex_polygons(extra):
    """The faces of the convex solid cut from the unit cube by `extra`, each facing out."""
    planes = CUBE + extra
    inside = lambda p: all(sum(n[i] * p[i] for i in range(3)) <= d for n, d in planes)
    corners = set()
    for triple in itertools.combinations(planes, 3):
        p = solve3(triple)
        if p is not None and inside(p):
            corners.add(p)
    centre = tuple(sum(p[i] for p in corners) / len(corners) for i in range(3))
    polygons = []
    for n, d in planes:
        on = [p for p in corners if sum(n[i] * p[i] for i in range(3)) == d]
        if len(on) < 3:
            continue  # the plane only touches the solid
        # Around the face's centre, then turned to face out (away from the solid's centre).
        mid = tuple(sum(p[i] for p in on) / len(on) for i in range(3))
        u = xfile.normalize(xfile.sub(on[0], mid))
        v = xfile.cross(n, u)
        on.sort(key=lambda p: math.atan2(xfile.dot(xfile.sub(p, mid), v), xfile.dot(xfile.sub(p, mid), u)))
        pts = [tuple(float(c) for c in p) for p in on]
        if xfile.dot(xfile.face_normal(pts), xfile.sub(mid, centre)) < 0:
            pts.reverse()
        polygons.append(xfile.Polygon(pts))
    return polygons


def quad(points, uv):
    return xfile.Polygon(points, uv)


def helper_models():
    """(model name, polygons) of every helper."""
    models = [
        # Seen from -z: top left, top right, bottom right, bottom left; the whole texture.
        ("_a_panel", [quad([(-0.5, 0.5, 0), (0.5, 0.5, 0), (0.5, -0.5, 0), (-0.5, -0.5, 0)],
                           [(0, 0), (1, 0), (1, 1), (0, 1)])]),
        # Seen from above with +z away: far left, far right, near right, near left.
        ("_a_floor", [quad([(-0.5, 0, 0.5), (0.5, 0, 0.5), (0.5, 0, -0.5), (-0.5, 0, -0.5)],
                           [(0, 0), (1, 0), (1, 1), (0, 1)])]),
        ("_a_box", xfile.box_polygons((0, 0, 0), (1, 1, 1))),
    ]
    for name, extra in SOLIDS.items():
        models.append((name, xfile.box_polygons((0, 0, 0), (1, 1, 1)) if not extra else convex_polygons(extra)))
    return models


# The character: about 1.75 high, standing on the origin and facing -z. Offsets are from
# the parent bone; boxes are in model space.
def walker_skeleton():
    box = xfile.box_polygons
    legs = []
    for side, x in (("L", -0.1), ("R", 0.1)):
        legs.append(xfile.Bone("Leg" + side, (x, -0.05, 0.0),
                               box((x - 0.07, 0.06, -0.07), (x + 0.07, 0.9, 0.07))
                               + box((x - 0.08, 0.0, -0.18), (x + 0.08, 0.06, 0.08))))
    arms = []
    for side, x in (("L", -0.27), ("R", 0.27)):
        arms.append(xfile.Bone("Arm" + side, (x, 0.42, 0.0),
                               box((x - 0.06, 0.82, -0.06), (x + 0.06, 1.47, 0.06))))
    head = xfile.Bone("Head", (0.0, 0.5, 0.0), box((-0.1, 1.53, -0.11), (0.1, 1.75, 0.1))
                      + box((-0.03, 1.6, -0.14), (0.03, 1.65, -0.11)))  # a nose shows the front
    torso = xfile.Bone("Torso", (0.0, 0.1, 0.0), box((-0.2, 1.05, -0.12), (0.2, 1.5, 0.12)), [head] + arms)
    hips = xfile.Bone("Hips", (0.0, 0.95, 0.0), box((-0.19, 0.86, -0.11), (0.19, 1.05, 0.11)), [torso] + legs)
    return xfile.Bone("Root", (0.0, 0.0, 0.0), None, [hips])


def bone_offsets(bone, table=None):
    table = {} if table is None else table
    table[bone.name] = bone.offset
    for child in bone.children:
        bone_offsets(child, table)
    return table


def track(offsets, bone, keys, lift=None):
    """Keys (time, axis, degrees) of one bone; positions are the bone's offset, raised by
    lift(time) where given."""
    out = []
    for t, axis, degrees in keys:
        p = offsets[bone]
        if lift is not None:
            p = (p[0], p[1] + lift(t), p[2])
        out.append((t, xfile.quaternion_about(axis, degrees), p))
    return out


X_AXIS = (1.0, 0.0, 0.0)
Z_AXIS = (0.0, 0.0, 1.0)
BONES = ["Hips", "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"]


def walk_tracks(offsets):
    # One stride a second; the last key repeats the first so the loop is seamless.
    swing = {0: 25, 15: 0, 30: -25, 45: 0, 60: 25}
    times = sorted(swing)
    angles = {
        "LegL": lambda t: swing[t], "LegR": lambda t: -swing[t],
        "ArmL": lambda t: -0.8 * swing[t], "ArmR": lambda t: 0.8 * swing[t],
        "Hips": lambda t: 0, "Torso": lambda t: 3, "Head": lambda t: -3,
    }
    bob = lambda t: -0.03 if t in (0, 30, 60) else 0.0
    return [(b, track(offsets, b, [(t, X_AXIS, angles[b](t)) for t in times],
                      bob if b == "Hips" else None)) for b in BONES]


def idle_tracks(offsets):
    # Breathing over two seconds: the chest rises, the arms ease out, the head nods.
    times = (0, 60, 120)
    rows = {
        "Hips": (X_AXIS, (0, 0, 0)), "Torso": (X_AXIS, (0, -2, 0)), "Head": (X_AXIS, (0, 4, 0)),
        "ArmL": (Z_AXIS, (-3, -6, -3)), "ArmR": (Z_AXIS, (3, 6, 3)),
        "LegL": (X_AXIS, (0, 0, 0)), "LegR": (X_AXIS, (0, 0, 0)),
    }
    breathe = {0: 0.0, 60: 0.01, 120: 0.0}
    tracks = []
    for b in BONES:
        axis, degrees = rows[b]
        tracks.append((b, track(offsets, b, [(t, axis, d) for t, d in zip(times, degrees)],
                                (lambda t: breathe[t]) if b == "Torso" else None)))
    return tracks


# Rink and mirror pieces: rows - 1, columns - 1, speed, and two values the pieces keep.
RINK = "!rink_5_5_0.25_0_1"
MIRROR = "!mirror_5_5_0.25_0_1"
CHARACTER = "walker"


def modelz_line(scale, name, file):
    # The form the model list editor writes.
    return '%0.04f, "%s", "%s", %0.04f, %0.04f, %0.04f, %0.04f, %0.04f, %0.04f' % (
        scale, name, file, 0, 0, 0, 1, 1, 1)


def main():
    os.makedirs(COMMON_MODELS, exist_ok=True)
    os.makedirs(os.path.join(SAMPLE, "model"), exist_ok=True)
    entries = []
    for name, polygons in helper_models():
        xfile.write(os.path.join(COMMON_MODELS, name + ".x"), xfile.mesh_lines("", polygons))
        entries.append(modelz_line(1.0, name, name + ".x"))

    skeleton = walker_skeleton()
    offsets = bone_offsets(skeleton)
    lines = xfile.frame_lines(skeleton)
    lines += xfile.animation_set_lines("idle", idle_tracks(offsets))
    lines += xfile.animation_set_lines("walk", walk_tracks(offsets))
    xfile.write(os.path.join(SAMPLE, "model", CHARACTER + ".x"), lines, ticks_per_second=60)
    entries.append(modelz_line(1.0, CHARACTER, CHARACTER + ".x"))

    entries.append(modelz_line(1.0, RINK, RINK))
    entries.append(modelz_line(1.0, MIRROR, MIRROR))
    with open(os.path.join(SAMPLE, "modelz.txt"), "w", newline="\r\n") as f:
        f.write("// scale, name, file, first vector x y z, second vector x y z\n")
        f.write("// The helpers come first: a scenario that lists its own models lists them too.\n")
        for line in entries:
            f.write(line + "\n")


if __name__ == "__main__":
    main()
