#!/usr/bin/env python3
"""Runs every content script of data/tools (but make_music.py, which needs lame) into a
scratch folder of its own and compares each file it writes with the committed one, byte for
byte. A script must write something there, only files that data/ holds, and nothing into
data/ itself.

    ContentScriptsTest.py <data folder> <scratch folder>
"""
import os
import shutil
import subprocess
import sys

LEFT_OUT = {"make_music.py"}  # needs lame


def files_under(root):
    found = {}
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if d != "__pycache__"]
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, root)] = os.stat(path).st_mtime_ns
    return found


def check_script(data, tools, script, out):
    """The faults of one script, as lines."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # -B: no byte code beside the tools in the source tree.
    run = subprocess.run([sys.executable, "-B", os.path.join(tools, script), out],
                         cwd=out, capture_output=True, text=True)
    if run.returncode != 0:
        return ["%s failed (%d): %s" % (script, run.returncode, run.stderr.strip())]
    written = sorted(files_under(out))
    if not written:
        return ["%s wrote nothing into %s" % (script, out)]
    faults = []
    for name in written:
        committed = os.path.join(data, name)
        if not os.path.isfile(committed):
            faults.append("%s wrote %s, which data/ does not hold" % (script, name))
            continue
        with open(os.path.join(out, name), "rb") as f:
            made = f.read()
        with open(committed, "rb") as f:
            kept = f.read()
        if made != kept:
            at = next((i for i, (a, b) in enumerate(zip(made, kept)) if a != b), min(len(made), len(kept)))
            faults.append("%s wrote %s unlike the committed file: %d bytes against %d, first difference at byte %d"
                          % (script, name, len(made), len(kept), at))
    return faults


def main():
    data, scratch = (os.path.abspath(a) for a in sys.argv[1:3])
    tools = os.path.join(data, "tools")
    scripts = sorted(n for n in os.listdir(tools) if n.startswith("make_") and n.endswith(".py") and n not in LEFT_OUT)
    before = files_under(data)
    faults = []
    for script in scripts:
        faults += check_script(data, tools, script, os.path.join(scratch, script[:-3]))
    after = files_under(data)
    touched = sorted(n for n in set(before) | set(after) if before.get(n) != after.get(n))
    faults += ["a script wrote data/%s instead of its output folder" % n for n in touched]
    for fault in faults:
        print(fault)
    print("%d scripts run, %d faults" % (len(scripts), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
