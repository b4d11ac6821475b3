#!/usr/bin/env python3
"""Writes the sample force feedback (data/__common/forcefeedback/).

"hit_effect.ffe" is an effect file: a RIFF "FORC" form with one LIST "efct" per
effect, each holding "name", "id  " (the effect type's GUID), "data" (flags, duration,
sample period, gain, trigger button, trigger repeat, axis count, start delay), "axes",
"dirn", "envl" (attack level and time, fade level and time) and "prms" (the type's
parameters). Durations are microseconds, levels run to 10000. "impact.txt" is the
definition file that plays it and rumbles the low motor.
Uses only the standard library so anyone can re-make it.
"""
import os
import struct
import uuid

import outfolder

GUID_CONSTANT = "13541C20-8E33-11D0-9AD0-00A0C9A06E35"
GUID_SINE = "13541C23-8E33-11D0-9AD0-00A0C9A06E35"

JOYSTICK_X = 0x00000102   # the X axis object of the standard joystick
JOYSTICK_Y = 0x00000202
CARTESIAN = 0x10
OBJECT_IDS = 0x01


def chunk(tag, body):
    data = tag.encode("ascii") + struct.pack("<I", len(body)) + body
    return data + (b"\0" if len(body) % 2 else b"")


def guid_bytes(text):
    return uuid.UUID(text).bytes_le


def effect(name, guid, duration, gain, axes, directions, params, envelope=None, delay=0):
    fixed = struct.pack("<8I", OBJECT_IDS | CARTESIAN, duration, 0, gain, 0xFFFFFFFF, 0, len(axes), delay)
    body = b"efct"
    body += chunk("name", name.encode("ascii") + b"\0")
    body += chunk("id  ", guid_bytes(guid))
    body += chunk("data", fixed)
    body += chunk("axes", struct.pack("<%dI" % len(axes), *axes))
    body += chunk("dirn", struct.pack("<%di" % len(directions), *directions))
    if envelope:
        body += chunk("envl", struct.pack("<4I", *envelope))
    body += chunk("prms", params)
    return chunk("LIST", body)


def effect_file(effects):
    return chunk("RIFF", b"FORC" + b"".join(effects))


def main(root=outfolder.DATA):
    out = os.path.join(root, "__common", "forcefeedback")
    os.makedirs(out, exist_ok=True)
    hit = effect_file([
        # A short push against the stick, fading out.
        effect("hit", GUID_CONSTANT, 150000, 10000, [JOYSTICK_X, JOYSTICK_Y], [1, 0],
               struct.pack("<i", 8000), envelope=(8000, 0, 0, 100000)),
        # A brief shudder after it.
        effect("shudder", GUID_SINE, 250000, 7000, [JOYSTICK_X, JOYSTICK_Y], [0, 1],
               struct.pack("<IiII", 6000, 0, 0, 40000), delay=50000),
    ])
    with open(os.path.join(out, "hit_effect.ffe"), "wb") as f:
        f.write(hit)
    with open(os.path.join(out, "impact.txt"), "w", newline="\r\n") as f:
        f.write("// A hit: the effect file and a falling rumble of the low motor.\n")
        f.write("[DirectInputFFE], hit_effect.ffe\n")
        f.write("[AddForce], Low, 0.0, 1.0, 0.0, 0.5\n")


if __name__ == "__main__":
    main(outfolder.from_command_line(__doc__))
