#!/usr/bin/env python3
"""Generates the program's hand-made XPM pictures.

  python3 resources/tools/make_pictures.py OUTPUT_DIR   writes the pictures into OUTPUT_DIR
  python3 resources/tools/make_pictures.py --check      checks that the committed ones in
                                                        resources/ are what it makes
The pictures:
  vilkotti.xpm        32 x 32 application icon (clouds in a night-blue sky)
  vilkotti-64.xpm     the same design redrawn at 64 x 64
  vilkotti-{16,24,48,256}.xpm  and at the other sizes of the Windows icon
  imlIcons.xpm        208 x 16 strip of thirteen 16 x 16 toolbar pictures
  vilkotti-fruit.xpm  50 x 50 striped fruit with rays, for the About box
"""

import argparse
import filecmp
import math
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)


# --------------------------------------------------------------------------
# XPM writer
# --------------------------------------------------------------------------

def write_xpm(path, name, rows, palette):
    """rows: list of strings (one char per pixel); palette: char -> colour."""
    h = len(rows)
    w = len(rows[0])
    for i, r in enumerate(rows):
        if len(r) != w:
            raise ValueError(f"{name}: row {i} has {len(r)} pixels, expected {w}")
    used = sorted({c for r in rows for c in r})
    missing = [c for c in used if c not in palette]
    if missing:
        raise ValueError(f"{name}: characters without colour: {missing}")
    lines = ["/* XPM */", f"static const char *{name}[] = {{",
             f'"{w} {h} {len(used)} 1",']
    for c in used:
        lines.append(f'"{c} c {palette[c]}",')
    for i, r in enumerate(rows):
        lines.append(f'"{r}"' + ("," if i + 1 < h else ""))
    lines.append("};")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
    return len(used)


# --------------------------------------------------------------------------
# Application icon: white clouds in a dark-blue sky
# --------------------------------------------------------------------------

ICON_PALETTE = {
    " ": "None",
    "#": "#050A24",   # rim
    "0": "#0A1446",   # sky, top
    "1": "#0F1E5C",
    "2": "#152A72",
    "3": "#1C3888",
    "4": "#26489E",   # sky, near the horizon
    "5": "#3A5CB0",   # cloud edge against the sky
    "6": "#7F98D2",   # deep cloud shadow
    "7": "#B4C4E8",   # cloud shadow
    "8": "#DCE4F6",   # cloud half-light
    "9": "#FFFFFF",   # cloud, lit
    "*": "#F4E7A0",   # a star
}

# Clouds are stacks of round puffs in 32-px design units: (cx, cy, r), listed
# from the back to the front; each cloud has a flat base below which nothing
# belongs to it.
CLOUDS = [
    # big cumulus, lower middle
    {"discs": [(20.5, 17.6, 5.6), (12.2, 18.4, 4.9), (26.0, 22.4, 3.9),
               (6.8, 23.2, 3.5), (16.0, 23.4, 4.8)],
     "base": 27.2},
    # small cloud, upper right
    {"discs": [(25.4, 7.8, 3.3), (21.6, 9.9, 2.4), (28.6, 10.2, 2.2)],
     "base": 11.9},
    # wisp, upper left
    {"discs": [(8.6, 8.6, 2.3), (5.6, 10.0, 1.7), (11.3, 10.1, 1.6)],
     "base": 11.3},
]

STARS = [(4.5, 4.5), (15.5, 4.5), (29.5, 16.5), (2.5, 16.5)]


def front_disc(x, y):
    """The frontmost puff covering (x, y), with its cloud, or None."""
    for cloud in CLOUDS:
        if y > cloud["base"]:
            continue
        for disc in reversed(cloud["discs"]):
            cx, cy, r = disc
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                return cloud, disc
    return None


def in_any(x, y):
    return front_disc(x, y) is not None


