#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_sprite into the folder given (default: ./seeds).

Each seed is the frame count byte, the frame-to-draw byte and a sprite file."""
import os
import struct
import sys


def sprite(w, h, frames, nframes=1, draw=0, magic=b"PELANDRY"):
    pixels = bytes((1 + (i * 7) % 255) if i % 5 else 0 for i in range(w * h * frames))
    return bytes([nframes & 0xFF, draw & 0xFF]) + magic + struct.pack("<hh", w, h) + pixels


SEEDS = {
    "small": sprite(20, 10, 1),
    "three_frames": sprite(3, 2, 3, nframes=2, draw=1),
    "sky": sprite(320, 49, 1),
    "tall": sprite(4, 200, 1),
    "wide": sprite(330, 4, 2, nframes=2, draw=1),
    "one_pixel": sprite(1, 1, 1),
    "short_file": sprite(16, 16, 1)[:60],
    "bad_magic": sprite(4, 4, 1, magic=b"PELANDRy"),
    "negative_size": sprite(-5, 2, 0),
}

out = sys.argv[1] if len(sys.argv) > 1 else "seeds"
os.makedirs(out, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
