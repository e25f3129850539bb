"""The enemies: the wall-following crawler in five looks (the fifth hatched from a sleeper stone), the
wandering beetle and the hopping blob."""

import numpy as np

from art import Layer, Picture, box, capsule, circle, ellipse, polygon, mix, darker, lighter
from registry import picture
from pictures.tiles import boulder, sleeper_stone

GREEN = (0, 255, 0)
BLACK = (0, 0, 0)
TAU = 2 * np.pi

CRAWLER_COLOURS = [((70, 176, 150), (250, 214, 80)), ((160, 96, 210), (255, 170, 210)),
                   ((240, 130, 50), (255, 230, 140)), ((70, 130, 230), (170, 240, 255))]


def rot(shape, a):
    return shape.rotated(a, 20, 20)


def crawler_top(L, body, spot, heading, t, t16):
    """Seen from above, head towards the heading (radians, 0 = right, clockwise)."""
    outline_c = (30, 24, 34)
    for side in (-1, 1):
        for i, x in enumerate((13.5, 19.5, 25.5)):
            ph = TAU * t + i * 2.1 + (0 if side > 0 else np.pi)
            dx = 2.6 * np.sin(ph)
            leg = capsule(x, 20 + side * 5, x + dx, 20 + side * 13.5, 1.2, 0.9)
            L.draw(rot(leg, heading), darker(body, 0.55), outline=outline_c, ow=0.9, bevel=0.8)
    wig = 0.8 * np.sin(TAU * t)
    for i, (x, r) in enumerate(((10.5, 6.0), (17.0, 7.6), (24.0, 7.2))):
        seg = ellipse(x, 20 + wig * (0.6 if i != 1 else -0.6), r, r * 1.08)
        L.draw(rot(seg, heading), mix(body, spot, 0.1 * i), outline=outline_c, ow=1.1, bevel=r * 0.9, gloss=0.35)
        L.draw(rot(circle(x - 0.5, 20 - r * 0.45, r * 0.28), heading), spot, ow=0, bevel=1)
    ant = 1.8 * np.sin(TAU * t16)
    for side in (-1, 1):
        L.draw(rot(capsule(32, 20 + side * 2.5, 37.5, 20 + side * 6.5 + ant * side, 0.7), heading), outline_c, ow=0)
        L.draw(rot(circle(37.5, 20 + side * 6.5 + ant * side, 1.4), heading), spot, outline=outline_c, ow=0.7)
    L.draw(rot(circle(30.5, 20, 5.6), heading), lighter(body, 0.15), outline=outline_c, ow=1.1, bevel=4, gloss=0.3)
    for side in (-1, 1):
        L.draw(rot(ellipse(32.6, 20 + side * 2.5, 2.0, 2.2), heading), (255, 255, 250), outline=outline_c, ow=0.7,
               bevel=1)
        L.draw(rot(circle(33.6, 20 + side * 2.5, 1.0), heading), (30, 24, 34), ow=0, bevel=0)


def crawler_front(L, body, spot, t, blink=False):
    """Facing the viewer (the level choice's magnifier); t (one turn per 8 steps) taps the legs and sways the
    antennae."""
    outline_c = (30, 24, 34)
    sway = np.sin(TAU * t)
    for side in (-1, 1):
        for i in range(3):
            tap = 0.9 * np.sin(TAU * t + i * 2.1 + (0 if side > 0 else np.pi))
            L.draw(capsule(20 + side * 8, 27 + i * 3, 20 + side * 15, 30 + i * 3.5 + tap, 1.1), darker(body, 0.55),
                   outline=outline_c, ow=0.9, bevel=0.8)
    L.draw(ellipse(20, 25, 12.5, 11), body, outline=outline_c, ow=1.1, bevel=9, gloss=0.35)
    L.draw(ellipse(20, 29, 7, 5), spot, outline=outline_c, ow=0, bevel=3)
    for side in (-1, 1):
        tip = (20 + side * 8 + 1.3 * sway, 6 + 0.6 * side * sway)
        L.draw(capsule(20 + side * 3, 15, tip[0], tip[1], 0.8), outline_c, ow=0)
        L.draw(circle(tip[0], tip[1], 1.8), spot, outline=outline_c, ow=0.8)
        if blink:
            L.draw(capsule(20 + side * 5 - 3, 20.5, 20 + side * 5 + 3, 20.5, 0.8), outline_c, ow=0)
        else:
            L.draw(ellipse(20 + side * 5, 20, 3.6, 4.2), (255, 255, 250), outline=outline_c, ow=0.8, bevel=1.5)
            L.draw(circle(20 + side * 4.4 + 0.5 * sway, 21, 1.9), (30, 24, 34), ow=0, bevel=0)
            L.draw(circle(20 + side * 3.8 + 0.5 * sway, 20, 0.6), (255, 255, 255), ow=0, bevel=0)
    L.draw(capsule(17, 27.5, 20, 29, 0.6) | capsule(20, 29, 23, 27.5, 0.6), (90, 30, 40), ow=0)


