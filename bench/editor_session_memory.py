#!/usr/bin/env python3
"""The real program's resident memory over a map editor session on a generated map.

    python3 bench/editor_session_memory.py BUILD/tarvin data OUT_FOLDER

Copies the program and the bundled content (data/) into OUT_FOLDER, starts the sample on its
first stage without the opening scene, with a map of NSEL crates in the caret cube one step
right of the origin and NREST more 2 units apart beyond x = 10 (environment, defaults 10,000
and 20,051). The run, headless under xvfb-run with software GL, pinned to cores 4-7: the
map editor opened from the console (nothing selected), the caret moved onto the crates (they
are the selection), Ctrl+C (the clipboard holds them), Escape (the clipboard emptied, the
crates selected again); PHASE frames (default 120) after each step. The process's resident
memory is sampled every quarter second; the script prints it at each step, read from the
time of a screenshot taken then, and the wall time a frame took since the step before (from
the times of the two screenshots, so programs without a frame clock of their own compare).
CORES (default 4-7) are the cores the program runs on; PREFIX, a command the program is started
under (a profiler: PREFIX="perf record -o perf.data").

With CYCLES=N (default 0) the run goes on with N cycles on the selection: Ctrl+C (copied),
Escape, Ctrl+X (copied and deleted), Ctrl+V (pasted back where they were), Escape (the
clipboard emptied, the crates selected again), GAP frames (default 10) after each; the memory
is printed after the first cycle and after the last. With PASTESAVE=1 the selection is then copied again, pasted at the caret and the map saved with
Ctrl+S, each step's frame timed with the four frames after it. With FIXEDSTEP=1 every frame is a sixtieth
of a second of game time (the switch XFLEXIBLEFPS), so the screenshots of two runs (two builds)
compare byte for byte. With LEVEL=1 the view pad's down arrow is held for 30 frames once the editor
is open: with FIXEDSTEP=1 the view, which opens looking down on the caret at 45 degrees, is
then level with it, as builds before that first view opened it (for frame times against them).
With IDLEONLY=1 the program closes after the idle frames (the editor open, nothing selected,
PHASE frames), for the idle frame alone.
"""
import glob, os, shutil, subprocess, sys, time

exe, data, out = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
nsel = int(os.environ.get("NSEL", "10000"))
nrest = int(os.environ.get("NREST", "20051"))
phase = int(os.environ.get("PHASE", "120"))
cycles = int(os.environ.get("CYCLES", "0"))
gap = int(os.environ.get("GAP", "10"))

if os.path.exists(out):
    shutil.rmtree(out)
os.makedirs(out)
shutil.copy(exe, out + "/tarvin")
for entry in os.listdir(data):
    if entry != "tools":
        source = os.path.join(data, entry)
        (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, os.path.join(out, entry))

if os.environ.get("FIXEDSTEP") == "1":
    open(out + "/cheat.txt", "ab").write(b"XFLEXIBLEFPS\r\n")

# The scenario starts on stage 1 (third field of the "__scenario" line), without its opening.
scenario = open(out + "/sample/scenario.txt", "rb").read()
head = scenario.index(b'"__scenario"')
quotes = [i for i in range(head, scenario.index(b"\n", head)) if scenario[i:i + 1] == b'"']
scenario = scenario[:quotes[4] + 1] + b"stage1" + scenario[quotes[5]:]
open(out + "/sample/scenario.txt", "wb").write(scenario)
missions = out + "/sample/stage1/stage.mapmission"
text = open(missions, "rb").read().replace(b'<Mission>, [Enable], "opening", TRUE\r\n', b"")
open(missions, "wb").write(text)

