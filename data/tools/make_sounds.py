#!/usr/bin/env python3
"""Makes the sample sound effects in data/__common/sound: the console's key sounds, the game
menu's opening sound, and a step, a clang, a splash and a looping hum for world cues.
All are 16-bit mono PCM at 22050 Hz (3D sounds must be mono). Deterministic: the noise comes
from a seeded generator, so running it again writes the same bytes."""

import math
import os
import random
import struct
import wave

import outfolder

RATE = 22050


def write(root, name, samples):
    """Writes `samples` as __common/sound/`name` under the data folder `root`."""
    out = os.path.join(root, "__common", "sound")
    os.makedirs(out, exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    with wave.open(os.path.join(out, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def tone(freqs, seconds, level=0.5, decay=8.0, attack=0.004):
    """Sine partials (frequency, weight) with a short attack and an exponential decay."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * math.exp(-decay * t)
        out.append(level * env * sum(w * math.sin(2 * math.pi * f * t) for f, w in freqs))
    return out


def sweep(f0, f1, seconds, level=0.45):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        phase += 2 * math.pi * f / RATE
        env = min(1.0, i / 60) * min(1.0, (n - i) / 200)
        out.append(level * env * math.sin(phase))
    return out


def noise(seconds, seed, level, decay, smooth):
    """Noise through a one-pole low pass (smooth near 1: darker) with an exponential decay."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y = smooth * y + (1 - smooth) * rng.uniform(-1, 1)
        t = i / RATE
        out.append(level * math.exp(-decay * t) * y * min(1.0, t / 0.002))
    return out


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


def hum():
    """A mains-like hum whose length is a whole number of cycles, so it loops without a click."""
    base = 110.0
    n = int(round(RATE / base)) * 110   # about half a second of whole cycles
    f = RATE / int(round(RATE / base))
    return [0.3 * (math.sin(2 * math.pi * f * i / RATE) + 0.4 * math.sin(4 * math.pi * f * i / RATE)
                   + 0.15 * math.sin(6 * math.pi * f * i / RATE)) for i in range(n)]


def main(root=outfolder.DATA):
    write(root, "input_key.wav", tone([(1760, 1.0)], 0.05, decay=60))
    write(root, "input_delete.wav", tone([(660, 1.0), (990, 0.3)], 0.08, decay=40))
    write(root, "input_apply.wav", tone([(880, 1.0)], 0.09, decay=20) + tone([(1320, 1.0)], 0.14, decay=18))
    write(root, "input_cancel.wav", sweep(900, 400, 0.15))
    write(root, "input_fail.wav", tone([(220, 1.0), (233, 0.8)], 0.25, decay=10))
    write(root, "menu_open.wav", sweep(400, 1200, 0.12) + tone([(1200, 1.0), (1800, 0.3)], 0.15, decay=20))
    write(root, "step.wav", normalise(noise(0.12, 1, 1.0, 35, 0.92), 0.6))
    write(root, "clang.wav", tone([(523, 1.0), (1390, 0.6), (2270, 0.4), (3310, 0.25)], 0.9, decay=5))
    splash = noise(0.6, 2, 1.0, 6, 0.55)
    write(root, "splash.wav", normalise([s * min(1.0, i / 400) for i, s in enumerate(splash)], 0.6))
    write(root, "hum.wav", hum())


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
