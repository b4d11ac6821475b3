#!/usr/bin/env python3
"""Times two model readers as whole processes on the same X text files.

For every file: our reader's bench tool (`--ours`, given the file) and `assimp info FILE
--raw` (no post-processing). Each is first run once to check that it reads the file: an
assimp run that exits non-zero or prints "ERROR" fails the whole comparison, so no figure
comes from a file assimp did not read; so does a failing run of ours. Then the two run in
turn, after one warm-up each, and the medians of the wall times give the rates in MB/s and
their ratio (ours / assimp; above 1 means ours is faster).

Usage: compare_model_readers.py --ours TOOL [--runs N] FILE...
"""
import argparse
import os
import statistics
import subprocess
import sys
import time


def run(command, keep_output=True):
    """(exit code, output, wall seconds) of one whole process; timed runs throw the
    output away."""
    out = subprocess.PIPE if keep_output else subprocess.DEVNULL
    start = time.perf_counter()
    done = subprocess.run(command, stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    return done.returncode, (done.stdout or b"").decode("utf-8", "replace"), seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ours", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()

    readers = {"ours": lambda f: [args.ours, f], "assimp": lambda f: ["assimp", "info", f, "--raw"]}
    failed = []
    for path in args.files:
        code, text, _ = run(readers["assimp"](path))
        if code != 0 or "ERROR" in text:
            failed.append("assimp: %s (exit %d)\n%s" % (path, code, text.strip()[-400:]))
        code, text, _ = run(readers["ours"](path))
        if code != 0:
            failed.append("ours: %s (exit %d)\n%s" % (path, code, text.strip()[-400:]))
    if failed:
        print("\n".join(failed), file=sys.stderr)
        return 1

    print("%-28s %9s %12s %12s %14s %14s %7s" % ("file", "KB", "ours ms", "assimp ms", "ours MB/s",
                                                "assimp MB/s", "ratio"))
    slower = []
    for path in args.files:
        size = os.path.getsize(path)
        times = {"ours": [], "assimp": []}
        for i in range(args.runs + 1):
            for name, command in readers.items():
                _, _, seconds = run(command(path), keep_output=False)
                if i > 0:  # the first round warms the caches
                    times[name].append(seconds)
        ours = statistics.median(times["ours"])
        theirs = statistics.median(times["assimp"])
        rate_ours = size / ours / 1e6
        rate_theirs = size / theirs / 1e6
        print("%-28s %9.1f %12.2f %12.2f %14.2f %14.2f %7.2f" % (
            os.path.basename(path), size / 1024.0, ours * 1e3, theirs * 1e3, rate_ours, rate_theirs,
            rate_ours / rate_theirs))
        if rate_ours < rate_theirs:
            slower.append(os.path.basename(path))
    if slower:
        print("ours is slower on: " + ", ".join(slower))
    return 0


if __name__ == "__main__":
    sys.exit(main())
