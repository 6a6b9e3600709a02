#!/usr/bin/env python3
"""Writes res/lumarix.ico, the program icon: one 26 x 24 image in 16 colours (4 bits a pixel) with its
transparency mask, drawn below as text. Usage: tools/make_icon.py [output.ico]

The picture: a page of text going into an open folder, with a green arrow pointing down into it."""
import pathlib
import struct
import sys

WIDTH, HEIGHT = 26, 24

# The 16-colour palette, as (red, green, blue), and the letter each colour is drawn with.
PALETTE = [
    ("K", (0x00, 0x00, 0x00)),  # black: page outline
    ("r", (0x80, 0x00, 0x00)),
    ("G", (0x00, 0x80, 0x00)),  # dark green: arrow outline
    ("o", (0x80, 0x80, 0x00)),  # olive: folder outline
    ("n", (0x00, 0x00, 0x80)),  # navy: lines of text
    ("p", (0x80, 0x00, 0x80)),
    ("t", (0x00, 0x80, 0x80)),
    ("s", (0xC0, 0xC0, 0xC0)),  # silver
    ("g", (0x80, 0x80, 0x80)),  # grey: folded corner
    ("R", (0xFF, 0x00, 0x00)),
    ("L", (0x00, 0xFF, 0x00)),  # lime: arrow
    ("y", (0xFF, 0xFF, 0x00)),  # yellow: folder
    ("B", (0x00, 0x00, 0xFF)),
    ("m", (0xFF, 0x00, 0xFF)),
    ("c", (0x00, 0xFF, 0xFF)),
    ("w", (0xFF, 0xFF, 0xFF)),  # white: page
]
TRANSPARENT = "."

# Top row first; "." is transparent.
PICTURE = [
    "....KKKKKKKK......GLLG....",
    "....KwwwwwwKK.....GLLG....",
    "....KwwwwwwKgK....GLLG....",
    "....KwwwwwwKKKK...GLLG....",
    "....KwnnnnnnwwK...GLLG....",
    "....KwwwwwwwwwK...GLLG....",
    ".oooKwnnnnnwwwK...GLLG....",
    "oyyyKwwwwwwwwwKGGGGLLGGGG.",
    "oyyyKwnnnnnnwwKoGLLLLLLGoo",
    "oyyyKwwwwwwwwwKyyGLLLLGyyo",
    "oyyyKwnnnnnwwwKyyyGLLGyyyo",
    "oyyyKwwwwwwwwwKyyyyGGyyyyo",
    "oooooooooooooooooooooooooo",
    "owwwwwwwwwwwwwwwwwwwwwwwwo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oyyyyyyyyyyyyyyyyyyyyyyyyo",
    "oooooooooooooooooooooooooo",
]


def row_bytes(bits_per_pixel: int) -> int:
    """Bytes in one bitmap row: rows are padded to whole 32-bit words."""
    return (WIDTH * bits_per_pixel + 31) // 32 * 4


def image_data() -> bytes:
    """The icon image: a BITMAPINFOHEADER of double height, the palette, the colour bits and the mask
    (1 = transparent), both bottom row first."""
    index = {letter: i for i, (letter, _) in enumerate(PALETTE)}
    colour_rows, mask_rows = [], []
    for line in reversed(PICTURE):
        pixels = [0 if c == TRANSPARENT else index[c] for c in line]
        colour = bytearray(row_bytes(4))
        mask = bytearray(row_bytes(1))
        for x, p in enumerate(pixels):
            colour[x // 2] |= p << (4 if x % 2 == 0 else 0)
            if line[x] == TRANSPARENT:
                mask[x // 8] |= 0x80 >> (x % 8)
        colour_rows.append(bytes(colour))
        mask_rows.append(bytes(mask))
    colour_bits = b"".join(colour_rows)
    mask_bits = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT * 2, 1, 4, 0,
                         len(colour_bits) + len(mask_bits), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in PALETTE)
    return header + palette + colour_bits + mask_bits


def icon_file() -> bytes:
    """An icon file holding the one image: the directory header, its one entry, then the image."""
    image = image_data()
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", WIDTH, HEIGHT, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main() -> None:
    assert len(PICTURE) == HEIGHT and all(len(line) == WIDTH for line in PICTURE), "picture is not 26 x 24"
    default = pathlib.Path(__file__).resolve().parent.parent / "res" / "lumarix.ico"
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    out.write_bytes(icon_file())


if __name__ == "__main__":
    main()