HEADINGS = [np.pi, -np.pi / 2, 0.0, np.pi / 2]  # left, up, right, down


def crawler_rows(pic, ctx, look, row0):
    body, spot = CRAWLER_COLOURS[look]
    for c in range(16):
        L = Layer(40, 40, 4)
        # The front pose animates in the magnifier too; it blinks once in the long cycle.
        crawler_front(L, body, spot, c / 8.0, blink=c in (12, 13))
        pic.put(L, 40 * c, 40 * row0)
    for d, heading in enumerate(HEADINGS):
        for c in range(16):
            L = Layer(40, 40, 4)
            # Legs cycle every 8 steps, the antennae every 16: both cycle lengths loop.
            crawler_top(L, body, spot, heading, c / 8.0, c / 16.0)
            pic.put(L, 40 * c, 40 * (row0 + 1 + d))


@picture("enemy1.bmp", (640, 600), "green")
def enemy1(ctx):
    pic = Picture(640, 600, key=GREEN)
    for look in range(3):
        crawler_rows(pic, ctx, look, 5 * look)
    return pic


def hatchling(L, ctx, t):
    """The creature out of a sleeper stone: a round rock-grey fellow with shell bits on his head."""
    body = (150, 170, 120)
    outline_c = (30, 24, 34)
    hop = abs(np.sin(np.pi * t))
    y = 23 - 3 * hop
    for side in (-1, 1):
        ph = TAU * t + (0 if side > 0 else np.pi)
        L.draw(ellipse(20 + side * 6 + 1.5 * np.sin(ph), 35.5 - max(0, np.sin(ph)) * 1.5, 4, 2.4),
               (96, 90, 84), outline=outline_c, ow=0.9, bevel=1)
    L.draw(ellipse(20, y + 3, 11, 10.5), body, outline=outline_c, ow=1.1, bevel=8, gloss=0.3)
    L.draw(polygon([(10, y - 2), (14, y - 9), (17, y - 5), (21, y - 11), (25, y - 5), (28, y - 9), (30, y - 2),
                    (30, y + 1), (10, y + 1)]), ctx.pal("sleeper"), outline=outline_c, ow=1.0, bevel=2.5)
    for side in (-1, 1):
        L.draw(ellipse(20 + side * 4.5, y + 3, 3.0, 3.6), (255, 240, 140), outline=outline_c, ow=0.8, bevel=1)
        L.draw(circle(20 + side * 4.5 + 0.6 * np.sin(TAU * t), y + 3.5, 1.5), (30, 24, 34), ow=0, bevel=0)
    L.draw(ellipse(20, y + 9, 3.0, 1.6 + hop), (90, 30, 40), outline=outline_c, ow=0.6, bevel=0)
    for side in (-1, 1):
        L.draw(capsule(20 + side * 10, y + 5, 20 + side * 14, y + 9 - 4 * hop, 1.6), body, outline=outline_c,
               ow=0.9, bevel=1)


def hatching(L, ctx, f):
    """Frame f of 12: the sleeper stone shakes, cracks and the creature breaks out."""
    if f < 8:
        # Still the sleeper stone, shaking harder: its seam cracks open and the eyes wake.
        jitter = (1.0 if f % 2 else -1.0) * (0.4 + f * 0.12)
        sleeper_stone(L, ctx, 0.03 * jitter, cx=20 + jitter, crack=f / 7.0, wide=min(1.0, f / 5.0))
    else:
        k = (f - 8) / 3.0
        hatchling(L, ctx, 0.0)
        for side in (-1, 1):
            x = 20 + side * (9 + 9 * k)
            y = 24 + 10 * k * k
            half = ellipse(x, y, 8 - 2 * k, 10 - 3 * k) - box(x - side * 20 - 10, 0, x - side * 20 + 10, 40)
            L.draw(half.rotated(side * k * 0.9, x, y), ctx.pal("sleeper"), outline=(30, 24, 34), ow=1.0,
                   bevel=4)
        for i in range(4):
            a = i * 1.6 + 0.4
            L.draw(circle(20 + np.cos(a) * (10 + 10 * k), 14 + np.sin(a) * 6 - 6 * k, 1.6),
                   ctx.pal("sleeper"), outline=(30, 24, 34), ow=0.7)


