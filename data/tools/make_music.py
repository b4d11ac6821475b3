#!/usr/bin/env python3
"""Makes the sample stage music (data/__common/sound/stage_theme.mp3).

Eight seconds of a plucked arpeggio over a soft bass, from sine tones, 22050 Hz mono.
The tones are written as a WAV with the standard library and encoded with lame, which
is needed only to re-make the file: `apt-get install lame`.
"""
import math
import os
import struct
import subprocess
import tempfile
import wave

import outfolder

RATE = 22050
BEAT = 0.25  # seconds per note
# Semitones above A3 (220 Hz): a minor arpeggio climbing over two chords, then resolving.
MELODY = [0, 3, 7, 12, 7, 3, 0, 3, 5, 8, 12, 17, 12, 8, 5, 8,
          3, 7, 10, 15, 10, 7, 3, 7, 0, 3, 7, 12, 15, 12, 7, 0]
BASS = [0, 0, 0, 0, 5, 5, 5, 5, 3, 3, 3, 3, 0, 0, 0, 0]  # one per two notes


def tone(semitones, base):
    return base * 2.0 ** (semitones / 12.0)


def render():
    samples = []
    for i, note in enumerate(MELODY):
        lead = tone(note, 220.0)
        bass = tone(BASS[i // 2], 55.0)
        for n in range(int(RATE * BEAT)):
            t = n / RATE
            pluck = math.exp(-t * 9.0)
            # A short fade at each note's ends keeps the joins free of clicks.
            edge = min(1.0, n / 60.0, (int(RATE * BEAT) - n) / 60.0)
            v = 0.45 * pluck * math.sin(2 * math.pi * lead * t)
            v += 0.2 * math.sin(2 * math.pi * bass * (i * BEAT + t))
            samples.append(max(-1.0, min(1.0, v * edge)))
    return samples


def main(root=outfolder.DATA):
    out = os.path.join(root, "__common", "sound", "stage_theme.mp3")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "stage_theme.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(v * 32767)) for v in render()))
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "48", "--noreplaygain",
                        wav_path, out], check=True)
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
