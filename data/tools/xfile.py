"""Writes model files in the text form of the X format, in the shape the game's reader takes.

The game's reader goes line by line and looks only at the first word of a line, so every
block opener, count, vertex, face, key and matrix stands on a line of its own, counts come
right after their openers with no blank line between, and a skin weights block ends with
its offset matrix written on one line. A block closes with a line holding "}" alone.

Conventions are the game's: x right, y up, z away from the viewer; a triangle (a, b, c)
faces the side that (b - a) x (c - a) points to. Meshes are lists of polygons (3 or 4
corners; larger convex ones are cut into a fan), each with its own corners, so every face
keeps its own normal and texture coordinates.

Rotation keys are written as the format stores them, (w, x, y, z) of the conjugate of the
rotation that the game's row-vector maths applies: the reader takes (x, y, z, -w), which is
that rotation again. Uses only the standard library.
"""
import math

HEADER = "xof 0303txt 0032"


def num(v):
    """A short decimal that keeps its point: 0.5, -1.0, 0.333333 (never "-0.0"). Without
    the point a number followed by "," and a digit would read as one decimal in some
    readers ("1,0" as 1.0)."""
    text = "%.6f" % (float(v) + 0.0)
    text = text.rstrip("0")
    if text.endswith("."):
        text += "0"
    return "0.0" if text == "-0.0" else text


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalize(v):
    length = math.sqrt(dot(v, v))
    return (v[0] / length, v[1] / length, v[2] / length)


def face_normal(points):
    """The normal the reader computes for the polygon's first triangle."""
    return normalize(cross(sub(points[1], points[0]), sub(points[2], points[0])))


def planar_uv(points, normal):
    """Texture coordinates projected along the normal's largest axis (u right, v down)."""
    axis = max(range(3), key=lambda i: abs(normal[i]))
    uv = []
    for p in points:
        if axis == 0:
            uv.append((p[2] if normal[0] < 0 else -p[2], -p[1]))
        elif axis == 1:
            uv.append((p[0], -p[2] if normal[1] > 0 else p[2]))
        else:
            uv.append((p[0] if normal[2] < 0 else -p[0], -p[1]))
    return uv


class Polygon:
    def __init__(self, points, uv=None):
        self.points = [tuple(float(c) for c in p) for p in points]
        self.normal = face_normal(self.points)
        self.uv = uv if uv is not None else planar_uv(self.points, self.normal)


