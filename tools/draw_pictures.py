#!/usr/bin/env python3
"""Draws the four button pictures of the main window into res/ as bitmaps with 256 colours, each at the
sizes the window shows it at the usual display scalings (24 x 24 pixels at 100 %, 36 x 36 at 150 %, ...),
and writes res/pictures.rc, which names them for the resource compiler: START_36 is start_36.bmp.

Each picture is designed on a grid of 24 x 24 units and made of shapes, each a signed distance function
(negative inside, in units) with a fill and an outline colour; a larger size draws the same design with
every length scaled. Every pixel is sampled 4 x 4 times; a pixel covered by fewer than half of its samples
takes the transparent colour, magenta, and so does the bottom-left pixel, which the window reads as the
transparent colour. Edges against the transparent background stay hard, so no magenta fringe shows on the
button.

Usage: python3 tools/draw_pictures.py [output folder]   (default: res/ next to this folder)
"""
import math
import os
import struct
import sys

DESIGN = 24  # the units of the design grid, and the size in pixels at 100 %
# 100, 125, 150, 175, 200, 250, 300 and 400 %; the window resamples the nearest for a scaling in between.
SIZES = (24, 30, 36, 42, 48, 60, 72, 96)
SAMPLES = 4
MAGENTA = (255, 0, 255)


