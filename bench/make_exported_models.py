#!/usr/bin/env python3
"""Writes skinned, animated model files in the X text form, laid out the ways other tools'
exporters lay them out, for the model reader benchmark: about 0.7 MB each.

Each holds the same kind of content as a character a modelling tool exports: a skeleton of
33 bones (hips, spine, head, arms with fingers, legs), boxes around the bones skinned to
them, and two motions with rotation, scale and position keys for every bone. The layouts
differ where exporters differ:

- "exported_templates.x": the template declarations first, a Header, tab indents, fixed
  numbers of six decimals, an ObjectMatrixComment in every frame, one mesh for the whole
  body with a material list, a skin header and a SkinWeights block per bone whose indexes
  and weights stand one a line, AnimationOptions in every animation; CR LF line ends.
- "exported_compact.x": no templates, LF line ends, space indents, the shortest number
  forms ("-0", "1e-05", "3"), blanks after the separators, a mesh per bone (each skinned to
  its own frame) with an inline material and texture file name, skin indexes and weights
  eight a line, comment lines, named animations.
- "exported_exponents.x": numbers with three-digit exponents ("7.071068e-001"), a tick
  rate, materials defined at the top and referenced by name, a frame's brace on the line
  under its name, triangles, a duplication table in the mesh, material indexes sixteen a
  line, the last item of each list closed by
  ";;", keys with blanks after their commas; CR LF line ends.

Every file keeps to what the game's reader takes (one vertex, face, normal or key a line;
a mesh's name and brace on one line; a skin's offset matrix on its last line), so that
every reader in the comparison reads the same content. Usage: make_exported_models.py FOLDER
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "tools"))
import xfile  # noqa: E402

SUBDIVISIONS = 3   # quads along each edge of a box face
KEYS = 21          # keys a bone in each motion

# (bone, parent, offset from the parent)
BONES = [("Hips", None, (0.0, 1.0, 0.0)), ("Spine", "Hips", (0.0, 0.12, 0.0)),
         ("Chest", "Spine", (0.0, 0.15, 0.0)), ("Neck", "Chest", (0.0, 0.2, 0.0)),
         ("Head", "Neck", (0.0, 0.1, 0.0))]
for side, sign in (("L", 1.0), ("R", -1.0)):
    BONES += [("%sShoulder" % side, "Chest", (sign * 0.08, 0.15, 0.0)),
              ("%sArm" % side, "%sShoulder" % side, (sign * 0.12, 0.0, 0.0)),
              ("%sForeArm" % side, "%sArm" % side, (sign * 0.25, 0.0, 0.0)),
              ("%sHand" % side, "%sForeArm" % side, (sign * 0.22, 0.0, 0.0))]
    for finger, z in (("Thumb", 0.03), ("Index", 0.0), ("Pinky", -0.03)):
        BONES += [("%s%s1" % (side, finger), "%sHand" % side, (sign * 0.06, 0.0, z)),
                  ("%s%s2" % (side, finger), "%s%s1" % (side, finger), (sign * 0.03, 0.0, 0.0))]
    BONES += [("%sUpLeg" % side, "Hips", (sign * 0.1, -0.05, 0.0)),
              ("%sLeg" % side, "%sUpLeg" % side, (0.0, -0.42, 0.0)),
              ("%sFoot" % side, "%sLeg" % side, (0.0, -0.42, 0.0)),
              ("%sToe" % side, "%sFoot" % side, (0.0, -0.05, 0.12))]


def children(parent):
    return [b for b in BONES if b[1] == parent]


def bone_places():
    """Each bone's place in the model."""
    places = {}
    for name, parent, offset in BONES:
        base = places[parent] if parent else (0.0, 0.0, 0.0)
        places[name] = tuple(base[k] + offset[k] for k in range(3))
    return places


