#!/usr/bin/env python3
"""Writes the frames of a PNG sequence made by kalto-render (palettized,
unfiltered rows) as raw pal8 video, the form ffmpeg's rawvideo reads: each
frame's 320x200 colour indices, then its 256 colours as 32-bit ARGB words
in the machine's byte order (little-endian here).

png-to-pal8.py FOLDER OUTPUT"""
import pathlib
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        (size,) = struct.unpack(">I", data[at : at + 4])
        yield data[at + 4 : at + 8], data[at + 8 : at + 8 + size]
        at += 12 + size


def pal8_frame(path):
    palette, compressed = b"", b""
    for kind, body in chunks(path.read_bytes()):
        if kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            compressed += body
    rows = zlib.decompress(compressed)
    width = 320
    pixels = bytearray()
    for y in range(200):
        row = rows[y * (width + 1) : (y + 1) * (width + 1)]
        if row[0] != 0:
            sys.exit(f"{path}: row {y} is filtered; only unfiltered rows are read")
        pixels += row[1:]
    colours = b"".join(
        struct.pack("<I", 0xFF000000 | r << 16 | g << 8 | b)
        for r, g, b in zip(palette[0::3], palette[1::3], palette[2::3])
    )
    return bytes(pixels) + colours.ljust(1024, b"\0")


def main():
    folder, output = pathlib.Path(sys.argv[1]), sys.argv[2]
    with open(output, "wb") as out:
        for path in sorted(folder.glob("frame-*.png")):
            out.write(pal8_frame(path))


main()
