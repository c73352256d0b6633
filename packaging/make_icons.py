#!/usr/bin/env python3
"""Writes the application icon for the desktop's icon theme: icon 128 of the program's
resources, read from the source file that registers it, as PNG files of the given sizes.

    make_icons.py <icon_resource.cpp> <output folder> <size>...

Each size is resampled from the one image by area: every output pixel is the average of the
source pixels it covers, weighted by how much of each it covers, in premultiplied alpha, so
that shrinking keeps the edges smooth and enlarging keeps the shapes sharp. Writes
<output folder>/<size>.png."""
import re
import struct
import sys
import zlib
from pathlib import Path


def icon_png(resource_source):
    text = Path(resource_source).read_text()
    match = re.search(r"RegisterResource\(RT_ICON_W\(\),\s*128,.*?\{(.*?)\}\);", text, re.S)
    if not match:
        sys.exit(f"{resource_source}: icon 128 not found")
    return bytes(int(b, 16) for b in re.findall(r"0x([0-9A-Fa-f]{2})", match.group(1)))


def decode_rgba(png):
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("icon 128 is not a PNG image")
    offset, idat, header = 8, b"", None
    while offset < len(png):
        length, kind = struct.unpack(">I4s", png[offset:offset + 8])
        data = png[offset + 8:offset + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data)
        elif kind == b"IDAT":
            idat += data
        offset += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit("icon 128 must be 8-bit RGBA without interlacing")
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, [[tuple(row[x * 4:x * 4 + 4]) for x in range(width)] for row in rows]


def coverage(out_index, scale, limit):
    """The source indices an output pixel covers, with the share of each."""
    start, end = out_index * scale, (out_index + 1) * scale
    shares, i = [], int(start)
    while i < end and i < limit:
        share = min(end, i + 1) - max(start, i)
        if share > 1e-9:
            shares.append((i, share))
        i += 1
    return shares


def resample(width, height, pixels, size):
    sx, sy = width / size, height / size
    columns = [coverage(x, sx, width) for x in range(size)]
    out = []
    for y in range(size):
        row = []
        ys_shares = coverage(y, sy, height)
        for x in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for ys, wy in ys_shares:
                for xs, wx in columns[x]:
                    r, g, b, a = pixels[ys][xs]
                    w = wx * wy
                    total[0] += r * a * w
                    total[1] += g * a * w
                    total[2] += b * a * w
                    total[3] += a * w
            area = sx * sy
            alpha = total[3] / area
            if total[3] > 0:
                colour = [round(total[c] / total[3]) for c in range(3)]
            else:
                colour = [0, 0, 0]
            row.append((*colour, round(alpha)))
        out.append(row)
    return out


def encode_png(size, rows):
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    width, height, pixels = decode_rgba(icon_png(sys.argv[1]))
    folder = Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for size in map(int, sys.argv[3:]):
        (folder / f"{size}.png").write_bytes(encode_png(size, resample(width, height, pixels, size)))


if __name__ == "__main__":
    main()
