#!/usr/bin/env python3
"""Writes a large model file in the X text form for the model reader benchmark.

Seven chains of ten bones stand on a ring; every bone carries a rounded box of 864 shared
vertices with a normal per vertex, texture coordinates and a skin weights block, and two
motions of 61 keys a bone sway and twist the chains: about 60,000 vertices and 7 MB. The
file keeps to what the game's reader takes (see data/tools/xfile.py), so that every reader
in the comparison reads the same content. Usage: make_large_model.py OUTPUT
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tools"))
import xfile  # noqa: E402

CHAINS = 7
BONES_PER_CHAIN = 10
SUBDIVISIONS = 11  # quads along each edge of a box face
RADIUS = 0.45
BONE_LENGTH = 1.0


def rounded_box(centre):
    """Vertices, per-vertex normals, texture coordinates and quads of a box whose faces
    are bent onto a sphere around `centre`."""
    n = SUBDIVISIONS
    vertices, normals, uvs, quads = [], [], [], []
    for axis in range(3):
        for sign in (1.0, -1.0):
            a, b = (axis + 1) % 3, (axis + 2) % 3
            first = len(vertices)
            for i in range(n + 1):
                for j in range(n + 1):
                    p = [0.0, 0.0, 0.0]
                    p[axis] = sign
                    p[a] = -1.0 + 2.0 * i / n
                    p[b] = -1.0 + 2.0 * j / n
                    d = xfile.normalize(p)
                    vertices.append(tuple(centre[k] + RADIUS * d[k] for k in range(3)))
                    normals.append(d)
                    uvs.append((i / n, j / n))
            # (i, j) -> (i + 1, j) -> (i + 1, j + 1) turns from axis a to b: facing the
            # +axis side; the other side takes the opposite order.
            for i in range(n):
                for j in range(n):
                    v = lambda ii, jj: first + ii * (n + 1) + jj
                    quad = (v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1))
                    quads.append(quad if sign > 0 else quad[::-1])
    return vertices, normals, uvs, quads


def mesh_lines(name, bone, here, indent):
    pad = indent + " "
    vertices, normals, uvs, quads = rounded_box(here)
    lines = [indent + "Mesh %s {" % name, pad + "%d;" % len(vertices)]
    lines += xfile._list_lines(["%s;%s;%s;" % tuple(xfile.num(c) for c in p) for p in vertices], pad)
    lines.append(pad + "%d;" % len(quads))
    quad_lines = ["4;%d,%d,%d,%d;" % q for q in quads]
    lines += xfile._list_lines(quad_lines, pad)
    lines += [pad + "MeshNormals {", pad + " %d;" % len(normals)]
    lines += xfile._list_lines(["%s;%s;%s;" % tuple(xfile.num(c) for c in p) for p in normals], pad + " ")
    lines.append(pad + " %d;" % len(quads))
    lines += xfile._list_lines(quad_lines, pad + " ")
    lines += [pad + "}", pad + "MeshTextureCoords {", pad + " %d;" % len(uvs)]
    lines += xfile._list_lines(["%s;%s;" % (xfile.num(u), xfile.num(v)) for u, v in uvs], pad + " ")
    lines += [pad + "}", pad + "XSkinMeshHeader {", pad + " 1;", pad + " 3;", pad + " 1;", pad + "}"]
    lines += [pad + "SkinWeights {", pad + ' "%s";' % bone, pad + " %d;" % len(vertices)]
    lines.append(pad + " " + ",".join(str(i) for i in range(len(vertices))) + ";")
    lines.append(pad + " " + ",".join("1.0" for _ in vertices) + ";")
    lines.append(pad + " " + xfile.matrix_line(xfile.translation((-here[0], -here[1], -here[2]))))
    lines += [pad + "}", indent + "}"]
    return lines


def chain_base(c):
    angle = 2.0 * math.pi * c / CHAINS
    return (3.0 * math.sin(angle), 0.0, 3.0 * math.cos(angle))


def bone_name(c, b):
    return "Chain%d_Bone%02d" % (c, b)


def chain_lines(c, b, origin, indent):
    offset = chain_base(c) if b == 0 else (0.0, BONE_LENGTH, 0.0)
    here = tuple(origin[k] + offset[k] for k in range(3))
    pad = indent + " "
    name = bone_name(c, b)
    lines = [indent + "Frame %s {" % name, pad + "FrameTransformMatrix {",
             pad + " " + xfile.matrix_line(xfile.translation(offset)), pad + "}"]
    lines += mesh_lines(name.lower(), name, here, pad)
    if b + 1 < BONES_PER_CHAIN:
        lines += chain_lines(c, b + 1, here, pad)
    lines.append(indent + "}")
    return lines


def motion(name, length, step, axis, amplitude):
    tracks = []
    for c in range(CHAINS):
        for b in range(BONES_PER_CHAIN):
            offset = chain_base(c) if b == 0 else (0.0, BONE_LENGTH, 0.0)
            keys = []
            for t in range(0, length + 1, step):
                phase = 2.0 * math.pi * (t / length + b / BONES_PER_CHAIN + c / CHAINS)
                keys.append((t, xfile.quaternion_about(axis, amplitude * math.sin(phase)), offset))
            tracks.append((bone_name(c, b), keys))
    return xfile.animation_set_lines(name, tracks)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_large_model.py OUTPUT")
    lines = ["Frame Root {", " FrameTransformMatrix {",
             " " + xfile.matrix_line(xfile.translation((0.0, 0.0, 0.0))), " }"]
    for c in range(CHAINS):
        lines += chain_lines(c, 0, (0.0, 0.0, 0.0), " ")
    lines.append("}")
    lines += motion("sway", 120, 2, (1.0, 0.0, 0.0), 12.0)
    lines += motion("twist", 60, 1, (0.0, 1.0, 0.0), 20.0)
    xfile.write(sys.argv[1], lines, ticks_per_second=60)


if __name__ == "__main__":
    main()