def icon_rows(size):
    s = size / 32.0            # pixels per design unit
    rows = []
    sub = 4                    # supersampling for edge coverage
    corner = 2.5 * s           # rounded-corner radius
    for py in range(size):
        row = []
        for px in range(size):
            # rounded square outline
            dx = max(corner - (px + 0.5), (px + 0.5) - (size - corner), 0)
            dy = max(corner - (py + 0.5), (py + 0.5) - (size - corner), 0)
            d = math.hypot(dx, dy)
            if d > corner:
                row.append(" ")
                continue
            if d > corner - 1.0 or px in (0, size - 1) or py in (0, size - 1):
                row.append("#")
                continue
            # coverage of clouds inside this pixel
            hits = 0
            for sy in range(sub):
                for sx in range(sub):
                    ux = (px + (sx + 0.5) / sub) / s
                    uy = (py + (sy + 0.5) / sub) / s
                    if in_any(ux, uy):
                        hits += 1
            cov = hits / (sub * sub)
            ux = (px + 0.5) / s
            uy = (py + 0.5) / s
            if cov >= 0.55:
                # each puff is lit from the upper left; the flat base is
                # in shadow, so overlapping puffs show their outlines
                cloud, (cx, cy, r) = front_disc(ux, uy) or front_disc(
                    ux - 0.3 / s, uy - 0.3 / s) or front_disc(
                    ux + 0.3 / s, uy - 0.3 / s) or (CLOUDS[0], (ux, uy, 1.0))
                t = ((ux - cx) * 0.5 + (uy - cy) * 0.86) / r
                up = cloud["base"] - uy
                if up < 1.1:
                    ch = "6"
                elif up < 2.3 or t > 0.72:
                    ch = "7"
                elif t > 0.2:
                    ch = "8"
                else:
                    ch = "9"
                row.append(ch)
            elif cov >= 0.2:
                row.append("5")
            else:
                # sky gradient with a small ordered dither between bands
                t = (uy - 1.0) / 30.0          # 0 at top, 1 at bottom
                level = max(0.0, min(4.0, t * 4.6))
                bayer = [[0, 8, 2, 10], [12, 4, 14, 6],
                         [3, 11, 1, 9], [15, 7, 13, 5]]
                thr = (bayer[py % 4][px % 4] + 0.5) / 16.0
                base = int(level)
                frac = level - base
                ch = str(min(4, base + (1 if frac > thr else 0)))
                row.append(ch)
        rows.append(row)
    # stars (only on plain sky)
    for sx, sy in STARS:
        x, y = int(sx * s), int(sy * s)
        if rows[y][x] in "01234":
            # a star is one pixel up to 32 px, a square of size / 32 pixels from 64 px
            n = 1 if size < 64 else int(s)
            for ddy in range(n):
                for ddx in range(n):
                    if rows[y + ddy][x + ddx] in "01234":
                        rows[y + ddy][x + ddx] = "*"
    return ["".join(r) for r in rows]


# --------------------------------------------------------------------------
# Toolbar strip, 13 pictures of 16 x 16 on #C0C0C0 (the mask colour)
# --------------------------------------------------------------------------

STRIP_PALETTE = {
    ".": "#C0C0C0",   # background / transparency mask
    "k": "#000000",
    "g": "#808080",
    "w": "#FFFFFF",
    "m": "#800000",
    "r": "#FF0000",
    "o": "#808000",
    "y": "#FFFF00",
    "d": "#008000",
    "G": "#00FF00",
    "t": "#008080",
    "c": "#00FFFF",
    "n": "#000080",
    "b": "#0000FF",
    "u": "#800080",
    "p": "#FF00FF",
}

NEW = """
................
...kkkkkkkk.....
...kwwwwwwkk....
...kwwwwwwkwk...
...kwwwwwwkwwk..
...kwwwwwwkkkkk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kwwwwwwwwwwk.
...kkkkkkkkkkkk.
................
"""

OPEN = """
..........kkk...
.........k...k..
........k....k..
...........kkkkk
............kkk.
.............k..
.kkkk...........
kyyyyk..........
kyyyyykkkkkkkk..
kyyyyyyyyyyyyk..
kyyykkkkkkkkkkkk
kyykwwwwwwwwwwk.
kykyyyyyyyyyyk..
kkyyyyyyyyyok...
kkkkkkkkkkkk....
................
"""

