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
torso, head, two arms, two legs with feet) with an "idle" and a "walk" motion, an "attack"
(the right arm's blow), a "hurt" flinch, a "down" fall that stays on the floor and a "raise"
(the right arm held high over the head, as the gem is shown).

The in-game menus' item models, one file each in data/sample/model/, every one a single mesh
at the file's top level, so that its piece is the model's name with a colon ("menu_gem:",
"menu_exit:", ...), the piece that item_define.txt's third field names. Each is a small
shape of its own about 1.3 across, centred on the origin (a ring item spins about its y
axis), built of convex pieces whose faces take their colours from the stripes of
data/__common/texture/menu_items.bmp (make_menus.py), the items' texture.

data/sample/modelz.txt lists all of them, and a rink and a mirror piece. A scenario's
modelz.txt must list the helpers: the program reads only the first modelz.txt it finds.

Every number here is our own. Uses only the standard library.
"""
import itertools
import math
import os
from fractions import Fraction

import make_menus
import outfolder
import xfile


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


def posed_tracks(offsets, times, rows, lifts=None):
    """Tracks of every bone from `rows`: bone -> (axis, degrees at each of `times`); a bone
    missing from `rows` keeps its rest pose. `lifts` raises a bone's position: bone -> (the
    heights at each of `times`)."""
    lifts = lifts or {}
    tracks = []
    for b in BONES:
        axis, degrees = rows.get(b, (X_AXIS, tuple(0 for _ in times)))
        lift = None
        if b in lifts:
            heights = dict(zip(times, lifts[b]))
            lift = lambda t, heights=heights: heights[t]
        tracks.append((b, track(offsets, b, [(t, axis, d) for t, d in zip(times, degrees)], lift)))
    return tracks


def attack_tracks(offsets):
    # Half a second: the right arm rises forward, strikes down to point ahead at a quarter second and
    # falls back; the chest leans into the blow.
    times = (0, 10, 15, 20, 30)
    return posed_tracks(offsets, times, {
        "ArmR": (X_AXIS, (0, 160, 90, 60, 0)),
        "ArmL": (X_AXIS, (0, -20, -25, -20, 0)),
        "Torso": (X_AXIS, (0, -8, 6, 10, 0)),
        "Head": (X_AXIS, (0, 4, -4, -6, 0)),
        "LegL": (X_AXIS, (0, 10, 15, 15, 0)),
        "LegR": (X_AXIS, (0, -10, -15, -15, 0)),
    })


def hurt_tracks(offsets):
    # Four tenths of a second: thrown back by the hit, then upright again.
    times = (0, 6, 24)
    return posed_tracks(offsets, times, {
        "Torso": (X_AXIS, (0, -18, 0)),
        "Head": (X_AXIS, (0, -15, 0)),
        "ArmL": (Z_AXIS, (0, -35, 0)),
        "ArmR": (Z_AXIS, (0, 35, 0)),
    })


def down_tracks(offsets):
    # Falling onto the back in half a second, then lying still for two seconds.
    times = (0, 30, 150)
    return posed_tracks(offsets, times, {
        "Hips": (X_AXIS, (0, -85, -85)),
        "Head": (X_AXIS, (0, 10, 10)),
        "ArmL": (Z_AXIS, (0, -40, -40)),
        "ArmR": (Z_AXIS, (0, 40, 40)),
    }, {"Hips": (0.0, -0.8, -0.8)})


def raise_tracks(offsets):
    # One and a quarter seconds: the right arm swings up over the head in a fifth of a second,
    # holds there with the head looking up after it, and comes down again.
    times = (0, 12, 63, 75)
    return posed_tracks(offsets, times, {
        "ArmR": (X_AXIS, (0, 170, 170, 0)),
        "Head": (X_AXIS, (0, 12, 12, 0)),
        "Torso": (X_AXIS, (0, 4, 4, 0)),
    })


# The menu item models. A piece is (colour, faces), a face a list of corners; the faces of
# one piece make a convex solid and are turned to face out from its middle.

def _centre(points):
    return tuple(sum(p[i] for p in points) / len(points) for i in range(3))


def _solid(colour, faces):
    middle = _centre([p for face in faces for p in face])
    out = []
    for face in faces:
        if xfile.dot(xfile.face_normal(face), xfile.sub(_centre(face), middle)) < 0:
            face = list(reversed(face))
        out.append(list(face))
    return (colour, out)


def _prism(colour, front, back):
    """The solid between two polygons of as many corners, their corners joined in order."""
    n = len(front)
    sides = [[front[i], front[(i + 1) % n], back[(i + 1) % n], back[i]] for i in range(n)]
    return _solid(colour, [list(front), list(back)] + sides)


def _cone(colour, base, apex):
    n = len(base)
    return _solid(colour, [list(base)] + [[base[i], base[(i + 1) % n], apex] for i in range(n)])


def _box(colour, lo, hi):
    return (colour, [poly.points for poly in xfile.box_polygons(lo, hi)])


def _ring(n, radius, phase=0.0, rx=None):
    """n points round the origin, counter-clockwise from `phase` degrees; an ellipse when
    rx is given (radius is then the other half axis)."""
    rx = radius if rx is None else rx
    return [(rx * math.cos(math.radians(phase + 360.0 * k / n)), radius * math.sin(math.radians(phase + 360.0 * k / n)))
            for k in range(n)]


def _upright(colour, outline, z0, z1, at=(0.0, 0.0)):
    """An outline in the x-y plane (moved by `at`) made solid from z0 to z1."""
    front = [(x + at[0], y + at[1], z0) for x, y in outline]
    back = [(x + at[0], y + at[1], z1) for x, y in outline]
    return _prism(colour, front, back)


def _flat(colour, outline, y0, y1, at=(0.0, 0.0), top_scale=1.0):
    """An outline in the x-z plane (moved by `at`) made solid from y0 to y1, the top scaled
    by top_scale about the outline's middle."""
    bottom = [(x + at[0], y0, z + at[1]) for x, z in outline]
    top = [(x * top_scale + at[0], y1, z * top_scale + at[1]) for x, z in outline]
    return _prism(colour, bottom, top)


