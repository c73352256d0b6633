#!/usr/bin/env python3
"""Writes the Flash bench's movies, from the same public file format as the demo movie.

    make_bench_movies.py FOLDER

next.swf   the second page's movie: a green stage with an orange rectangle where the demo
           movie has its red one, so the bench tells the two pages' frames apart.
stress.swf a demanding movie: 60 frames a second, SHAPES squares moving on circles every
           frame, and a frame script that counts to LOOP on every frame. A cyan mark steps
           along the bottom row, one step a frame, so the screen tells which frame is shown.
"""
import importlib
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tools/swf"))
demo = importlib.import_module("make_demo_movie")

tag, rect, place, define_rectangle = demo.tag, demo.rect, demo.place, demo.define_rectangle
TWIPS, WIDTH, HEIGHT = demo.TWIPS, demo.WIDTH, demo.HEIGHT

NEXT_BACKGROUND = (0x10, 0x60, 0x30)
NEXT_RECTANGLE = (demo.RED_RECTANGLE[0], (0xF0, 0x80, 0x10))

STRESS_BACKGROUND = (0x30, 0x10, 0x40)
STRESS_RATE = 60
STRESS_FRAMES = 60
SHAPES = 400
LOOP = 3000
MARK = ((20, 284, 6, 16), (0x00, 0xE0, 0xE0))  # first position; it moves MARK_STEP a frame
MARK_STEP = 6
COLOURS = [(0xE0, 0x20, 0x20), (0x20, 0xC0, 0x40), (0xF0, 0xC0, 0x20), (0xF0, 0xF0, 0xF0),
           (0x40, 0x80, 0xF0), (0xF0, 0x60, 0xC0), (0x90, 0x50, 0x20), (0xA0, 0xF0, 0x90)]

# Actions (the first ActionScript's bytecode)
PUSH, GET_VARIABLE, SET_VARIABLE, ADD, LESS, NOT, IF, JUMP, END_ACTIONS = (
    0x96, 0x1C, 0x1D, 0x0A, 0x0F, 0x12, 0x9D, 0x99, 0x00)


def header(body, rate, frames):
    body = rect(0, WIDTH * TWIPS, 0, HEIGHT * TWIPS) + struct.pack("<HH", rate << 8, frames) + body
    return b"FWS" + bytes([demo.VERSION]) + struct.pack("<I", 8 + len(body)) + body


def push(*values):
    data = b""
    for value in values:
        if isinstance(value, str):
            data += b"\x00" + value.encode() + b"\x00"
        else:
            data += b"\x07" + struct.pack("<i", value)
    return bytes([PUSH]) + struct.pack("<H", len(data)) + data


def branch(code, offset):
    return bytes([code]) + struct.pack("<Hh", 2, offset)


def counting_loop(count):
    """i = 0; while (i < count) i = i + 1;"""
    start = push("i", 0) + bytes([SET_VARIABLE])
    body = push("i", "i") + bytes([GET_VARIABLE]) + push(1) + bytes([ADD, SET_VARIABLE])
    test_without_if = push("i") + bytes([GET_VARIABLE]) + push(count) + bytes([LESS, NOT])
    body += branch(JUMP, -(len(test_without_if) + 5 + len(body) + 5))
    test = test_without_if + branch(IF, len(body))
    return tag(demo.DO_ACTION, start + test + body + bytes([END_ACTIONS]))


def next_movie():
    (x, y, w, h), colour = NEXT_RECTANGLE
    tags = [tag(demo.FILE_ATTRIBUTES, struct.pack("<I", 0)), tag(demo.SET_BACKGROUND_COLOR, bytes(NEXT_BACKGROUND)),
            define_rectangle(1, w, h, colour), place(1, x, y, shape_id=1), tag(demo.SHOW_FRAME), tag(demo.END)]
    return header(b"".join(tags), 12, 1)


def shape_position(index, frame):
    """Each square runs its own circle, once round in the movie's 60 frames."""
    cx = 30 + (index * 37) % 330
    cy = 30 + (index * 53) % 200
    radius = 10 + index % 25
    angle = 2 * math.pi * (frame / STRESS_FRAMES + index / SHAPES)
    return round(cx + radius * math.cos(angle)), round(cy + radius * math.sin(angle))


def stress_movie():
    tags = [tag(demo.FILE_ATTRIBUTES, struct.pack("<I", 0)), tag(demo.SET_BACKGROUND_COLOR, bytes(STRESS_BACKGROUND))]
    for shape_id, colour in enumerate(COLOURS, start=1):
        tags.append(define_rectangle(shape_id, 10, 10, colour))
    mark_id = len(COLOURS) + 1
    (mark_x, mark_y, mark_w, mark_h), mark_colour = MARK
    tags.append(define_rectangle(mark_id, mark_w, mark_h, mark_colour))
    for frame in range(STRESS_FRAMES):
        for index in range(SHAPES):
            x, y = shape_position(index, frame)
            tags.append(place(index + 1, x, y, shape_id=index % len(COLOURS) + 1 if frame == 0 else None))
        x = mark_x + frame * MARK_STEP
        tags.append(place(SHAPES + 1, x, mark_y, shape_id=mark_id if frame == 0 else None))
        tags.append(counting_loop(LOOP))
        tags.append(tag(demo.SHOW_FRAME))
    tags.append(tag(demo.END))
    return header(b"".join(tags), STRESS_RATE, STRESS_FRAMES)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "next.swf").write_bytes(next_movie())
    (folder / "stress.swf").write_bytes(stress_movie())


if __name__ == "__main__":
    main()
