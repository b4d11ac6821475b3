#!/usr/bin/env python3
"""scripts/check-includes on small source trees of its own: an include that reaches up fails
until it is listed under a reason; a listed line the code no longer has, a line without a
reason and an exception for platform/ or core/ fail; includes at or below the includer's
folder, and tests/, pass unlisted.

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
    "engine/C.cpp": '#include "engine/C.h"\n#include "core/A.h"\n#include <vector>\n',
    "render/D.cpp": '#include "render/D.h"\n#include "world/E.h"\n',
    "tests/render/DTest.cpp": '#include "app/F.h"\n',
}
UPWARD = "# The renderer asks the world.\nrender/D.cpp -> world/E.h\n"

CASES = [
    # name, extra sources, listing, expected exit, text the output must hold
    ("listed upward include", {}, UPWARD, 0, "1 listed"),
    ("unlisted upward include", {}, "", 1, "render/D.cpp: includes world/E.h"),
    ("stale listed line", {}, UPWARD + "engine/C.cpp -> app/G.h\n", 1, "no longer reaches up"),
    ("line without reason", {}, "render/D.cpp -> world/E.h\n", 1, "no reason above it"),
    ("core may not reach up", {"core/H.cpp": '#include "engine/C.h"\n'},
     UPWARD + "\n# Core reaches up.\ncore/H.cpp -> engine/C.h\n", 1, "core/ may not reach up"),
    ("indented include", {"world/I.cpp": '  #  include "editor/J.h"\n'}, UPWARD, 1,
     "world/I.cpp: includes editor/J.h"),
]


def main():
    checker, scratch = sys.argv[1], sys.argv[2]
    faults = []
    for name, extra, listing, expected, text in CASES:
        root = os.path.join(scratch, name.replace(" ", "_"))
        make_tree(root, {**BASE, **extra}, listing)
        run = subprocess.run([sys.executable, "-B", checker, root], capture_output=True, text=True)
        output = run.stdout + run.stderr
        if run.returncode != expected or text not in output:
            faults.append(f"{name}: exit {run.returncode} (expected {expected}), output:\n{output}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