# Signed distance functions: negative inside, positive outside, in pixels.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def polygon(points):
    def sdf(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -best if inside else best
    return sdf


def arc_band(cx, cy, r, start, end, width, steps=24):
    """A band of the given width along a circle arc from angle start to end (degrees, y pointing down)."""
    outer, inner = [], []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        outer.append((cx + (r + width / 2) * math.cos(a), cy - (r + width / 2) * math.sin(a)))
        inner.append((cx + (r - width / 2) * math.cos(a), cy - (r - width / 2) * math.sin(a)))
    return polygon(outer + inner[::-1])


# Fills.

def solid(colour):
    return lambda x, y: colour


def gradient(c0, c1, x0, y0, x1, y1):
    """Linear blend from c0 at (x0, y0) to c1 at (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def fill(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return fill


def radial(c0, c1, cx, cy, r):
    def fill(x, y):
        t = max(0.0, min(1.0, math.hypot(x - cx, y - cy) / r))
        return tuple(a + (b - a) * t for a, b in zip(c0, c1))
    return fill


class Shape:
    def __init__(self, sdf, fill, outline=None, outline_width=1.0):
        self.sdf, self.fill, self.outline, self.outline_width = sdf, fill, outline, outline_width

    def colour_at(self, x, y):
        d = self.sdf(x, y)
        if d >= 0:
            return None
        if self.outline is not None and d > -self.outline_width:
            return self.outline
        return self.fill(x, y)


def render(shapes, size):
    """Rows of RGB tuples for a picture of size x size pixels; later shapes lie on top of earlier ones."""
    unit = DESIGN / size  # design units per pixel
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            covered = []
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * unit
                    y = (py + (sy + 0.5) / SAMPLES) * unit
                    for shape in reversed(shapes):
                        c = shape.colour_at(x, y)
                        if c is not None:
                            covered.append(c)
                            break
            if len(covered) * 2 < SAMPLES * SAMPLES:
                row.append(MAGENTA)
            else:
                row.append(tuple(round(sum(c[i] for c in covered) / len(covered)) for i in range(3)))
        rows.append(row)
    rows[size - 1][0] = MAGENTA
    return rows


def palette_of(rows):
    """At most 256 colours, magenta first; colours are coarsened step by step until they fit."""
    step = 1
    while True:
        def snap(c):
            if c == MAGENTA:
                return c
            q = tuple(min(255, round(v / step) * step) for v in c)
            return (254, 0, 254) if q == MAGENTA else q  # a drawn colour never turns transparent
        snapped = [[snap(c) for c in row] for row in rows]
        colours = [MAGENTA] + sorted({c for row in snapped for c in row} - {MAGENTA})
        if len(colours) <= 256:
            return snapped, colours
        step += 1


def write_bmp(path, rows):
    size = len(rows)
    rows, colours = palette_of(rows)
    index = {c: i for i, c in enumerate(colours)}
    colours += [(0, 0, 0)] * (256 - len(colours))
    stride = (size + 3) // 4 * 4  # rows of a bitmap are whole 32-bit words
    pixels = b"".join(bytes(index[c] for c in row).ljust(stride, b"\0") for row in reversed(rows))  # bottom first
    offset = 14 + 40 + 256 * 4
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)
    with open(path, "wb") as f:
        f.write(header + info + table + pixels)


# The pictures.

FOLDER_OUTLINE = (128, 84, 0)
FOLDER_BACK = gradient((236, 186, 52), (204, 150, 24), 0, 6, 0, 21)
FOLDER_FRONT = gradient((255, 234, 120), (244, 196, 52), 0, 11, 0, 21)
GREEN_OUTLINE = (0, 90, 0)
GREEN = gradient((96, 200, 72), (24, 140, 24), 0, 2, 0, 22)


def open_script():
    """A yellow open folder with a green arrow that curves down into it from the upper right."""
    back = Shape(polygon([(1.5, 6.5), (8, 6.5), (10, 8.5), (18.5, 8.5), (18.5, 20.5), (1.5, 20.5)]),
                 FOLDER_BACK, FOLDER_OUTLINE)
    band = Shape(arc_band(19.5, 8.5, 7, 70, 180, 3.4), GREEN, GREEN_OUTLINE)
    head = Shape(polygon([(7.8, 8.5), (17.2, 8.5), (12.5, 14)]), GREEN, GREEN_OUTLINE)
    front = Shape(polygon([(5.5, 12.5), (22.5, 12.5), (18.5, 20.5), (1.5, 20.5)]), FOLDER_FRONT, FOLDER_OUTLINE)
    return [back, band, head, front]


def select_folder():
    """A yellow folder with a white sheet of paper and a green arrow pointing right."""
    back = Shape(polygon([(1.5, 6.5), (7, 6.5), (9, 8.5), (17.5, 8.5), (17.5, 20.5), (1.5, 20.5)]),
                 FOLDER_BACK, FOLDER_OUTLINE)
    sheet = Shape(polygon([(4.5, 2.5), (14.5, 2.5), (14.5, 15), (4.5, 15)]), solid((255, 255, 255)),
                  (110, 110, 110))
    lines = [Shape(polygon([(6.5, y), (12.5, y), (12.5, y + 1), (6.5, y + 1)]), solid((160, 168, 184)))
             for y in (5, 8)]
    front = Shape(polygon([(1.5, 11.5), (17.5, 11.5), (17.5, 20.5), (1.5, 20.5)]), FOLDER_FRONT, FOLDER_OUTLINE)
    arrow = Shape(polygon([(9.5, 13), (16, 13), (16, 9.5), (22.8, 15.5), (16, 21.5), (16, 18), (9.5, 18)]),
                  GREEN, GREEN_OUTLINE)
    return [back, sheet] + lines + [front, arrow]


def start():
    """A round blue button with a white triangle pointing right."""
    button = Shape(circle(12, 12, 10.6), radial((120, 176, 255), (16, 64, 176), 9, 8, 13),
                   (8, 32, 112), 1.1)
    shine = Shape(circle(10, 8, 4.5), radial((170, 210, 255), (120, 176, 255), 10, 7, 4.5))
    triangle = Shape(polygon([(9, 6.5), (18.5, 12), (9, 17.5)]), solid((255, 255, 255)))
    return [button, shine, triangle]


def stop():
    """The Start button's round shape in red, with a white square: the run stops."""
    button = Shape(circle(12, 12, 10.6), radial((255, 140, 120), (176, 24, 16), 9, 8, 13),
                   (112, 16, 8), 1.1)
    shine = Shape(circle(10, 8, 4.5), radial((255, 190, 176), (255, 140, 120), 10, 7, 4.5))
    square = Shape(polygon([(7.5, 7.5), (16.5, 7.5), (16.5, 16.5), (7.5, 16.5)]), solid((255, 255, 255)))
    return [button, shine, square]


PICTURES = {"open_script": open_script, "select_folder": select_folder, "start": start, "stop": stop}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "res")
    os.makedirs(out, exist_ok=True)
    lines = ["// The button pictures at each size, written by tools/draw_pictures.py: <NAME>_<size> is a bitmap of",
             "// size x size pixels. Included by the .rc files of the programs that show them.", ""]
    for name, draw in PICTURES.items():
        for size in SIZES:
            file_name = f"{name}_{size}.bmp"
            write_bmp(os.path.join(out, file_name), render(draw(), size))
            lines.append(f'{name.upper()}_{size} BITMAP "{file_name}"')
    with open(os.path.join(out, "pictures.rc"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
