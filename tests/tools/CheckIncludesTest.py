#!/usr/bin/env python3
"""scripts/check-includes on small source trees of its own: an include that reaches up fails
until it is listed under a reason, however it is spelled (angle brackets, "..", ".", a macro, a
line continuation, a comment in the directive, #import, a digraph, a folder or header linked
into a lower folder, an included ".inc" file), and so does a forward declaration of a higher
class and a function declared by hand below and defined above (with a build folder); a listed
line the code no longer has, a line without a reason, an exception for platform/ or core/, a
count that does not match the list, a count above a committed one and a count above the floor
in a clone without history fail; a game file the compiler reads through an include the check cannot
follow fails even in the includer's own folder; includes at or below the includer's folder, a
macro that names a system header, and tests/, pass unlisted.

    CheckIncludesTest.py <scripts/check-includes> <scratch folder>
"""
import os
import shutil
import json
import subprocess
import sys


class Link(str):
    """A symbolic link to the path it holds, relative to the link's folder."""


def make_tree(root, sources, listing):
    shutil.rmtree(root, ignore_errors=True)
    for path, text in sources.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        if isinstance(text, Link):
            os.symlink(text, os.path.join(root, path))
            continue
        with open(os.path.join(root, path), "w", encoding="utf-8") as out:
            out.write(text)
    os.makedirs(os.path.join(root, "scripts"), exist_ok=True)
    with open(os.path.join(root, "scripts", "upward-includes.txt"), "w", encoding="utf-8") as out:
        out.write(listing)


BASE = {
    "core/A.h": '#pragma once\n#include "platform/fs/B.h"\n',
    "engine/C.h": '#pragma once\nclass CC;\n',
    "engine/C.cpp": '#include "engine/C.h"\n#include "C.h"\n#include "core/A.h"\n#include <vector>\n',
    "render/D.cpp": '#include "render/D.h"\n#include "world/E.h"\n',
    "app/F.h": '#pragma once\nclass CF {\n};\nstruct TInF {};\n',
    "tests/render/DTest.cpp": '#include "app/F.h"\n',
}
COUNTS = "count includes 1\ncount declarations 0\n"
UPWARD = "# The renderer asks the world.\n" + COUNTS + "render/D.cpp -> world/E.h\n"


def spelled(spelling):
    """engine/G.cpp reaching app/F.h by another spelling: the check must see through it."""
    return {"engine/G.cpp": f"#include {spelling}\n"}