lines = []
for k in range(nsel):
    lines.append('[Profile], "c%d", "crate", [Position], %.4f, 0.1000, %.4f, \r\n'
                 % (k, 1.1 + (k % 100) * 0.0005, 0.1 + (k // 100) * 0.0005))
for k in range(nrest):
    lines.append('[Profile], "f%d", "crate", [Position], %.4f, 0.1000, %.4f, \r\n'
                 % (k, 10 + (k % 150) * 2.0, (k // 150) * 2.0))
open(out + "/sample/stage1/stage.map", "w", newline="").write("".join(lines))

# The editor's widgets at 640 x 480: the caret pad's right arrow, in the pad's twelfth column
# and its middle row. CARET_PAD is the pad's left, top, width and height in screen fractions:
# by default where the editor puts it now; builds before the pad moved above the view pad
# (1710ef7 among them) need CARET_PAD=0.36,0.79,0.5,0.2.
pad = [float(v) for v in os.environ.get("CARET_PAD", "0.47,0.53,0.52,0.2").split(",")]
caret_right = "Mouse.to=%d/%d" % (round((pad[0] + pad[2] / 12 * 11.5) * 640), round((pad[1] + pad[3] / 2 + 0.025) * 480))
steps, marks, frame = [], [], [8]


def step(keys, gap):
    steps.append("%d:%s" % (frame[0], keys))
    frame[0] += gap


def mark(name, gap):
    frame[0] += gap
    marks.append((frame[0], name))
    frame[0] += 2


step("+F11,+Escape", 2)
step("-F11,-Escape", 4)
for key in "MAPEDITMENU":
    step(key, 2)
step("Return", 4)
step("Escape", 8)
step("Escape", 20)
if os.environ.get("LEVEL") == "1":
    # The view pad's down arrow (90 degrees a second).
    step("Mouse.to=%d/%d" % (round((0.86 + 0.13 / 3 * 1.5) * 640), round((0.94 + 0.025) * 480)), 2)
    step("+Mouse.left", 30)
    step("-Mouse.left", 4)
mark("editor open, nothing selected", 10)
mark("... %d frames later" % phase, phase)
# With IDLEONLY=1 the run ends after the idle frames, nothing selected.
if os.environ.get("IDLEONLY") != "1":
    step(caret_right, 2)
    step("Mouse.left", 10)
    mark("%d selected" % nsel, 10)
    mark("... %d frames later" % phase, phase)
    step("+Left_Ctrl", 2)
    step("C", 2)
    step("-Left_Ctrl", 10)
    mark("copied", 10)
    mark("... %d frames later" % phase, phase)
    step("Escape", 10)
    mark("clipboard emptied", 10)
    mark("... %d frames later" % phase, phase)
    if os.environ.get("PASTESAVE") == "1":
        # The selection copied again and pasted at the caret (beside the map's NSEL + NREST a
        # second NSEL), then the map saved with Ctrl+S; each timed over the five frames around it.
        step("+Left_Ctrl", 2)
        step("C", 2)
        step("-Left_Ctrl", 10)
        mark("copied again", 10)
        step("+Left_Ctrl", 1)
        step("V", 1)
        step("-Left_Ctrl", 1)
        mark("pasted (5 frames)", 0)
        mark("... 10 frames later", 10)
        step("+Left_Ctrl", 1)
        step("S", 1)
        step("-Left_Ctrl", 1)
        mark("saved with Ctrl+S (5 frames)", 0)
        mark("... 10 frames later", 10)
    for cycle in range(cycles):
        for keys in ("C", "Escape", "X", "V", "Escape"):
            if keys == "Escape":
                step(keys, gap)
                continue
            step("+Left_Ctrl", 2)
            step(keys, 2)
            step("-Left_Ctrl", gap)
        if cycle == 0 or cycle == cycles - 1:
            mark("after cycle %d" % (cycle + 1), gap)

shots = ",".join("%d:%s/mark%d.ppm" % (f, out, i) for i, (f, _) in enumerate(marks))
env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy",
           TARVIN_GAME_INPUT=" ".join(steps), TARVIN_CLOSE_AFTER_FRAMES=str(frame[0] + 10),
           TARVIN_SCREENSHOT=shots,
           # The cycles cut and paste: the close asks about the unsaved map, and Return saves
           # it into this copy of the program folder.
           TARVIN_DIALOG_INPUT="return")
run = subprocess.Popen(["xvfb-run", "-a", "-s", "-screen 0 640x480x24", "taskset", "-c", os.environ.get("CORES", "4-7")] + os.environ.get("PREFIX", "").split() + ["./tarvin"],
                       cwd=out, env=env, stdout=open(out + "/output.txt", "w"), stderr=subprocess.STDOUT)


def find_program():
    for folder in glob.glob("/proc/[0-9]*"):
        try:
            if os.readlink(folder + "/cwd") == out and open(folder + "/comm").read().strip() == "tarvin":
                return folder
        except OSError:
            pass
    return None


samples, start, program = [], time.time(), None
while run.poll() is None:
    try:
        if program is None:
            raise OSError
        for line in open(program + "/status"):
            if line.startswith("VmRSS"):
                samples.append((time.time() - start, int(line.split()[1]) // 1024))
    except OSError:
        program = find_program()
    time.sleep(0.25)

last = None
for i, (at_frame, name) in enumerate(marks):
    path = "%s/mark%d.ppm" % (out, i)
    if not os.path.exists(path):
        print("%-32s (no screenshot)" % name)
        last = None
        continue
    at = os.path.getmtime(path) - start
    before = [mb for t, mb in samples if t <= at]
    pace = ""
    if last is not None:
        pace = "  %7.1f ms a frame" % (1000.0 * (at - last[1]) / (at_frame - last[0]))
    print("%-32s %7.1f s  %5d MB%s" % (name, at, before[-1] if before else -1, pace))
    last = (at_frame, at)
if samples:
    print("peak %d MB, last %d MB" % (max(mb for _, mb in samples), samples[-1][1]))