SAVE = """
................
.kkkkkkkkkkkkk..
.kbkwwwwwwwwkbk.
.kbkwwwwwwwwkbk.
.kbkwggggggwkbk.
.kbkwwwwwwwwkbk.
.kbkwggggggwkbk.
.kbbkkkkkkkkbbk.
.kbbbbbbbbbbbbk.
.kbbkkkkkkkkbbk.
.kbbkwwwwkgkbbk.
.kbbkwwwwkgkbbk.
.kbbkwwwwkgkbbk.
.kbbkwwwwkgkbbk.
..kkkkkkkkkkkkk.
................
"""

PRINT = """
................
.....kkkkkkkk...
.....kwwwwwwk...
.....kwkkkkwk...
.....kwwwwwwk...
.....kwkkkwwk...
....kkwwwwwwkk..
...kwkkkkkkkkgk.
..kwwwwwwwwwwggk
.kkkkkkkkkkkkkgk
.kwwwwwwwwwwwkgk
.kwggggggggdGkgk
.kgggggggggggkk.
.kkkkkkkkkkkkk..
..kk.......kk...
................
"""

CUT = """
................
....k......k....
....k......k....
....kg....gk....
.....k....k.....
.....kg..gk.....
......k..k......
......kggk......
.......kk.......
......nkkn......
...nnnn..nnnn...
..nn..n..n..nn..
..n...n..n...n..
..n..nn..nn..n..
..nnnn....nnnn..
................
"""

COPY = """
kkkkkkk.........
kwwwwwkk........
kwkkkwkwk.......
kwwwwwkkkk......
kwkkkkwwwk......
kwwwwwknnnnnnn..
kwkkkkknwwwwwnn.
kwwwwwwnwnnnwnwn
kwkkkkknwwwwwnnn
kwwwwwwnwnnnnwwn
kkkkkkknwwwwwwwn
.......nwnnnnnwn
.......nwwwwwwwn
.......nwnnnnnwn
.......nwwwwwwwn
.......nnnnnnnnn
"""

PASTE = """
.....kkkk.......
.kkkkwggwkkkk...
koookkkkkkoook..
kooooooooooook..
kooooooooooook..
kooooonnnnnnnk..
kooooonwwwwwnn..
kooooonwnnnwnwn.
kooooonwwwwwnnnn
kooooonwnnnnwwwn
kooooonwwwwwwwwn
kooooonwnnnnnnwn
kooooonwwwwwwwwn
kooooonwnnnnnnwn
.kkkkknwwwwwwwwn
......nnnnnnnnnn
"""

BOLD = """
................
................
..kkkkkkkkk.....
...kkkk..kkk....
...kkkk...kkk...
...kkkk...kkk...
...kkkk..kkk....
...kkkkkkkk.....
...kkkk..kkkk...
...kkkk...kkkk..
...kkkk...kkkk..
...kkkk...kkkk..
...kkkk..kkkk...
..kkkkkkkkkk....
................
................
"""

ITALIC = """
................
................
.......kkkkkk...
.........kk.....
.........kk.....
........kk......
........kk......
.......kk.......
.......kk.......
......kk........
......kk........
.....kk.........
.....kk.........
...kkkkkk.......
................
................
"""

UNDERLINE = """
................
..kkkkk..kkkkk..
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
...kkk....kkk...
....kkk..kkk....
.....kkkkkk.....
................
..kkkkkkkkkkkk..
................
................
"""

LEFT = """
................
................
................
.kkkkkkkkkkkkkk.
................
.kkkkkkkkk......
................
.kkkkkkkkkkkkkk.
................
.kkkkkkkkk......
................
.kkkkkkkkkkkkkk.
................
.kkkkkkkkk......
................
................
"""

CENTRE = """
................
................
................
.kkkkkkkkkkkkkk.
................
....kkkkkkkk....
................
.kkkkkkkkkkkkkk.
................
....kkkkkkkk....
................
.kkkkkkkkkkkkkk.
................
....kkkkkkkk....
................
................
"""

RIGHT = """
................
................
................
.kkkkkkkkkkkkkk.
................
......kkkkkkkkk.
................
.kkkkkkkkkkkkkk.
................
......kkkkkkkkk.
................
.kkkkkkkkkkkkkk.
................
......kkkkkkkkk.
................
................
"""

STRIP = [NEW, OPEN, SAVE, PRINT, CUT, COPY, PASTE,
         BOLD, ITALIC, UNDERLINE, LEFT, CENTRE, RIGHT]