CASES = [
    # name, extra sources, listing, expected exit, text the output must hold
    ("listed upward include", {}, UPWARD, 0, "1 listed"),
    ("unlisted upward include", {}, "# counts\ncount includes 0\ncount declarations 0\n", 1,
     "render/D.cpp: includes world/E.h"),
    ("stale listed line", {}, UPWARD.replace("includes 1", "includes 2") + "engine/C.cpp -> app/G.h\n",
     1, "no longer reaches up"),
    ("line without reason", {}, COUNTS + "render/D.cpp -> world/E.h\n", 1, "no reason above it"),
    ("core may not reach up", {"core/H.cpp": '#include "engine/C.h"\n'},
     UPWARD + "\n# Core reaches up.\ncore/H.cpp -> engine/C.h\n", 1, "core/ may not reach up"),
    ("indented include", {"world/I.cpp": '  #  include "editor/J.h"\n'}, UPWARD, 1,
     "world/I.cpp: includes editor/J.h"),
    ("angle brackets", spelled("<app/F.h>"), UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("parent of the includer's folder", spelled('"../app/F.h"'), UPWARD, 1,
     "engine/G.cpp: includes app/F.h"),
    ("folder and parent folded", spelled('"engine/../app/F.h"'), UPWARD, 1,
     "engine/G.cpp: includes app/F.h"),
    ("dot folded", spelled('"./../app/F.h"'), UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("higher class declared", {"world/K.h": "#pragma once\nclass CF;\n"}, UPWARD, 1,
     "world/K.h: declares class CF"),
    ("higher class defined beside another, as a friend", {"world/K.h": "class X {\n  friend struct TInF;\n};\n"},
     UPWARD, 1, "world/K.h: declares class TInF"),
    ("macro", {"engine/G.cpp": '#define H "app/F.h"\n#include H\n'}, UPWARD, 1,
     "engine/G.cpp: the compiler read app/F.h, of a folder above its own,"),
    ("line continuation", {"engine/G.cpp": '#include \\\n"app/F.h"\n'}, UPWARD, 1,
     "engine/G.cpp: includes app/F.h"),
    ("comment in the directive", {"engine/G.cpp": '#include /* the form */ "app/F.h"\n'}, UPWARD, 1,
     "engine/G.cpp: includes app/F.h"),
    ("import", {"engine/G.cpp": '#import "app/F.h"\n'}, UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("digraph", {"engine/G.cpp": '%:include "app/F.h"\n'}, UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("folder linked below", {"engine/up": Link("../app"), "engine/G.cpp": '#include "engine/up/F.h"\n'},
     UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("header linked below", {"engine/F.h": Link("../app/F.h"), "engine/G.cpp": '#include "engine/F.h"\n'},
     UPWARD, 1, "engine/G.cpp: includes app/F.h"),
    ("included inc file", {"engine/G.inc": '#include "app/F.h"\n', "engine/G.cpp": '#include "G.inc"\n'},
     UPWARD, 1, "engine/G.inc: includes app/F.h"),
    ("macro at its own folder", {"engine/G.cpp": '#define H "engine/C.h"\n#include H\n'}, UPWARD, 1,
     "engine/G.cpp: the compiler read engine/C.h which none of the includes"),
    ("macro of a system header", {"engine/G.cpp": '#define H <vector>\n#include H\n'}, UPWARD, 0,
     "1 listed"),
    ("listed declaration", {"world/K.h": "#pragma once\nclass CF;\n"},
     UPWARD.replace("declarations 0", "declarations 1") + "\n# The world names the form.\nworld/K.h -> class CF\n",
     0, "1 listed upward declarations"),
    ("lower class declared", {"app/L.h": "class CC;\n"}, UPWARD, 0, "1 listed"),
    ("count that does not match", {}, UPWARD.replace("includes 1", "includes 3"), 1,
     "'count includes 3' but 1 such lines are listed"),
    ("no count", {}, "# The renderer asks the world.\nrender/D.cpp -> world/E.h\n", 1,
     "no 'count includes 1' line"),
]


def run_check(checker, root):
    run = subprocess.run([sys.executable, "-B", checker, root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def git(root, *args):
    subprocess.run(["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t", *args],
                   check=True, capture_output=True)


def raised_count(checker, scratch):
    """A list whose count rises above a committed version's fails, even with its lines and count
    in agreement: an exception added on a branch cannot be listed."""
    root = os.path.join(scratch, "raised_count")
    make_tree(root, BASE, UPWARD)
    git(root, "init", "-q")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "base")
    code, output = run_check(checker, root)
    if code != 0:
        return [f"raised count: the committed list fails itself:\n{output}"]
    with open(os.path.join(root, "engine", "G.cpp"), "w", encoding="utf-8") as out:
        out.write(spelled("<app/F.h>")["engine/G.cpp"])
    with open(os.path.join(root, "scripts", "upward-includes.txt"), "w", encoding="utf-8") as out:
        out.write(UPWARD.replace("includes 1", "includes 2") + "engine/G.cpp -> app/F.h\n")
    faults = []
    for stage in ("uncommitted", "committed"):
        code, output = run_check(checker, root)
        if code != 1 or "is above the 1 of commit" not in output:
            faults.append(f"raised count ({stage}): exit {code}, output:\n{output}")
        if stage == "uncommitted":
            git(root, "add", "-A")
            git(root, "commit", "-q", "-m", "raise")
    return faults


def shallow_clone(checker, scratch):
    """A clone without history holds the floor written in its own check: a count raised above
    it fails, though no earlier version of the list is there to compare with."""
    root = os.path.join(scratch, "shallow_origin")
    make_tree(root, BASE, UPWARD)
    with open(checker, encoding="utf-8") as source:
        text = source.read()
    floor = 'FLOOR = {"includes": 1, "declarations": 0}'
    text = "\n".join(floor if line.startswith("FLOOR = ") else line for line in text.split("\n"))
    with open(os.path.join(root, "scripts", "check-includes"), "w", encoding="utf-8") as out:
        out.write(text)
    git(root, "init", "-q")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "base")
    with open(os.path.join(root, "engine", "G.cpp"), "w", encoding="utf-8") as out:
        out.write(spelled("<app/F.h>")["engine/G.cpp"])
    with open(os.path.join(root, "scripts", "upward-includes.txt"), "w", encoding="utf-8") as out:
        out.write(UPWARD.replace("includes 1", "includes 2") + "engine/G.cpp -> app/F.h\n")
    git(root, "add", "-A")
    git(root, "commit", "-q", "-m", "raise")
    clone = os.path.join(scratch, "shallow_clone")
    shutil.rmtree(clone, ignore_errors=True)
    subprocess.run(["git", "clone", "-q", "--depth", "1", "file://" + root, clone], check=True,
                   capture_output=True)
    code, output = run_check(os.path.join(clone, "scripts", "check-includes"), clone)
    if code != 1 or "'count includes 2' is above the floor of 1" not in output:
        return [f"shallow clone: exit {code}, output:\n{output}"]
    return []


def compile_tree(root, sources):
    """Compiles a tree's sources into root/build as a build would, with its compile_commands.json."""
    build = os.path.join(root, "build")
    os.makedirs(build, exist_ok=True)
    entries = []
    for source in sources:
        output = source.replace("/", "_") + ".o"
        command = ["c++", "-std=c++20", "-I" + root, "-o", output, "-c", os.path.join(root, source)]
        subprocess.run(command, cwd=build, check=True, capture_output=True)
        entries.append({"directory": build, "arguments": command, "file": os.path.join(root, source)})
    with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
        json.dump(entries, out)
    return build


SYMBOL_CASES = [
    # name, sources, expected exit, text the output must hold
    ("function declared by hand below", {
        "engine/G.cpp": "void AppRun();\nvoid EngineRun() { AppRun(); }\n",
        "app/F.cpp": '#include "app/F.h"\nvoid AppRun() {}\n'},
     1, "engine/G.cpp: uses AppRun(), defined in app/F.cpp of a folder above its own"),
    ("function of a lower folder", {
        "engine/G.cpp": "void EngineRun() {}\n",
        "app/F.cpp": '#include "app/F.h"\nvoid EngineRun();\nvoid AppRun() { EngineRun(); }\n'},
     0, "objects checked"),
    ("function of a higher folder through a listed include", {
        "render/D.cpp": '#include "render/D.h"\n#include "world/E.h"\nvoid Draw() { WorldRun(); }\n',
        "world/E.h": "#pragma once\nvoid WorldRun();\n",
        "world/E.cpp": '#include "world/E.h"\nvoid WorldRun() {}\n'},
     0, "objects checked"),
    ("function declared by hand beside a listed include of another class", {
        "render/D.cpp": '#include "render/D.h"\n#include "world/E.h"\nvoid WorldOther();\n'
                        'void Draw() { WorldOther(); }\n',
        "world/M.cpp": "void WorldOther() {}\n"},
     1, "render/D.cpp: uses WorldOther(), defined in world/M.cpp of a folder above its own"),
]


def symbols(checker, scratch):
    faults = []
    for name, extra, expected, text in SYMBOL_CASES:
        root = os.path.join(scratch, name.replace(" ", "_"))
        sources = {**BASE, "platform/fs/B.h": "#pragma once\n", "render/D.h": "#pragma once\n",
                   "world/E.h": "#pragma once\n", **extra}
        make_tree(root, sources, UPWARD)
        build = compile_tree(root, sorted(path for path in sources
                                          if path.endswith(".cpp") and not path.startswith("tests/")))
        run = subprocess.run([sys.executable, "-B", checker, root, "--build", build],
                             capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode != expected or text not in output:
            faults.append(f"{name}: exit {run.returncode} (expected {expected}), output:\n{output}")
    return faults


def main():
    checker, scratch = sys.argv[1], sys.argv[2]
    faults = []
    for name, extra, listing, expected, text in CASES:
        root = os.path.join(scratch, name.replace(" ", "_"))
        make_tree(root, {**BASE, **extra}, listing)
        code, output = run_check(checker, root)
        if code != expected or text not in output:
            faults.append(f"{name}: exit {code} (expected {expected}), output:\n{output}")
    faults += raised_count(checker, scratch)
    faults += shallow_clone(checker, scratch)
    faults += symbols(checker, scratch)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