def box_polygons(lo, hi):
    """The six faces of an axis-aligned box, each facing out."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    faces = [
        [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)],  # fore (-z)
        [(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)],  # back (+z)
        [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)],  # left (-x)
        [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],  # right (+x)
        [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],  # top (+y)
        [(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)],  # bottom (-y)
    ]
    square = [(0.0, 1.0), (0.0, 0.0), (1.0, 0.0), (1.0, 1.0)]
    return [Polygon(f, square) for f in faces]


def _corner_lists(polygons):
    """Faces as corner index lists into the flat vertex list; large polygons as fans."""
    faces = []
    first = 0
    for poly in polygons:
        n = len(poly.points)
        if n <= 4:
            faces.append(list(range(first, first + n)))
        else:
            for k in range(1, n - 1):
                faces.append([first, first + k, first + k + 1])
        first += n
    return faces


def _list_lines(items, indent):
    """Items of a list, one a line, "," after each and ";" after the last."""
    lines = []
    for i, item in enumerate(items):
        lines.append(indent + item + ("," if i + 1 < len(items) else ";"))
    return lines


def matrix_line(m):
    """A 4 x 4 matrix (rows) as the one line of 16 numbers the reader takes."""
    return ",".join(num(v) for row in m for v in row) + ";;"


def translation(t):
    return [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [t[0], t[1], t[2], 1]]


def mesh_lines(name, polygons, indent="", skin=None):
    """A Mesh block. `skin` = (bone name, offset matrix) adds a skin header and one skin
    weights block binding every vertex to that bone with weight 1."""
    pad = indent + " "
    points = [p for poly in polygons for p in poly.points]
    faces = _corner_lists(polygons)
    lines = [indent + ("Mesh %s {" % name if name else "Mesh {")]
    lines.append(pad + "%d;" % len(points))
    lines += _list_lines(["%s;%s;%s;" % tuple(num(c) for c in p) for p in points], pad)
    lines.append(pad + "%d;" % len(faces))
    lines += _list_lines(["%d;%s;" % (len(f), ",".join(str(i) for i in f)) for f in faces], pad)

    # One normal per polygon; every corner of a polygon (and of its fan) names it.
    lines.append(pad + "MeshNormals {")
    lines.append(pad + " %d;" % len(polygons))
    lines += _list_lines(["%s;%s;%s;" % tuple(num(c) for c in poly.normal) for poly in polygons], pad + " ")
    normal_faces = []
    for k, poly in enumerate(polygons):
        n = len(poly.points)
        count = 1 if n <= 4 else n - 2
        corners = min(n, 4) if n <= 4 else 3
        normal_faces += ["%d;%s;" % (corners, ",".join([str(k)] * corners))] * count
    lines.append(pad + " %d;" % len(normal_faces))
    lines += _list_lines(normal_faces, pad + " ")
    lines.append(pad + "}")

    lines.append(pad + "MeshTextureCoords {")
    lines.append(pad + " %d;" % len(points))
    lines += _list_lines(["%s;%s;" % (num(u), num(v)) for poly in polygons for (u, v) in poly.uv], pad + " ")
    lines.append(pad + "}")

    if skin is not None:
        bone, offset = skin
        lines += [pad + "XSkinMeshHeader {", pad + " 1;", pad + " 3;", pad + " 1;", pad + "}"]
        lines.append(pad + "SkinWeights {")
        lines.append(pad + ' "%s";' % bone)
        lines.append(pad + " %d;" % len(points))
        lines.append(pad + " " + ",".join(str(i) for i in range(len(points))) + ";")
        lines.append(pad + " " + ",".join("1.0" for _ in points) + ";")
        lines.append(pad + " " + matrix_line(offset))
        lines.append(pad + "}")
    lines.append(indent + "}")
    return lines


class Bone:
    """A frame of a skeleton: a name, a translation from its parent, an optional mesh (its
    polygons in model space) and children."""

    def __init__(self, name, offset, polygons=None, children=None):
        self.name = name
        self.offset = offset
        self.polygons = polygons
        self.children = children or []


def frame_lines(bone, origin=(0.0, 0.0, 0.0), indent=""):
    """A Frame block with its transform, its mesh skinned to itself and its children."""
    pad = indent + " "
    here = (origin[0] + bone.offset[0], origin[1] + bone.offset[1], origin[2] + bone.offset[2])
    lines = [indent + "Frame %s {" % bone.name]
    lines += [pad + "FrameTransformMatrix {", pad + " " + matrix_line(translation(bone.offset)), pad + "}"]
    if bone.polygons:
        # Vertices stay in model space; the offset matrix carries them into the bone's space.
        skin = (bone.name, translation((-here[0], -here[1], -here[2])))
        lines += mesh_lines(bone.name.lower(), bone.polygons, pad, skin)
    for child in bone.children:
        lines += frame_lines(child, here, pad)
    lines.append(indent + "}")
    return lines


def quaternion_about(axis, degrees):
    """The file's (w, x, y, z) for a turn of `degrees` about `axis` (see the module note)."""
    a = math.radians(degrees) / 2.0
    u = normalize(axis)
    return (math.cos(a), -u[0] * math.sin(a), -u[1] * math.sin(a), -u[2] * math.sin(a))


def animation_set_lines(name, tracks):
    """An AnimationSet. `tracks` is a list of (bone name, keys), keys being (time in 1/60 s,
    (w, x, y, z), (x, y, z) position); the blocks are written rotation, scale, position,
    the order the reader takes them in."""
    lines = ["AnimationSet %s {" % name]
    for bone, keys in tracks:
        lines += [" Animation {", "  { %s }" % bone]
        blocks = [
            (0, ["%d;4;%s;;" % (t, ",".join(num(c) for c in q)) for t, q, _ in keys]),
            (1, ["%d;3;1.0,1.0,1.0;;" % t for t, _, _ in keys]),
            (2, ["%d;3;%s;;" % (t, ",".join(num(c) for c in p)) for t, _, p in keys]),
        ]
        for kind, entries in blocks:
            lines += ["  AnimationKey {", "   %d;" % kind, "   %d;" % len(entries)]
            lines += _list_lines(entries, "   ")
            lines.append("  }")
        lines.append(" }")
    lines.append("}")
    return lines


def write(path, lines, ticks_per_second=None):
    """The header, an optional tick rate, then the lines; CR LF line ends like the rest of
    the content."""
    head = [HEADER, ""]
    if ticks_per_second is not None:
        head += ["AnimTicksPerSecond {", " %d;" % ticks_per_second, "}", ""]
    with open(path, "w", newline="\r\n") as f:
        for line in head + lines:
            f.write(line + "\n")