def picture(text):
    rows = [r for r in text.strip("\n").split("\n")]
    # a blank in the drawings above means background too
    rows = [r.replace(" ", ".") for r in rows]
    if len(rows) != 16 or any(len(r) != 16 for r in rows):
        raise ValueError("toolbar picture is not 16 x 16:\n" + text)
    return rows


def strip_rows():
    pics = [picture(t) for t in STRIP]
    return ["".join(p[y] for p in pics) for y in range(16)]


# --------------------------------------------------------------------------
# About-box fruit: green, darkly striped oval with teal rays on yellow
# --------------------------------------------------------------------------

FRUIT_PALETTE = {
    "y": "#FFE040",   # yellow ground
    "Y": "#F0C828",   # ground, shaded at the rim
    "t": "#008080",   # rays
    "k": "#10300C",   # fruit outline
    "h": "#C8F090",   # highlight
    "l": "#8CD850",   # light green
    "g": "#58B030",   # green
    "G": "#3C8C20",   # darker green (shade side)
    "s": "#1E5A14",   # stripe
    "S": "#143E0C",   # stripe, shade side
    "b": "#6A4018",   # stem
}

FRUIT_SIZE = 50
FRUIT_CX, FRUIT_CY = 24.5, 25.5
FRUIT_A, FRUIT_B = 15.5, 11.0          # half axes
FRUIT_TILT = math.radians(-28)         # long axis rises to the right


def fruit_local(x, y):
    dx, dy = x - FRUIT_CX, y - FRUIT_CY
    c, s = math.cos(FRUIT_TILT), math.sin(FRUIT_TILT)
    u = (dx * c + dy * s) / FRUIT_A
    v = (-dx * s + dy * c) / FRUIT_B
    return u, v


def fruit_rows():
    n = FRUIT_SIZE
    grid = [["y"] * n for _ in range(n)]
    # slightly darker ground toward the picture edge (a soft vignette)
    for y in range(n):
        for x in range(n):
            ex = min(x, n - 1 - x)
            ey = min(y, n - 1 - y)
            if min(ex, ey) == 0:
                grid[y][x] = "Y"
    # rays: short teal strokes around the oval
    rays = 16
    for i in range(rays):
        ang = 2 * math.pi * i / rays + math.radians(8)
        # point on the ellipse in that (local) direction, then push outward
        ca, sa = math.cos(ang), math.sin(ang)
        c, s = math.cos(FRUIT_TILT), math.sin(FRUIT_TILT)
        ex, ey = FRUIT_A * ca, FRUIT_B * sa
        bx = FRUIT_CX + ex * c - ey * s
        by = FRUIT_CY + ex * s + ey * c
        # outward normal
        nx_l, ny_l = ca / FRUIT_A, sa / FRUIT_B
        nx = nx_l * c - ny_l * s
        ny = nx_l * s + ny_l * c
        ln = math.hypot(nx, ny)
        nx, ny = nx / ln, ny / ln
        long_ray = i % 2 == 0
        d0, d1 = 3.0, (8.0 if long_ray else 6.0)
        x0, y0 = bx + nx * d0, by + ny * d0
        x1, y1 = bx + nx * d1, by + ny * d1
        for y in range(n):
            for x in range(n):
                # distance from the pixel centre to the ray's segment
                px, py = x + 0.5 - x0, y + 0.5 - y0
                sx, sy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, (px * sx + py * sy) / (sx * sx + sy * sy)))
                dist = math.hypot(px - t * sx, py - t * sy)
                if dist <= 0.78:
                    grid[y][x] = "t"
    # the fruit
    for y in range(n):
        for x in range(n):
            u, v = fruit_local(x + 0.5, y + 0.5)
            r2 = u * u + v * v
            if r2 > 1.0:
                continue
            # outline: within about one pixel of the ellipse edge
            gx = 2 * u / FRUIT_A
            gy = 2 * v / FRUIT_B
            edge = (1.0 - r2) / max(1e-6, math.hypot(gx, gy))  # ~ pixels to edge
            if edge < 0.95:
                grid[y][x] = "k"
                continue
            # lighting: light from the upper left of the picture
            depth = math.sqrt(max(0.0, 1.0 - r2))
            nx, ny, nz = u, v, depth
            # light direction in local coords (picture up-left, toward viewer)
            lx, ly = -0.55, -0.55
            c, s = math.cos(FRUIT_TILT), math.sin(FRUIT_TILT)
            llx = lx * c + ly * s
            lly = -lx * s + ly * c
            llz = 0.63
            lit = nx * llx + ny * lly + nz * llz
            # stripes run along the long axis, bending with the surface
            w = math.sqrt(max(1e-6, 1.0 - u * u))
            lat = math.asin(max(-1.0, min(1.0, v / w)))
            wobble = 0.07 * math.sin(u * 13.0) + 0.03 * math.sin(u * 23.0 + 1.0)
            phase = (lat + wobble) * 6.0 / math.pi   # ~6 stripes across
            f = phase - math.floor(phase)
            stripe_half = 0.22 * (0.75 + 0.35 * w)
            striped = abs(f - 0.5) < stripe_half and abs(u) < 0.93
            if striped:
                ch = "s" if lit > 0.25 else "S"
                if lit > 0.8:
                    ch = "G"
            else:
                if lit > 0.86:
                    ch = "h"
                elif lit > 0.6:
                    ch = "l"
                elif lit > 0.2:
                    ch = "g"
                else:
                    ch = "G"
            grid[y][x] = ch
    # a little stem at the upper-right tip
    tip_u = 1.0
    c, s = math.cos(FRUIT_TILT), math.sin(FRUIT_TILT)
    tx = FRUIT_CX + FRUIT_A * tip_u * c
    ty = FRUIT_CY + FRUIT_A * tip_u * s
    for k in range(3):
        sx = int(tx + 0.6 + k * 0.9)
        sy = int(ty - 0.2 - k * 0.5)
        for (ax, ay) in ((sx, sy), (sx, sy + 1)):
            if 0 <= ax < n and 0 <= ay < n:
                grid[ay][ax] = "b"
    return ["".join(r) for r in grid]


