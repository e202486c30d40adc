#!/usr/bin/env python3
"""Makes the programs' icons from a frame of the scene: the middle 200 x 200
of the last rgb24 frame read from standard input, averaged down to each
size (taken pixel by pixel above 200). The same frame gives the same bytes.
From the tree's root, after a build:

    build/default/kalto-render --frames 281 --raw - | python3 hosts/icons/make-icons.py [ROOT]

writes under ROOT (the tree, by default):
  hosts/win32/Ostrel.ico                  the Windows programs' icon: 16, 32 and
                                          48 pixels, 32-bit (Windows XP and later)
  hosts/view/desktop/icons/NN.png         the viewer's icon for the desktops'
                                          hicolor theme, NN pixels square
  hosts/view/desktop/icons/scalable.svg   the same as a grid of 32 x 32 squares
  hosts/view/desktop/icons/window.rgba    48 x 48 RGBA, the viewer's window icon
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT, CROP = 320, 200, 200
FRAME = WIDTH * HEIGHT * 3
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
SVG_GRID = 32
WINDOW_ICON = 48


def last_frame(data):
    if len(data) < FRAME or len(data) % FRAME:
        sys.exit("make-icons: standard input is not whole rgb24 frames of 320 x 200")
    return data[-FRAME:]


def pixels(frame, size):
    """Rows of (red, green, blue), top row first."""
    left = (WIDTH - CROP) // 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            y0, x0 = y * CROP // size, left + x * CROP // size
            y1 = max((y + 1) * CROP // size, y0 + 1)
            x1 = max(left + (x + 1) * CROP // size, x0 + 1)
            total = [0, 0, 0]
            for sy in range(y0, y1):
                for sx in range(x0, x1):
                    p = (sy * WIDTH + sx) * 3
                    for c in range(3):
                        total[c] += frame[p + c]
            n = (y1 - y0) * (x1 - x0)
            row.append(tuple(t // n for t in total))
        rows.append(row)
    return rows


def ico(frame):
    sizes = (16, 32, 48)
    images = []
    for size in sizes:
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        # BGRA rows, bottom row first, as an icon's bitmap holds them.
        bitmap = b"".join(bytes(v for r, g, b in row for v in (b, g, r, 255))
                          for row in reversed(pixels(frame, size)))
        mask_row = ((size + 31) // 32) * 4  # the AND mask: all zero, the alpha says it all
        images.append(header + bitmap + bytes(mask_row * size))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def png(rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def svg(rows):
    size = len(rows)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!-- The Ostrel viewer\'s icon: a frame of the scene, made by hosts/icons/make-icons.py -->',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
             f'viewBox="0 0 {size} {size}" shape-rendering="crispEdges">']
    for y, row in enumerate(rows):
        x = 0
        while x < size:
            run = 1
            while x + run < size and row[x + run] == row[x]:
                run += 1
            colour = "#%02x%02x%02x" % row[x]
            lines.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="{colour}"/>')
            x += run
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    frame = last_frame(sys.stdin.buffer.read())
    icons = os.path.join(root, "hosts", "view", "desktop", "icons")
    os.makedirs(icons, exist_ok=True)
    os.makedirs(os.path.join(root, "hosts", "win32"), exist_ok=True)
    files = {os.path.join(root, "hosts", "win32", "Ostrel.ico"): ico(frame),
             os.path.join(icons, "scalable.svg"): svg(pixels(frame, SVG_GRID)),
             os.path.join(icons, "window.rgba"):
                 bytes(v for row in pixels(frame, WINDOW_ICON) for pixel in row for v in (*pixel, 255))}
    for size in PNG_SIZES:
        files[os.path.join(icons, f"{size}.png")] = png(pixels(frame, size))
    for path, data in files.items():
        with open(path, "wb") as file:
            file.write(data)


main()
