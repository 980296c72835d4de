#!/usr/bin/env python3
"""Draws the program's pictures into data/images/: tree and menu icons (16 x 16),
the workspace tile (156 x 156) and the about picture (256 x 128).
Standard library only; run it from anywhere, it writes beside itself."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "images")

PALETTE = {
    ".": None,
    "k": (48, 48, 56), "w": (255, 255, 255), "g": (160, 160, 168), "G": (112, 112, 120),
    "s": (220, 222, 228),
    "y": (246, 210, 90), "Y": (196, 148, 40),
    "b": (56, 116, 210), "B": (28, 64, 140), "l": (168, 200, 240),
    "r": (208, 52, 48), "R": (140, 28, 24),
    "e": (52, 164, 72), "E": (28, 110, 44), "h": (140, 214, 140),
    "p": (132, 68, 180), "P": (84, 36, 124), "q": (200, 160, 230),
    "o": (232, 132, 40), "n": (140, 92, 48), "N": (96, 60, 28),
}


def png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a)"""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def icon(name, rows):
    assert len(rows) == 16, (name, len(rows))
    for i, r in enumerate(rows):
        assert len(r) == 16, (name, i, len(r), r)

    def pixel(x, y):
        c = PALETTE[rows[y][x]]
        return (0, 0, 0, 0) if c is None else c + (255,)

    png(os.path.join(OUT, name + ".png"), 16, 16, pixel)


# Tree images: 0 function, 1 room, 2 group, 3 file, 4 project.
icon("tree0", [
    "................",
    ".......kk.......",
    "......kqqk......",
    ".....kqwppk.....",
    "....kqwppppk....",
    "...kqwppppppk...",
    "..kqppppppppPk..",
    ".kqpppppppppPPk.",
    ".kpppppppppPPPk.",
    "..kppppppppPPk..",
    "...kpppppPPPk...",
    "....kpppPPPk....",
    ".....kpPPPk.....",
    "......kPPk......",
    ".......kk.......",
    "................",
])
icon("tree1", [
    "................",
    "...kkkkkkkkkk...",
    "...kGGGGGGGGk...",
    "...kGnnnnnnGk...",
    "...kGnooooNGk...",
    "...kGnoNNoNGk...",
    "...kGnooooNGk...",
    "...kGnooooNGk...",
    "...kGnoooyyGk...",
    "...kGnoooyyGk...",
    "...kGnooooNGk...",
    "...kGnoNNoNGk...",
    "...kGnooooNGk...",
    "...kGNNNNNNGk...",
    ".kkkkkkkkkkkkkk.",
    "................",
])
icon("tree2", [
    "................",
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkkkk.",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kyyyyyyyyyyyyyYk",
    "kYYYYYYYYYYYYYYk",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
])
icon("tree3", [
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwksk...",
    "..kwggggwwksskk.",
    "..kwwwwwwwkkkkk.",
    "..kwgggggggggwk.",
    "..kwwwwwwwwwwwk.",
    "..kwgggggggwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwggggggggwwk.",
    "..kwwwwwwwwwwwk.",
    "..kwgggggwwwwwk.",
    "..kwwwwwwwwwwwk.",
    "..kkkkkkkkkkkkk.",
    "................",
])
icon("tree4", [
    "................",
    ".....kkkkkk.....",
    ".....kBBBBk.....",
    ".....k....k.....",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".klbbbbbbbbbbBk.",
    ".klbbbbbbbbbbBk.",
    ".kkkkkkyykkkkkk.",
    ".klbbbbyybbbbBk.",
    ".klbbbbbbbbbbBk.",
    ".klbbbbbbbbbbBk.",
    ".klbbbbbbbbbbBk.",
    ".kBBBBBBBBBBBBk.",
    ".kkkkkkkkkkkkkk.",
    "................",
])

# Menu and toolbar images: 0 new, 1 open, 2 run, 3 save, 4 save as, 5 structure,
# 6 properties, 7 find, 8 find again, 9 replace.
icon("menu0", [
    "...........y....",
    "..kkkkkkk.yyy...",
    "..kwwwwwwkyoyy..",
    "..kwwwwwwwkyy...",
    "..kwwwwwwwky.y..",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kwwwwwwwwwk...",
    "..kkkkkkkkkkk...",
    "................",
])
icon("menu1", [
    "................",
    "................",
    ".kkkk...........",
    "kYYYYk....kkk...",
    "kYyyyYkkkk...k.k",
    "kYyyyyyyyk....kk",
    "kYyyyyyyyk...kkk",
    "kYykkkkkkkkkkk..",
    "kYkyyyyyyyyyyyk.",
    "kYkyyyyyyyyyyk..",
    "kkyyyyyyyyyyyk..",
    "kkyyyyyyyyyyk...",
    "kYYYYYYYYYYYk...",
    ".kkkkkkkkkkk....",
    "................",
    "................",
])
icon("menu2", [
    "................",
    "...kk...........",
    "...kEk..........",
    "...kehk.........",
    "...keehk........",
    "...keeehk.......",
    "...keeeehk......",
    "...keeeeehk.....",
    "...keeeeeeEk....",
    "...keeeeeEk.....",
    "...keeeeEk......",
    "...keeeEk.......",
    "...keeEk........",
    "...keEk.........",
    "...kEk..........",
    "...kk...........",
])
# save as: the floppy of "save" with a pencil across its lower right corner
def with_pencil(rows):
    grid = [list(r) for r in rows]
    for j in range(7):
        x, y = 14 - j, 7 + j
        grid[y][x] = "y"
        grid[y][x + 1] = "k"
        grid[y - 1][x] = "k"
    grid[6][15] = "r"
    grid[14][7] = "k"
    return ["".join(r) for r in grid]