def _sideways(colour, outline, x0, x1, at=(0.0, 0.0)):
    """An outline in the y-z plane (moved by `at`) made solid from x0 to x1."""
    return _prism(colour, [(x0, y + at[0], z + at[1]) for y, z in outline],
                  [(x1, y + at[0], z + at[1]) for y, z in outline])


def _turned(pieces, degrees, axis):
    """The pieces turned about an axis through the origin ("x", "y" or "z")."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def turn(p):
        x, y, z = p
        if axis == "x":
            return (x, y * c - z * s, y * s + z * c)
        if axis == "y":
            return (x * c + z * s, y, -x * s + z * c)
        return (x * c - y * s, x * s + y * c, z)
    return [(colour, [[turn(p) for p in face] for face in faces]) for colour, faces in pieces]


def _moved(pieces, offset):
    return [(colour, [[(x + offset[0], y + offset[1], z + offset[2]) for x, y, z in face] for face in faces])
            for colour, faces in pieces]


def _mirrored_x(pieces):
    return [(colour, [[(-x, y, z) for x, y, z in reversed(face)] for face in faces]) for colour, faces in pieces]


def menu_gem():
    # A cut stone: a crown from the girdle up to the table, a pavilion down to a point.
    girdle = _ring(8, 0.55, 22.5)
    crown = _flat("cyan", girdle, 0.1, 0.38, top_scale=0.55)
    pavilion = _cone("emerald", [(x, 0.1, z) for x, z in girdle], (0.0, -0.62, 0.0))
    return [crown, pavilion]


def menu_record():
    # A book standing with its spine to the left, a label on its front cover.
    return [
        _box("blue", (-0.45, -0.6, -0.14), (0.45, 0.6, -0.1)),
        _box("blue", (-0.45, -0.6, 0.1), (0.45, 0.6, 0.14)),
        _box("blue", (-0.45, -0.6, -0.1), (-0.39, 0.6, 0.1)),
        _box("cream", (-0.39, -0.56, -0.1), (0.42, 0.56, 0.1)),
        _box("white", (-0.22, 0.12, -0.16), (0.22, 0.32, -0.14)),
    ]


def menu_screen():
    # A monitor on a foot: the glass faces the viewer (-z).
    return [
        _box("grey", (-0.65, -0.15, 0.0), (0.65, 0.65, 0.12)),
        _box("cyan", (-0.58, -0.08, -0.03), (0.58, 0.58, 0.0)),
        _box("grey", (-0.08, -0.45, 0.02), (0.08, -0.15, 0.1)),
        _box("dark", (-0.35, -0.5, -0.2), (0.35, -0.45, 0.3)),
    ]


def menu_sound():
    # A loudspeaker: a wooden cabinet with a woofer and a tweeter on its front.
    return [
        _box("brown", (-0.4, -0.6, -0.3), (0.4, 0.6, 0.3)),
        _upright("dark", _ring(8, 0.28, 22.5), -0.34, -0.3, (0.0, -0.2)),
        _upright("silver", _ring(8, 0.09, 22.5), -0.37, -0.34, (0.0, -0.2)),
        _upright("dark", _ring(8, 0.14, 22.5), -0.34, -0.3, (0.0, 0.33)),
    ]


def menu_input():
    # A game pad: a body with two grips, a cross on the left and four buttons on the right.
    pieces = [
        _box("grey", (-0.55, -0.25, -0.12), (0.55, 0.2, 0.12)),
        _box("grey", (-0.6, -0.55, -0.1), (-0.3, -0.25, 0.1)),
        _box("grey", (0.3, -0.55, -0.1), (0.6, -0.25, 0.1)),
        _box("dark", (-0.41, -0.07, -0.15), (-0.19, 0.01, -0.12)),
        _box("dark", (-0.34, -0.14, -0.15), (-0.26, 0.08, -0.12)),
    ]
    for colour, x, y in (("red", 0.36, -0.03), ("green", 0.24, -0.13), ("blue", 0.24, 0.07), ("yellow", 0.12, -0.03)):
        pieces.append(_upright(colour, _ring(6, 0.045), -0.16, -0.12, (x, y)))
    return pieces


def menu_load():
    # A diskette: a square case, a metal shutter at the top and a white label.
    return [
        _box("blue", (-0.5, -0.5, -0.06), (0.5, 0.5, 0.06)),
        _box("silver", (-0.22, 0.2, -0.08), (0.22, 0.5, 0.08)),
        _box("white", (-0.38, -0.45, -0.08), (0.38, 0.05, -0.06)),
    ]


def menu_title():
    # A house: walls, a gabled roof and a door.
    return [
        _box("cream", (-0.45, -0.6, -0.4), (0.45, 0.1, 0.4)),
        _upright("red", [(-0.58, 0.1), (0.58, 0.1), (0.0, 0.62)], -0.5, 0.5),
        _box("brown", (-0.12, -0.6, -0.42), (0.12, -0.2, -0.4)),
    ]


def menu_edit():
    # A pencil leaning to the right: a yellow body, a pink eraser, a sharpened wooden tip.
    hexagon = _ring(6, 0.12)
    lead = [(x * 0.3, -0.52, z * 0.3) for x, z in hexagon]
    pieces = [
        _flat("yellow", hexagon, -0.35, 0.45),
        _flat("pink", hexagon, 0.45, 0.62),
        # The wood narrows to a third of the body's width, where the lead comes to a point.
        _prism("cream", lead, [(x, -0.35, z) for x, z in hexagon]),
        _cone("dark", lead, (0.0, -0.62, 0.0)),
    ]
    return _turned(pieces, -35.0, "z")


def menu_select():
    # A signpost: a pole and two boards pointing opposite ways.
    right = [(-0.1, 0.25), (0.4, 0.25), (0.55, 0.35), (0.4, 0.45), (-0.1, 0.45)]
    left = [(0.1, -0.05), (0.1, 0.15), (-0.4, 0.15), (-0.55, 0.05), (-0.4, -0.05)]
    return [
        _box("brown", (-0.05, -0.62, -0.05), (0.05, 0.55, 0.05)),
        _upright("green", right, -0.09, -0.05),
        _upright("orange", left, -0.09, -0.05),
    ]


def menu_stage():
    # A door in its frame.
    return [
        _box("grey", (-0.5, -0.6, -0.12), (-0.38, 0.48, 0.12)),
        _box("grey", (0.38, -0.6, -0.12), (0.5, 0.48, 0.12)),
        _box("grey", (-0.5, 0.48, -0.12), (0.5, 0.6, 0.12)),
        _box("brown", (-0.38, -0.6, -0.04), (0.38, 0.48, 0.04)),
        _box("yellow", (0.2, -0.12, -0.1), (0.28, -0.04, -0.04)),
    ]


def menu_exit():
    # A red cross.
    bar = [_box("red", (-0.65, -0.13, -0.13), (0.65, 0.13, 0.13))]
    return _turned(bar, 45.0, "z") + _turned(bar, -45.0, "z")


def menu_gamma():
    # A sun: a disc and eight rays.
    pieces = [_upright("yellow", _ring(12, 0.32), -0.1, 0.1)]
    for k in range(8):
        a = math.radians(45.0 * k)
        ray = [(0.4 * math.cos(a - 0.16), 0.4 * math.sin(a - 0.16)), (0.66 * math.cos(a), 0.66 * math.sin(a)),
               (0.4 * math.cos(a + 0.16), 0.4 * math.sin(a + 0.16))]
        pieces.append(_upright("orange", ray, -0.05, 0.05))
    return pieces


def menu_shadow():
    # A block on its end with its shadow on the ground beside it, the two together centred.
    block = _moved(_turned([_box("white", (-0.22, -0.5, -0.22), (0.22, 0.4, 0.22))], 30.0, "y"), (-0.15, 0.0, -0.05))
    return block + [_flat("dark", _ring(10, 0.3, rx=0.45), -0.6, -0.52, (0.1, 0.1))]


def menu_video():
    # A film camera: a body, a lens towards the viewer and two reels on top.
    return [
        _box("dark", (-0.25, -0.35, -0.2), (0.25, 0.2, 0.5)),
        _upright("silver", _ring(8, 0.17, 22.5), -0.55, -0.2, (0.0, -0.08)),
        _upright("cyan", _ring(8, 0.12, 22.5), -0.58, -0.55, (0.0, -0.08)),
        _sideways("grey", _ring(10, 0.2), -0.05, 0.05, (0.42, 0.0)),
        _sideways("grey", _ring(10, 0.2), -0.05, 0.05, (0.42, 0.4)),
    ]


def menu_sevolume():
    # A bell with its clapper.
    rim = _ring(10, 0.55)
    return [
        _flat("yellow", rim, -0.45, 0.3, top_scale=0.45),
        _cone("yellow", [(x * 0.45, 0.3, z * 0.45) for x, z in rim], (0.0, 0.55, 0.0)),
        _box("brown", (-0.08, -0.62, -0.08), (0.08, -0.45, 0.08)),
    ]


def menu_bgmvolume():
    # A musical note: a tilted oval head, a stem and a flag.
    head = [(x * math.cos(0.35) - y * math.sin(0.35), x * math.sin(0.35) + y * math.cos(0.35))
            for x, y in _ring(10, 0.15, rx=0.22)]
    return [
        _upright("purple", head, -0.09, 0.09, (-0.14, -0.42)),
        _box("purple", (0.0, -0.42, -0.05), (0.08, 0.6, 0.05)),
        _upright("pink", [(0.08, 0.6), (0.08, 0.42), (0.42, 0.16), (0.42, 0.34)], -0.05, 0.05),
    ]


def menu_listener():
    # Headphones: a curved band and two ear cups.
    pieces = []
    steps = 8
    for k in range(steps):
        a0 = math.radians(180.0 * k / steps)
        a1 = math.radians(180.0 * (k + 1) / steps)
        arc = [(0.46 * math.cos(a0), 0.46 * math.sin(a0) - 0.15), (0.56 * math.cos(a0), 0.56 * math.sin(a0) - 0.15),
               (0.56 * math.cos(a1), 0.56 * math.sin(a1) - 0.15), (0.46 * math.cos(a1), 0.46 * math.sin(a1) - 0.15)]
        pieces.append(_upright("grey", arc, -0.07, 0.07))
    cup = _sideways("red", _ring(10, 0.22), 0.42, 0.62, (-0.2, 0.0))
    return pieces + [cup] + _mirrored_x([cup])


def menu_origin():
    # Four arrows pointing away from a middle square.
    pieces = [_box("white", (-0.1, -0.1, -0.1), (0.1, 0.1, 0.1))]
    arrow = [_box("cyan", (0.12, -0.06, -0.06), (0.4, 0.06, 0.06)),
             _upright("cyan", [(0.4, -0.17), (0.65, 0.0), (0.4, 0.17)], -0.06, 0.06)]
    for degrees in (0.0, 90.0, 180.0, 270.0):
        pieces += _turned(arrow, degrees, "z")
    return pieces


def menu_force():
    # A lightning bolt of two slanted parts; the lower one is a little thinner, so that no
    # face of one colour lies on a face of the other where they overlap.
    upper = [(-0.05, 0.65), (0.38, 0.65), (0.12, 0.05), (-0.31, 0.05)]
    lower = [(-0.27, 0.13), (0.37, 0.13), (-0.17, -0.65)]
    return [_upright("yellow", upper, -0.08, 0.08), _upright("orange", lower, -0.07, 0.07)]


def menu_slot():
    # A save crystal: a six-sided column with a point at each end.
    hexagon = _ring(6, 0.3)
    return [
        _flat("blue", hexagon, -0.3, 0.3),
        _cone("cyan", [(x, 0.3, z) for x, z in hexagon], (0.0, 0.66, 0.0)),
        _cone("cyan", [(x, -0.3, z) for x, z in hexagon], (0.0, -0.66, 0.0)),
    ]


MENU_MODELS = [
    ("menu_gem", menu_gem), ("menu_record", menu_record), ("menu_screen", menu_screen),
    ("menu_sound", menu_sound), ("menu_input", menu_input), ("menu_load", menu_load),
    ("menu_title", menu_title), ("menu_edit", menu_edit), ("menu_select", menu_select),
    ("menu_stage", menu_stage), ("menu_exit", menu_exit), ("menu_gamma", menu_gamma),
    ("menu_shadow", menu_shadow), ("menu_video", menu_video), ("menu_sevolume", menu_sevolume),
    ("menu_bgmvolume", menu_bgmvolume), ("menu_listener", menu_listener), ("menu_origin", menu_origin),
    ("menu_force", menu_force), ("menu_slot", menu_slot),
]


def menu_polygons(pieces):
    """The pieces as polygons, every corner of a face at its colour's stripe."""
    polygons = []
    for colour, faces in pieces:
        uv = make_menus.palette_uv(colour)
        polygons += [xfile.Polygon(face, [uv] * len(face)) for face in faces]
    return polygons