def box(centre, size):
    """Vertices, normals, texture coordinates and quads of a box bent onto a sphere."""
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
                    vertices.append(tuple(centre[k] + size * d[k] for k in range(3)))
                    normals.append(d)
                    uvs.append((i / n, j / n))
            for i in range(n):
                for j in range(n):
                    v = lambda ii, jj: first + ii * (n + 1) + jj
                    quad = (v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1))
                    quads.append(quad if sign > 0 else quad[::-1])
    return vertices, normals, uvs, quads


def motion_keys(motion, index, count=None):
    """(tick, (w, x, y, z), scale, position) keys of bone `index` in a motion."""
    count = count or KEYS
    name, parent, offset = BONES[index]
    axis = (1.0, 0.0, 0.0) if motion == 0 else (0.0, 0.0, 1.0)
    keys = []
    for k in range(count):
        phase = 2.0 * math.pi * (k / (count - 1) + index / len(BONES))
        q = xfile.quaternion_about(axis, (25.0 if motion == 0 else 10.0) * math.sin(phase))
        scale = (1.0, 1.0 + 0.02 * math.sin(phase), 1.0)
        position = offset if parent else (0.0, offset[1] + 0.03 * math.sin(2 * phase), 0.0)
        keys.append((k * 3200 // (count - 1), q, scale, position))
    return keys


MOTIONS = ("Walk", "Wave")


# --- number forms

def fixed(v):
    return "%.6f" % v


def compact(v):
    return "%.6g" % v


def exponent(v):
    mantissa, power = ("%.6e" % v).split("e")
    return "%se%s%03d" % (mantissa, power[0], int(power[1:]))


# --- the templates file

TEMPLATES = [
    ("Header", "3D82AB43-62DA-11cf-AB39-0020AF71E433", ["WORD major;", "WORD minor;", "DWORD flags;"]),
    ("Vector", "3D82AB5E-62DA-11cf-AB39-0020AF71E433", ["FLOAT x;", "FLOAT y;", "FLOAT z;"]),
    ("Coords2d", "F6F23F44-7686-11cf-8F52-0040333594A3", ["FLOAT u;", "FLOAT v;"]),
    ("Matrix4x4", "F6F23F45-7686-11cf-8F52-0040333594A3", ["array FLOAT matrix[16];"]),
    ("ColorRGBA", "35FF44E0-6C7C-11cf-8F52-0040333594A3",
     ["FLOAT red;", "FLOAT green;", "FLOAT blue;", "FLOAT alpha;"]),
    ("ColorRGB", "D3E16E81-7835-11cf-8F52-0040333594A3", ["FLOAT red;", "FLOAT green;", "FLOAT blue;"]),
    ("TextureFilename", "A42790E1-7810-11cf-8F52-0040333594A3", ["STRING filename;"]),
    ("Material", "3D82AB4D-62DA-11cf-AB39-0020AF71E433",
     ["ColorRGBA faceColor;", "FLOAT power;", "ColorRGB specularColor;", "ColorRGB emissiveColor;", "[...]"]),
    ("MeshFace", "3D82AB5F-62DA-11cf-AB39-0020AF71E433",
     ["DWORD nFaceVertexIndices;", "array DWORD faceVertexIndices[nFaceVertexIndices];"]),
    ("MeshTextureCoords", "F6F23F40-7686-11cf-8F52-0040333594A3",
     ["DWORD nTextureCoords;", "array Coords2d textureCoords[nTextureCoords];"]),
    ("MeshMaterialList", "F6F23F42-7686-11cf-8F52-0040333594A3",
     ["DWORD nMaterials;", "DWORD nFaceIndexes;", "array DWORD faceIndexes[nFaceIndexes];", "[Material]"]),
    ("MeshNormals", "F6F23F43-7686-11cf-8F52-0040333594A3",
     ["DWORD nNormals;", "array Vector normals[nNormals];", "DWORD nFaceNormals;",
      "array MeshFace faceNormals[nFaceNormals];"]),
    ("XSkinMeshHeader", "3CF169CE-FF7C-44ab-93C0-F78F62D172E2",
     ["WORD nMaxSkinWeightsPerVertex;", "WORD nMaxSkinWeightsPerFace;", "WORD nBones;"]),
    ("SkinWeights", "6F0D123B-BAD2-4167-A0D0-80224F25FABB",
     ["STRING transformNodeName;", "DWORD nWeights;", "array DWORD vertexIndices[nWeights];",
      "array FLOAT weights[nWeights];", "Matrix4x4 matrixOffset;"]),
    ("FrameTransformMatrix", "F6F23F41-7686-11cf-8F52-0040333594A3", ["Matrix4x4 frameMatrix;"]),
    ("ObjectMatrixComment", "95A48E28-7EF4-4419-A16A-BA9DBDF0D2BC", ["Matrix4x4 objectMatrix;"]),
    ("TimedFloatKeys", "F406B180-7B3B-11cf-8F52-0040333594A3",
     ["DWORD time;", "FloatKeys tfkeys;"]),
    ("FloatKeys", "10DD46A9-775B-11cf-8F52-0040333594A3", ["DWORD nValues;", "array FLOAT values[nValues];"]),
    ("AnimationKey", "10DD46A8-775B-11cf-8F52-0040333594A3",
     ["DWORD keyType;", "DWORD nKeys;", "array TimedFloatKeys keys[nKeys];"]),
    ("AnimationOptions", "E2BF56C0-840F-11cf-8F52-0040333594A4", ["DWORD openclosed;", "DWORD positionquality;"]),
    ("Animation", "3D82AB4F-62DA-11cf-AB39-0020AF71E433", ["[...]"]),
    ("AnimationSet", "3D82AB50-62DA-11cf-AB39-0020AF71E433", ["[Animation]"]),
]


def listed(items, indent, last=";"):
    """Items one a line, "," after each and `last` after the last."""
    return [indent + item + ("," if i + 1 < len(items) else last) for i, item in enumerate(items)]


def matrix(rows, form, separator=","):
    return separator.join(form(rows[r][c]) for r in range(4) for c in range(4)) + ";;"


def offset_of(place):
    return xfile.translation((-place[0], -place[1], -place[2]))


def whole_body(form):
    """One mesh for the whole body: a box per bone, with the box's vertex range per bone."""
    places = bone_places()
    vertices, normals, uvs, quads, ranges = [], [], [], [], []
    for name, _, _ in BONES:
        first = len(vertices)
        v, n, t, q = box(places[name], 0.05)
        vertices += v
        normals += n
        uvs += t
        quads += [tuple(first + i for i in quad) for quad in q]
        ranges.append((name, first, len(vertices)))
    return vertices, normals, uvs, quads, ranges


def templates_file():
    form = fixed
    lines = ["xof 0303txt 0032"]
    for name, guid, members in TEMPLATES:
        lines += ["template %s {" % name, " <%s>" % guid] + [" " + m for m in members] + ["}", ""]
    lines += ["Header {", "\t1;", "\t0;", "\t1;", "}", ""]

    vertices, normals, uvs, quads, ranges = whole_body(form)
    body = ["\t\tMesh body {", "\t\t\t%d;" % len(vertices)]
    body += listed(["%s;%s;%s;" % tuple(form(c) for c in p) for p in vertices], "\t\t\t")
    body.append("\t\t\t%d;" % len(quads))
    faces = ["4;%d,%d,%d,%d;" % q for q in quads]
    body += listed(faces, "\t\t\t")
    body += ["\t\t\tMeshMaterialList {", "\t\t\t\t1;", "\t\t\t\t%d;" % len(quads)]
    body += listed(["0"] * len(quads), "\t\t\t\t")
    body += ["\t\t\t\tMaterial {", "\t\t\t\t\t0.800000;0.800000;0.800000;1.000000;;", "\t\t\t\t\t5.000000;",
             "\t\t\t\t\t0.000000;0.000000;0.000000;;", "\t\t\t\t\t0.000000;0.000000;0.000000;;",
             "\t\t\t\t\tTextureFilename {", '\t\t\t\t\t\t"body.png";', "\t\t\t\t\t}", "\t\t\t\t}", "\t\t\t}"]
    body += ["\t\t\tMeshNormals {", "\t\t\t\t%d;" % len(normals)]
    body += listed(["%s;%s;%s;" % tuple(form(c) for c in p) for p in normals], "\t\t\t\t")
    body.append("\t\t\t\t%d;" % len(quads))
    body += listed(faces, "\t\t\t\t")
    body += ["\t\t\t}", "\t\t\tMeshTextureCoords {", "\t\t\t\t%d;" % len(uvs)]
    body += listed(["%s;%s;" % (form(u), form(v)) for u, v in uvs], "\t\t\t\t")
    body += ["\t\t\t}", "\t\t\tXSkinMeshHeader {", "\t\t\t\t1;", "\t\t\t\t3;", "\t\t\t\t%d;" % len(ranges), "\t\t\t}"]
    places = bone_places()
    for name, first, end in ranges:
        body += ["\t\t\tSkinWeights {", '\t\t\t\t"%s";' % name, "\t\t\t\t%d;" % (end - first)]
        body += listed([str(i) for i in range(first, end)], "\t\t\t\t")
        body += listed([form(1.0)] * (end - first), "\t\t\t\t")
        body += ["\t\t\t\t" + matrix(offset_of(places[name]), form), "\t\t\t}"]
    body.append("\t\t}")

    def frame(bone, depth):
        name, _, offset = bone
        pad = "\t" * depth
        out = [pad + "Frame %s {" % name, pad + "\tFrameTransformMatrix {",
               pad + "\t\t" + matrix(xfile.translation(offset), form), pad + "\t}",
               pad + "\tObjectMatrixComment {", pad + "\t\t" + matrix(xfile.translation(bone_places()[name]), form),
               pad + "\t}"]
        for child in children(name):
            out += frame(child, depth + 1)
        return out + [pad + "}"]

    lines += ["Frame Scene_Root {", "\tFrameTransformMatrix {", "\t\t" + matrix(xfile.translation((0, 0, 0)), form),
              "\t}", "\tFrame Body {", "\t\tFrameTransformMatrix {",
              "\t\t\t" + matrix(xfile.translation((0, 0, 0)), form), "\t\t}"]
    lines += body + ["\t}"]
    lines += frame(BONES[0], 1)
    lines += ["}", ""]
    for m, motion in enumerate(MOTIONS):
        lines.append("AnimationSet %s {" % motion)
        for index, (name, _, _) in enumerate(BONES):
            keys = motion_keys(m, index)
            lines += ["\tAnimation {", "\t\t{ %s }" % name, "\t\tAnimationOptions {", "\t\t\t1;", "\t\t\t0;", "\t\t}"]
            for kind, entries in (
                    (0, ["%d;4;%s;;" % (t, ",".join(form(c) for c in q)) for t, q, _, _ in keys]),
                    (1, ["%d;3;%s;;" % (t, ",".join(form(c) for c in s)) for t, _, s, _ in keys]),
                    (2, ["%d;3;%s;;" % (t, ",".join(form(c) for c in p)) for t, _, _, p in keys])):
                lines += ["\t\tAnimationKey {", "\t\t\t%d;" % kind, "\t\t\t%d;" % len(entries)]
                lines += listed(entries, "\t\t\t")
                lines.append("\t\t}")
            lines.append("\t}")
        lines.append("}")
    return lines, "\r\n"


# --- the compact file

def compact_file():
    form = compact
    places = bone_places()
    lines = ["xof 0302txt 0064", "// written with blanks after separators and short numbers", ""]

    def frame(bone, depth):
        name, _, offset = bone
        pad = "  " * depth
        out = [pad + "Frame %s {" % name, pad + "  FrameTransformMatrix {",
               pad + "    " + matrix(xfile.translation(offset), form, ", "), pad + "  }"]
        vertices, normals, uvs, quads = box(places[name], 0.05)
        body = pad + "  "
        inner = body + "  "
        out += [body + "Mesh %s_mesh {" % name, inner + "%d;" % len(vertices)]
        out += listed(["%s; %s; %s;" % tuple(form(c) for c in p) for p in vertices], inner)
        out.append(inner + "%d;" % len(quads))
        faces = ["4; %d, %d, %d, %d;" % q for q in quads]
        out += listed(faces, inner)
        out += [inner + "MeshMaterialList {", inner + "  1;", inner + "  %d;" % len(quads),
                inner + "  " + ", ".join("0" for _ in quads) + ";",
                inner + "  Material skin {", inner + "    1; 0.9; 0.8; 1;;", inner + "    12.5;",
                inner + "    0; 0; 0;;", inner + "    0; 0; 0;;",
                inner + '    TextureFilename { "textures/skin.png"; }', inner + "  }", inner + "}"]
        out += [inner + "MeshNormals {", inner + "  %d;" % len(normals)]
        out += listed(["%s; %s; %s;" % tuple(form(c) for c in p) for p in normals], inner + "  ")
        out.append(inner + "  %d;" % len(quads))
        out += listed(faces, inner + "  ")
        out += [inner + "}", inner + "MeshTextureCoords {", inner + "  %d;" % len(uvs)]
        out += listed(["%s; %s;" % (form(u), form(v)) for u, v in uvs], inner + "  ")
        out += [inner + "}", inner + "XSkinMeshHeader {", inner + "  1;", inner + "  3;", inner + "  1;", inner + "}",
                inner + "SkinWeights {", inner + '  "%s";' % name, inner + "  %d;" % len(vertices)]
        indexes = [str(i) for i in range(len(vertices))]
        weights = [form(1.0)] * len(vertices)
        for values in (indexes, weights):
            for start in range(0, len(values), 8):
                chunk = values[start:start + 8]
                end = ";" if start + 8 >= len(values) else ","
                out.append(inner + "  " + ", ".join(chunk) + end)
        out += [inner + "  " + matrix(offset_of(places[name]), form, ", "), inner + "}", body + "}"]
        for child in children(name):
            out += frame(child, depth + 1)
        return out + [pad + "}"]

    lines += frame(BONES[0], 0)
    for m, motion in enumerate(MOTIONS):
        lines += ["", "// motion %d" % m, "AnimationSet %s {" % motion]
        for index, (name, _, _) in enumerate(BONES):
            keys = motion_keys(m, index)
            lines += ["  Animation Anim_%s_%s {" % (motion, name), "    { %s }" % name]
            for kind, entries in (
                    (0, ["%d; 4; %s;;" % (t, ", ".join(form(c) for c in q)) for t, q, _, _ in keys]),
                    (1, ["%d; 3; %s;;" % (t, ", ".join(form(c) for c in s)) for t, _, s, _ in keys]),
                    (2, ["%d; 3; %s;;" % (t, ", ".join(form(c) for c in p)) for t, _, _, p in keys])):
                lines += ["    AnimationKey {", "      %d;" % kind, "      %d;" % len(entries)]
                lines += listed(entries, "      ")
                lines.append("    }")
            lines.append("  }")
        lines.append("}")
    return lines, "\n"


# --- the exponents file

def exponents_file():
    form = exponent
    lines = ["xof 0303txt 0032", "", "AnimTicksPerSecond {", " 4800;", "}", ""]
    lines += ["Material BodyMaterial {", " 7.000000e-001;7.000000e-001;7.000000e-001;1.000000e+000;;",
              " 1.000000e+001;", " 0.000000e+000;0.000000e+000;0.000000e+000;;",
              " 0.000000e+000;0.000000e+000;0.000000e+000;;", ' TextureFilename {', '  "body.dds";', " }", "}", ""]

    def frame(bone, depth):
        name, _, offset = bone
        pad = " " * depth
        out = [pad + "Frame %s" % name, pad + "{", pad + " FrameTransformMatrix {",
               pad + "  " + matrix(xfile.translation(offset), form), pad + " }"]
        for child in children(name):
            out += frame(child, depth + 1)
        return out + [pad + "}"]

    vertices, normals, uvs, quads, ranges = whole_body(form)
    places = bone_places()
    mesh = [" Mesh Body_Mesh {", "  %d;" % len(vertices)]
    mesh += listed(["%s;%s;%s;" % tuple(form(c) for c in p) for p in vertices], "  ", ";")
    # Triangles here: each quad as two.
    triangles = []
    for a, b, c, d in quads:
        triangles += [(a, b, c), (c, d, a)]
    mesh.append("  %d;" % len(triangles))
    faces = ["3;%d,%d,%d;" % t for t in triangles]
    mesh += listed(faces, "  ", ";")
    mesh += ["  VertexDuplicationIndices {", "   %d;" % len(vertices), "   %d;" % len(vertices)]
    mesh += listed([str(i) for i in range(len(vertices))], "   ")
    mesh += ["  }", "  MeshMaterialList {", "   1;", "   %d;" % len(triangles)]
    rows = [",".join(["0"] * min(16, len(triangles) - start)) for start in range(0, len(triangles), 16)]
    mesh += listed(rows, "   ")
    mesh += ["   { BodyMaterial }", "  }", "  MeshNormals {", "   %d;" % len(normals)]
    mesh += listed(["%s;%s;%s;" % tuple(form(c) for c in p) for p in normals], "   ", ";")
    mesh.append("   %d;" % len(triangles))
    mesh += listed(faces, "   ", ";")
    mesh += ["  }", "  MeshTextureCoords {", "   %d;" % len(uvs)]
    mesh += listed(["%s;%s;" % (form(u), form(v)) for u, v in uvs], "   ", ";")
    mesh += ["  }", "  XSkinMeshHeader {", "   1;", "   3;", "   %d;" % len(ranges), "  }"]
    for name, first, end in ranges:
        mesh += ["  SkinWeights {", '   "%s";' % name, "   %d;" % (end - first)]
        mesh += listed([str(i) for i in range(first, end)], "   ")
        mesh += listed([form(1.0)] * (end - first), "   ")
        mesh += ["   " + matrix(offset_of(places[name]), form), "  }"]
    mesh.append(" }")

    lines += ["Frame Root", "{", " FrameTransformMatrix {", "  " + matrix(xfile.translation((0, 0, 0)), form), " }"]
    lines += mesh
    lines += frame(BONES[0], 1)
    lines += ["}", ""]
    for m, motion in enumerate(MOTIONS):
        lines.append("AnimationSet %s {" % motion)
        for index, (name, _, _) in enumerate(BONES):
            keys = motion_keys(m, index, 15)
            lines += [" Animation {", "  { %s }" % name]
            for kind, entries in (
                    (0, ["%d;4;%s;;" % (t, ", ".join(form(c) for c in q)) for t, q, _, _ in keys]),
                    (1, ["%d;3;%s;;" % (t, ", ".join(form(c) for c in s)) for t, _, s, _ in keys]),
                    (2, ["%d;3;%s;;" % (t, ", ".join(form(c) for c in p)) for t, _, _, p in keys])):
                lines += ["  AnimationKey {", "   %d;" % kind, "   %d;" % len(entries)]
                lines += listed(entries, "   ", ";")
                lines.append("  }")
            lines.append(" }")
        lines.append("}")
    return lines, "\r\n"


FILES = {
    "exported_templates.x": templates_file,
    "exported_compact.x": compact_file,
    "exported_exponents.x": exponents_file,
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_exported_models.py FOLDER")
    os.makedirs(sys.argv[1], exist_ok=True)
    for name, make in FILES.items():
        lines, end = make()
        with open(os.path.join(sys.argv[1], name), "w", newline=end) as f:
            for line in lines:
                f.write(line + "\n")


if __name__ == "__main__":
    main()