MENU3 = [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwggggggwkbk.",
    ".kbkwwwwwwwwkbk.",
    ".kbkwggggggwkbk.",
    ".kbkkkkkkkkkkbk.",
    ".kbbbbbbbbbbbbk.",
    ".kbbkkkkkkkkbbk.",
    ".kbbkllkGGGkbbk.",
    ".kbbkllkGGGkbbk.",
    ".kbbkllkGGGkbbk.",
    ".kBBkkkkkkkkBBk.",
    "..kkkkkkkkkkkkk.",
    "................",
]
icon("menu3", MENU3)
icon("menu4", with_pencil(MENU3))
icon("menu5", [
    "................",
    ".kkkkk..........",
    ".kbbbk..........",
    ".kkkkk..........",
    "...k............",
    "...k...kkkkk....",
    "...kkkkkyyyk....",
    "...k...kkkkk....",
    "...k............",
    "...k...kkkkk....",
    "...kkkkkyyyk....",
    "...k...kkkkk.kk.",
    "...k.........k..",
    "...k...kkkkk.k..",
    "...kkkkkeeekkk..",
    ".......kkkkk....",
])
icon("menu6", [
    "................",
    ".kkkkkkkkkkkkkk.",
    ".kBBBBBBBBBBBBk.",
    ".kkkkkkkkkkkkkk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwggggggwwk.",
    ".kwbbwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwgggggggwk.",
    ".kwbbwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kwbbwggggwwwwk.",
    ".kwbbwwwwwwwwwk.",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    "................",
])
icon("menu7", [
    "................",
    "....kkkkk.......",
    "...kllllwk......",
    "..kllwwllgk.....",
    "..klwllllgk.....",
    "..kllllllgk.....",
    "..kllllllgk.....",
    "..klllllggk.....",
    "...kggggggk.....",
    "....kkkkkNNk....",
    ".........kNNk...",
    "..........kNNk..",
    "...........kNNk.",
    "............kNk.",
    ".............k..",
    "................",
])
icon("menu8", [
    "................",
    "....kkkkk.......",
    "...kllllwk......",
    "..kllwwllgk.....",
    "..klwllllgk.....",
    "..kllllllgk.....",
    "..kllllllgk.....",
    "..klllllggk.....",
    "...kggggggk.....",
    "....kkkkkNNk.e..",
    ".........kNNkee.",
    "..........kNNeee",
    "...........keeee",
    "............eeee",
    ".........eeeeeee",
    "................",
])
icon("menu9", [
    "................",
    ".kkkk...........",
    "kbbbbk..........",
    "kbkkbk....k.....",
    "kbbbbk....kk....",
    "kbkkbk.kkkkek...",
    "kbkkbk.keeeeek..",
    ".......kkkkek...",
    "..........kk....",
    ".......kkkkk....",
    "......krrrrk....",
    "......krkk......",
    "......krkk......",
    "......krkk......",
    "......krrrrk....",
    ".......kkkkk....",
])


def tile():
    # Two very light shades: a diagonal lattice and a dot in every cell; 156 = 6 x 26,
    # so the tile repeats without a seam.
    line = (238, 241, 247, 255)
    dot = (229, 234, 243, 255)
    white = (255, 255, 255, 255)

    def pixel(x, y):
        if (x + y) % 26 == 0 or (x - y) % 26 == 0:
            return line
        cx, cy = x % 26, y % 26
        if abs(cx - 13) + abs(cy) <= 2 or abs(cx - 13) + abs(cy - 26) <= 2 or abs(cx) + abs(cy - 13) <= 2 or abs(cx - 26) + abs(cy - 13) <= 2:
            return dot
        return white

    png(os.path.join(OUT, "tile.png"), 156, 156, pixel)


def about():
    # A pale sky over two soft hills, light enough for the credits to be read over it.
    w, h = 256, 128

    def hill(x, base, amp, period, phase):
        return base - amp * math.sin(2 * math.pi * x / period + phase)

    def pixel(x, y):
        t = y / (h - 1)
        r = int(214 + (255 - 214) * t)
        g = int(228 + (255 - 228) * t)
        b = int(248 + (250 - 248) * t)
        # sun at the top right
        d = math.hypot(x - 214, y - 26)
        if d < 14:
            r, g, b = 255, 244, 200
        elif d < 20:
            k = (d - 14) / 6
            r, g, b = int(255 * (1 - k) + r * k), int(244 * (1 - k) + g * k), int(200 * (1 - k) + b * k)
        if y > hill(x, 104, 8, 190, 0.6):
            r, g, b = 214, 236, 208
        if y > hill(x, 116, 6, 140, 2.4):
            r, g, b = 192, 224, 186
        return (r, g, b, 255)

    png(os.path.join(OUT, "about.png"), w, h, pixel)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    tile()
    about()
    print("written to", os.path.normpath(OUT))