@picture("enemy1_.bmp", (640, 280), "green")
def enemy1_(ctx):
    pic = Picture(640, 280, key=GREEN)
    crawler_rows(pic, ctx, 3, 0)
    for f in range(12):
        L = Layer(40, 40, 4)
        hatching(L, ctx, f)
        pic.put(L, 40 * f, 200)
    for f in range(11):
        L = Layer(40, 40, 4)
        hatchling(L, ctx, f / 11.0)
        pic.put(L, 40 * f, 240)
    return pic


def beetle(L, ctx, heading, t):
    shell = (70, 90, 200)
    shine = (150, 200, 255)
    outline_c = (26, 22, 40)
    for side in (-1, 1):
        for i, x in enumerate((14, 20, 26)):
            ph = TAU * t + i * 2.1 + (0 if side > 0 else np.pi)
            leg = capsule(x, 20 + side * 6, x + 3 * np.sin(ph), 20 + side * 14, 1.1, 0.8)
            L.draw(rot(leg, heading), (60, 50, 80), outline=outline_c, ow=0.9, bevel=0.5)
    L.draw(rot(ellipse(18, 20, 12.5, 10.5), heading), shell, outline=outline_c, ow=1.1, bevel=9, gloss=0.7)
    L.draw(rot(capsule(7, 20, 26, 20, 0.55), heading), outline_c, ow=0)
    for side in (-1, 1):
        L.draw(rot(circle(14, 20 + side * 5, 1.8), heading), shine, ow=0, bevel=1)
    L.draw(rot(ellipse(30, 20, 5.5, 6.0), heading), (44, 44, 70), outline=outline_c, ow=1.0, bevel=4, gloss=0.4)
    for side in (-1, 1):
        L.draw(rot(capsule(33, 20 + side * 3, 38, 20 + side * 5 + 0.8 * np.sin(TAU * t * 2), 1.1, 0.6), heading),
               (200, 190, 150), outline=outline_c, ow=0.8, bevel=0.5)
        L.draw(rot(circle(32.5, 20 + side * 2.6, 1.5), heading), (255, 230, 90), ow=0, bevel=0)


@picture("enemy2.bmp", (400, 240), "black")
def enemy2(ctx):
    pic = Picture(400, 240, key=BLACK)
    # Rows: left, up, right, down, then up and down while facing right (turned a little to the right).
    headings = [np.pi, -np.pi / 2 - 0.3, 0.0, np.pi / 2 + 0.3, -np.pi / 2 + 0.3, np.pi / 2 - 0.3]
    for row, h in enumerate(headings):
        for c in range(10):
            L = Layer(40, 40, 4)
            beetle(L, ctx, h, c / 10.0)
            pic.put(L, 40 * c, 40 * row)
    return pic


BLOB_COLOURS = [(240, 110, 170), (250, 200, 60), (80, 200, 220), (170, 130, 240)]


def blob(L, colour, right, t):
    outline_c = (36, 24, 40)
    sgn = 1 if right else -1
    # Squash on the ground, stretch in the air.
    up = np.sin(np.pi * t)
    y = 27 - 9 * up
    sq = 1 + 0.25 * np.cos(TAU * t) * (1 - up)
    rx, ry = 12 * sq, 11 / sq
    L.draw(ellipse(20, y, rx, ry), colour, outline=outline_c, ow=1.1, bevel=9, gloss=0.6)
    L.draw(ellipse(20 - 4 * sgn, y - 5, 3.5, 2.2), lighter(colour, 0.6), ow=0, bevel=0)
    ex = 20 + 4.5 * sgn
    for dx in (-3.2, 3.2):
        L.draw(ellipse(ex + dx, y - 1.5, 2.6, 3.2), (255, 255, 250), outline=outline_c, ow=0.8, bevel=1)
        L.draw(circle(ex + dx + 1.0 * sgn, y - 1.0, 1.4), (36, 24, 40), ow=0, bevel=0)
    L.draw(ellipse(ex, y + 4.5, 2.5, 1.2 + up), (120, 30, 60), outline=outline_c, ow=0.6, bevel=0)


@picture("enemy4.bmp", (240, 320), "green")
def enemy4(ctx):
    pic = Picture(240, 320, key=GREEN)
    for look in range(4):
        for right in (0, 1):
            for c in range(6):
                L = Layer(40, 40, 4)
                blob(L, BLOB_COLOURS[look], bool(right), c / 6.0)
                pic.put(L, 40 * c, 40 * (2 * look + right))
    return pic
