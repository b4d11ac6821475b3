#!/usr/bin/env python3
"""scripts/check-includes on small source trees of its own: an include that reaches up fails
until it is listed under a reason, however it is spelled (angle brackets, "..", "."), and so
does a forward declaration of a higher class; a listed line the code no longer has, a line
without a reason, an exception for platform/ or core/, a count that does not match the list and
a count above a committed one fail; includes at or below the includer's folder, and tests/,
pass unlisted.

    CheckIncludesTest.py <scripts/check-includes> <scratch folder>
"""
import os
import shutil
import subprocess
import sys


def make_tree(root, sources, listing):
    shutil.rmtree(root, ignore_errors=True)
    for path, text in sources.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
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
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
