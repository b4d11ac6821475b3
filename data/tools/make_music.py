#!/usr/bin/env python3
"""Makes the sample's music in data/__common/sound, from sine tones, 22050 Hz mono:
  stage_theme.mp3   stage 1: eight seconds of a plucked arpeggio over a soft bass
  title_theme.mp3   the title: a slow, bright major melody of held notes over a drone
  stage2_theme.mp3  stage 2: a quicker minor figure over a walking bass

The tones are written as a WAV with the standard library and encoded with lame, which
is needed only to re-make the files: `apt-get install lame`.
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


def render(melody=MELODY, bass=BASS, beat=BEAT, decay=9.0, lead_level=0.45, bass_level=0.2):
    """A plucked lead, one note a beat, over a bass that holds one note for two beats."""
    samples = []
    length = int(RATE * beat)
    for i, note in enumerate(melody):
        lead = tone(note, 220.0)
        low = tone(bass[i // 2], 55.0)
        for n in range(length):
            t = n / RATE
            pluck = math.exp(-t * decay)
            # A short fade at each note's ends keeps the joins free of clicks.
            edge = min(1.0, n / 60.0, (length - n) / 60.0)
            v = lead_level * pluck * math.sin(2 * math.pi * lead * t)
            v += bass_level * math.sin(2 * math.pi * low * (i * beat + t))
            samples.append(max(-1.0, min(1.0, v * edge)))
    return samples


# The title: a rising major melody of long, slowly fading notes over a bass moving from A to
# D, E and back to A, 0.5 s a note, sixteen seconds in all.
TITLE_MELODY = [4, 7, 11, 12, 11, 7, 9, 7, 4, 2, 4, 7, 9, 12, 14, 12,
                11, 9, 7, 9, 11, 12, 16, 14, 12, 11, 9, 7, 4, 2, 0, 0]
TITLE_BASS = [0, 0, 0, 0, 5, 5, 5, 5, 7, 7, 7, 7, 0, 0, 0, 0]

# Stage 2: a restless minor figure, 0.2 s a note, over a bass walking down by steps.
STAGE2_MELODY = [0, 7, 3, 7, 12, 7, 3, 7, -2, 5, 2, 5, 10, 5, 2, 5,
                 -4, 3, 0, 3, 8, 3, 0, 3, -5, 2, -1, 2, 7, 2, -1, 2]
STAGE2_BASS = [0, 0, -2, -2, -4, -4, -5, -5, 0, 0, -2, -2, -4, -4, -5, -5]

TUNES = {
    "stage_theme.mp3": lambda: render(),
    "title_theme.mp3": lambda: render(TITLE_MELODY, TITLE_BASS, beat=0.5, decay=2.5, lead_level=0.4,
                                      bass_level=0.15),
    "stage2_theme.mp3": lambda: render(STAGE2_MELODY, STAGE2_BASS, beat=0.2, decay=12.0, lead_level=0.4,
                                       bass_level=0.25),
}


def encode(samples, out):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "tune.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(v * 32767)) for v in samples))
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", "48", "--noreplaygain",
                        wav_path, out], check=True)
    print("wrote", os.path.normpath(out))


def main(root=outfolder.DATA):
    folder = os.path.join(root, "__common", "sound")
    os.makedirs(folder, exist_ok=True)
    for name, make in TUNES.items():
        encode(make(), os.path.join(folder, name))


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
