#!/usr/bin/env python3
"""Makes Ostrel.ico, the Windows programs' icon, from a frame of the scene:
the middle 200 x 200 of the last rgb24 frame read from standard input,
averaged down to 16, 32 and 48 pixels square, as 32-bit icons (Windows XP
and later). Run from this folder, after a build:

    ../../build/default/kalto-render --frames 281 --raw - | python3 make-icon.py >Ostrel.ico
"""
import struct
import sys

WIDTH, HEIGHT, CROP = 320, 200, 200
FRAME = WIDTH * HEIGHT * 3


def last_frame(data):
    if len(data) < FRAME or len(data) % FRAME:
        sys.exit("make-icon: standard input is not whole rgb24 frames of 320 x 200")
    return data[-FRAME:]


def shrink(frame, size):
    """BGRA rows, bottom row first, as an icon's bitmap holds them."""
    left = (WIDTH - CROP) // 2
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            total = [0, 0, 0]
            y0, y1 = y * CROP // size, (y + 1) * CROP // size
            x0, x1 = left + x * CROP // size, left + (x + 1) * CROP // size
            for sy in range(y0, y1):
                for sx in range(x0, x1):
                    p = (sy * WIDTH + sx) * 3
                    for c in range(3):
                        total[c] += frame[p + c]
            n = (y1 - y0) * (x1 - x0)
            red, green, blue = (t // n for t in total)
            row += bytes((blue, green, red, 255))
        rows.append(bytes(row))
    return b"".join(reversed(rows))


def image(frame, size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    mask_row = ((size + 31) // 32) * 4  # the AND mask: all zero, the alpha says it all
    return header + shrink(frame, size) + bytes(mask_row * size)


def main():
    frame = last_frame(sys.stdin.buffer.read())
    sizes = (16, 32, 48)
    images = [image(frame, size) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    sys.stdout.buffer.write(out + b"".join(images))


main()