# --------------------------------------------------------------------------

def write_all(out):
    """Writes the pictures into the folder out; returns (file name, colours) pairs."""
    return [
        ("vilkotti.xpm", write_xpm(os.path.join(out, "vilkotti.xpm"), "vilkotti_xpm",
                                   icon_rows(32), ICON_PALETTE)),
        ("vilkotti-64.xpm", write_xpm(os.path.join(out, "vilkotti-64.xpm"), "vilkotti_64_xpm",
                                      icon_rows(64), ICON_PALETTE)),
    ] + [
        # the other sizes a Windows icon carries: title bar, taskbar, Explorer's views
        (f"vilkotti-{size}.xpm", write_xpm(os.path.join(out, f"vilkotti-{size}.xpm"),
                                           f"vilkotti_{size}_xpm", icon_rows(size),
                                           ICON_PALETTE))
        for size in (16, 24, 48, 256)
    ] + [
        ("imlIcons.xpm", write_xpm(os.path.join(out, "imlIcons.xpm"), "imlIcons_xpm",
                                   strip_rows(), STRIP_PALETTE)),
        ("vilkotti-fruit.xpm", write_xpm(os.path.join(out, "vilkotti-fruit.xpm"),
                                         "vilkotti_fruit_xpm", fruit_rows(), FRUIT_PALETTE)),
    ]


def main():
    parser = argparse.ArgumentParser(description="Generates the program's XPM pictures.")
    parser.add_argument("output", nargs="?", help="folder to write the pictures into")
    parser.add_argument("--check", action="store_true",
                        help="compare what it makes with the pictures committed in resources/")
    args = parser.parse_args()
    if args.check == (args.output is not None):
        parser.error("give either an output folder or --check")

    if args.output:
        os.makedirs(args.output, exist_ok=True)
        for name, count in write_all(args.output):
            print(f"{name}: {count} colours")
        return 0

    with tempfile.TemporaryDirectory() as made:
        stale = [name for name, _ in write_all(made)
                 if not filecmp.cmp(os.path.join(made, name), os.path.join(RESOURCES, name),
                                    shallow=False)]
    for name in stale:
        print(f"resources/{name} is not what make_pictures.py makes", file=sys.stderr)
    if not stale:
        print("ok - the committed pictures are what make_pictures.py makes")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