# Rink and mirror pieces: rows - 1, columns - 1, speed, and two values the pieces keep.
RINK = "!rink_5_5_0.25_0_1"
MIRROR = "!mirror_5_5_0.25_0_1"
CHARACTER = "walker"


def modelz_line(scale, name, file):
    # The form the model list editor writes.
    return '%0.04f, "%s", "%s", %0.04f, %0.04f, %0.04f, %0.04f, %0.04f, %0.04f' % (
        scale, name, file, 0, 0, 0, 1, 1, 1)


def main(root=outfolder.DATA):
    common_models = os.path.join(root, "__common", "model")
    sample = os.path.join(root, "sample")
    os.makedirs(common_models, exist_ok=True)
    os.makedirs(os.path.join(sample, "model"), exist_ok=True)
    entries = []
    for name, polygons in helper_models():
        xfile.write(os.path.join(common_models, name + ".x"), xfile.mesh_lines("", polygons))
        entries.append(modelz_line(1.0, name, name + ".x"))

    skeleton = walker_skeleton()
    offsets = bone_offsets(skeleton)
    lines = xfile.frame_lines(skeleton)
    lines += xfile.animation_set_lines("idle", idle_tracks(offsets))
    lines += xfile.animation_set_lines("walk", walk_tracks(offsets))
    lines += xfile.animation_set_lines("attack", attack_tracks(offsets))
    lines += xfile.animation_set_lines("hurt", hurt_tracks(offsets))
    lines += xfile.animation_set_lines("down", down_tracks(offsets))
    lines += xfile.animation_set_lines("raise", raise_tracks(offsets))
    xfile.write(os.path.join(sample, "model", CHARACTER + ".x"), lines, ticks_per_second=60)
    entries.append(modelz_line(1.0, CHARACTER, CHARACTER + ".x"))

    for name, build in MENU_MODELS:
        xfile.write(os.path.join(sample, "model", name + ".x"), xfile.mesh_lines("", menu_polygons(build())))
        entries.append(modelz_line(1.0, name, name + ".x"))

    entries.append(modelz_line(1.0, RINK, RINK))
    entries.append(modelz_line(1.0, MIRROR, MIRROR))
    # As the model table dialog saves it: the rows alone, no comment lines, so that a save of
    # the untouched table changes no byte.
    with open(os.path.join(sample, "modelz.txt"), "w", newline="\r\n") as f:
        for line in entries:
            f.write(line + "\n")


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
