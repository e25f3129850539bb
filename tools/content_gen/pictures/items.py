"""Things in the cells: gold, bombs, mines, hearts, shots, TNT, grenades, explosions, the six minerals, the
weapon crates and the bottle, plus the two plain sheets (the clear colour and the all-black placeholder)."""

import numpy as np

from art import Layer, Picture, Shape, box, capsule, circle, ellipse, polygon, star, mix, darker, lighter, rgb
from registry import picture

BLACK = (0, 0, 0)
GREEN = (0, 255, 0)
TAU = 2 * np.pi
OUT = (34, 22, 20)


def strip(w, h, key, frames, fw, draw, row=0, pic=None, fh=40):
    pic = pic or Picture(w, h, key=key)
    for f in range(frames):
        L = Layer(fw, fh, 4)
        draw(L, f)
        pic.put(L, fw * f, fh * row)
    return pic


def sparkle(L, x, y, r, colour=(255, 255, 240)):
    if r <= 0.3:
        return
    L.draw(star(x, y, r, r * 0.22, 4, 0), colour, ow=0, bevel=0)


def nugget(L, ctx, cx=20, cy=22):
    g = ctx.pal("gold")

    def sd(X, Y):
        th = np.arctan2(Y - cy, X - cx)
        rr = 13.0 + 1.6 * np.sin(3 * th + 0.7) + 1.1 * np.sin(5 * th + 2.0) + 0.8 * np.sin(7 * th)
        return np.hypot((X - cx) * 1.0, (Y - cy) * 1.22) - rr

    sh = Shape(sd, (cx - 17, cy - 14, cx + 17, cy + 14))
    L.draw(sh, g, outline=(110, 60, 16), ow=1.2, bevel=7, gloss=0.9)
    # Lumps, not holes: raised knobs with a dark crease around them read as a nugget, not as cheese.
    for (x, y, r) in [(cx - 6, cy - 2, 3.4), (cx + 5, cy + 3, 3.0), (cx + 2, cy - 5, 2.4)]:
        L.draw(circle(x, y, r), lighter(g, 0.15), outline=ctx.pal("gold_dark"), ow=0.7, bevel=2.5, gloss=0.8,
               clip=sh)
    return sh


@picture("gold.bmp", (800, 40), "black")
def gold(ctx):
    def draw(L, f):
        nugget(L, ctx)
        if 1 <= f <= 18:
            # A glint that runs across the nugget and flares in the middle.
            t = (f - 1) / 17.0
            x = 10 + 20 * t
            y = 15 + 6 * t
            r = 7.5 * np.sin(np.pi * t) + 1
            sparkle(L, x, y, r)
            if 5 <= f <= 13:
                sparkle(L, 28 - 14 * t, 26 - 4 * t, 2.5 * np.sin(np.pi * t))
    return strip(800, 40, BLACK, 20, 40, draw)


def bomb_sprite(L, ctx, f=0):
    L.draw(circle(19, 24, 13), (62, 66, 96), outline=(20, 18, 30), ow=1.2, bevel=11, gloss=0.8)
    L.draw(box(22, 7, 30, 13, 1.5).rotated(0.5, 26, 10), ctx.pal("metal"), outline=(20, 18, 30), ow=1.0,
           bevel=2, gloss=0.6)
    L.draw(capsule(28, 7, 32, 4, 0.9) | capsule(32, 4, 34, 6, 0.9), ctx.pal("wood"), ow=0.7, bevel=0.5)
    t = f / 10.0
    flick = 0.7 + 0.3 * np.sin(TAU * t * 3)
    L.draw(circle(34.5, 5, 3.6 * flick), ctx.pal("fire"), outline=(170, 60, 20), ow=0.7, bevel=0)
    L.draw(circle(34.5, 5, 1.8 * flick), ctx.pal("fire_hot"), ow=0, bevel=0)
    for i in range(3):
        a = TAU * (t + i / 3.0)
        rr = 3 + 3 * ((t * 3 + i / 3.0) % 1.0)
        L.draw(circle(34.5 + rr * np.cos(a), 5 + rr * np.sin(a) * 0.8, 0.8), ctx.pal("yellow"), ow=0, bevel=0)


@picture("bomb.bmp", (400, 40), "black")
def bomb(ctx):
    return strip(400, 40, BLACK, 10, 40, lambda L, f: bomb_sprite(L, ctx, f))


MINE_LAMPS = [(255, 60, 50), (255, 120, 60), (180, 40, 40), (255, 220, 120), (120, 30, 30), (255, 90, 70),
              (220, 50, 50)]


def mine_sprite(L, ctx, f=0):
    for i in range(6):
        a = np.pi + i * np.pi / 5
        x, y = 20 + 15 * np.cos(a), 27 + 5 * np.sin(a)
        L.draw(capsule(20, 27, x, y - 2, 1.3), ctx.pal("metal_dark"), ow=0.8, bevel=0.5)
    L.draw(ellipse(20, 30, 15.5, 6.5), ctx.pal("metal_dark"), ow=1.2, bevel=4, gloss=0.4)
    L.draw(ellipse(20, 27, 12, 5), ctx.pal("metal"), ow=1.0, bevel=3, gloss=0.5)
    L.draw(ellipse(20, 23, 4.2, 3.4), MINE_LAMPS[f], ow=1.0, bevel=2, gloss=0.9)
    if f in (0, 3, 5):
        sparkle(L, 20, 23, 6 if f == 3 else 4.5, (255, 240, 200))


@picture("mine.bmp", (280, 40), "black")
def mine(ctx):
    return strip(280, 40, BLACK, 7, 40, lambda L, f: mine_sprite(L, ctx, f))


def heart_shape(cx, cy, s):
    """One smooth outline (the classic heart curve), so the bevel light runs round it without creases."""
    t = np.linspace(0, TAU, 96, endpoint=False)
    x = 16 * np.sin(t) ** 3
    y = 13 * np.cos(t) - 5 * np.cos(2 * t) - 2 * np.cos(3 * t) - np.cos(4 * t)
    k = 0.72 * s
    return polygon([(cx + k * a, cy - k * b - 0.65 * s) for a, b in zip(x, y)])


@picture("heart.bmp", (80, 40), "black")
def heart(ctx):
    def draw(L, f):
        s = 1.0 if f == 0 else 1.16
        L.draw(heart_shape(20, 19, s), ctx.pal("red"), outline=(90, 16, 30), ow=1.2, bevel=8 * s, gloss=0.8)
        L.draw(ellipse(14, 14, 2.6 * s, 1.6 * s).rotated(-0.6, 14, 14), (255, 200, 210), ow=0, bevel=0)
    return strip(80, 40, BLACK, 2, 40, draw)


@picture("sh.bmp", (160, 120), "black")
def sh(ctx):
    pic = Picture(160, 120, key=BLACK)
    angles = [np.pi, -np.pi / 2, 0.0, np.pi / 2]
    for d, a in enumerate(angles):
        L = Layer(40, 40, 4)
        # The bolt heads along its direction: drawn heading right, turned.
        L.draw(ellipse(20, 20, 13, 6).rotated(a, 20, 20), ctx.pal("magic"), outline=(30, 70, 160), ow=1.1,
               bevel=5, gloss=0.9)
        L.draw(ellipse(23, 20, 7, 3).rotated(a, 20, 20), ctx.pal("magic_hot"), ow=0, bevel=0)
        sparkle(L, 20 + 9 * np.cos(a), 20 + 9 * np.sin(a), 5)
        pic.put(L, 40 * d, 0)
        for k in range(2):
            L = Layer(40, 40, 4)
            for i in range(4):
                u = 34 - 9 * i - 3 * k
                v = (3.5 if (i + k) % 2 else -3.5) * (0.4 + 0.2 * i)
                x = 20 + (u - 20) * np.cos(a) - v * np.sin(a)
                y = 20 + (u - 20) * np.sin(a) + v * np.cos(a)
                L.draw(circle(x, y, 4.2 - 0.8 * i), mix(ctx.pal("magic"), (40, 60, 140), 0.2 * i),
                       outline=(30, 70, 160), ow=0.8, bevel=2)
            pic.put(L, 40 * d, 40 * (1 + k))
    return pic


@picture("tnt.bmp", (240, 40), "black")
def tnt(ctx):
    def draw(L, f):
        for x in (11, 20, 29):
            L.draw(box(x - 4.6, 13, x + 4.6, 37, 2.5), ctx.pal("red"), outline=(80, 16, 20), ow=1.1, bevel=4,
                   gloss=0.4)
        L.draw(box(5, 21, 35, 27, 1), ctx.pal("plate"), outline=(80, 16, 20), ow=1.0, bevel=1.5)
        for i, x in enumerate((10.5, 16, 21.5)):
            L.draw(polygon([(x, 22.2), (x + 3.6, 22.2), (x + 3.6, 23.2), (x + 2.3, 23.2), (x + 2.3, 25.8),
                            (x + 1.3, 25.8), (x + 1.3, 23.2), (x, 23.2)]), (150, 20, 20), ow=0, bevel=0)
        L.draw(capsule(20, 13, 22, 7, 0.9) | capsule(22, 7, 26, 5, 0.9), ctx.pal("wood"), ow=0.7, bevel=0.5)
        r = np.random.default_rng(50 + f)
        for i in range(4):
            a = r.uniform(0, TAU)
            rr = r.uniform(2, 6)
            sparkle(L, 26 + rr * np.cos(a), 5 + rr * np.sin(a) * 0.7, r.uniform(1.5, 3.5),
                    (255, 240, 150) if i % 2 else (255, 170, 60))
        L.draw(circle(26, 5, 1.8 + 0.5 * (f % 3)), ctx.pal("fire_hot"), outline=(200, 90, 20), ow=0.6, bevel=0)
    return strip(240, 40, BLACK, 6, 40, draw)


def grenade_shape(L, ctx, a):
    body = ellipse(20, 22, 9.5, 11.5).rotated(a, 20, 21)
    L.draw(body, (86, 120, 64), outline=(24, 34, 20), ow=1.2, bevel=7, gloss=0.6)
    for k in (-1, 0, 1):
        L.draw(capsule(11, 22 + 5 * k, 29, 22 + 5 * k, 0.5).rotated(a, 20, 21), (50, 76, 40), ow=0, clip=body)
    L.draw(box(16, 8, 24, 13, 1).rotated(a, 20, 21), ctx.pal("metal"), outline=(24, 34, 20), ow=1.0, bevel=2,
           gloss=0.6)
    L.draw(capsule(24, 10, 28, 17, 1.0).rotated(a, 20, 21), ctx.pal("metal_dark"), outline=(24, 34, 20), ow=0.8)
    ring = circle(15, 8, 3.0).rotated(a, 20, 21) - circle(15, 8, 1.6).rotated(a, 20, 21)
    L.draw(ring, ctx.pal("yellow"), outline=(24, 34, 20), ow=0.7, bevel=0.5)


@picture("grenade.bmp", (480, 40), "black")
def grenade(ctx):
    return strip(480, 40, BLACK, 12, 40, lambda L, f: grenade_shape(L, ctx, f * TAU / 12))


def burst(L, ctx, f, style):
    """Frame f of 12 of a blast: it flares up, billows and fades."""
    t = (f + 1) / 12.0
    r = np.random.default_rng(700 + 31 * style)
    if style == 0:
        cols = [ctx.pal("fire_hot"), ctx.pal("yellow"), ctx.pal("fire"), (220, 70, 30), (110, 90, 84)]
        edge = (120, 40, 20)
    else:
        cols = [ctx.pal("magic_hot"), (180, 230, 255), ctx.pal("magic"), (90, 100, 230), (110, 90, 170)]
        edge = (40, 40, 130)
    grow = min(1.0, t * 2.4)
    fade = max(0.0, (t - 0.45) / 0.55)
    R = 6 + 13 * grow
    puffs = [(r.uniform(0, TAU), r.uniform(0.45, 0.8), r.uniform(0.35, 0.55)) for _ in range(7)]
    stage = min(4, int(fade * 5))
    outer = cols[min(4, 2 + stage // 2)]
    inner = cols[min(4, stage)]
    for a, d, s in puffs:
        x, y = 20 + np.cos(a) * R * d, 20 + np.sin(a) * R * d
        rr = R * s * (1 - 0.65 * fade)
        if rr > 0.8:
            L.draw(circle(x, y, rr), outer, outline=edge, ow=1.0, bevel=rr * 0.8, gloss=0.2)
    core = R * 0.55 * (1 - fade)
    if core > 1:
        L.draw(circle(20, 20, core), inner, ow=0, bevel=core * 0.7)
    if f < 5:
        for i in range(8):
            a = i * TAU / 8 + 0.3
            L.draw(capsule(20 + np.cos(a) * R * 0.7, 20 + np.sin(a) * R * 0.7, 20 + np.cos(a) * (R + 3),
                           20 + np.sin(a) * (R + 3), 1.0, 0.4), cols[1], ow=0, bevel=0)
    if style == 1:
        for i in range(3):
            a = TAU * (t + i / 3.0)
            sparkle(L, 20 + np.cos(a) * R * 0.8, 20 + np.sin(a) * R * 0.8, 4 * (1 - fade) + 1)


@picture("exp.bmp", (480, 80), "black")
def exp(ctx):
    pic = Picture(480, 80, key=BLACK)
    for style in (0, 1):
        strip(480, 80, BLACK, 12, 40, lambda L, f, s=style: burst(L, ctx, f, s), row=style, pic=pic)
    return pic


GEMS = [("ruby", (230, 40, 70)), ("emerald", (40, 200, 110)), ("sapphire", (60, 110, 240)),
        ("amethyst", (170, 80, 220)), ("topaz", (255, 170, 40)), ("diamond", (200, 240, 255))]


def gem(L, colour, kind, turn=0.0):
    """A faceted stone; turn (0..1) spins it about its upright axis."""
    edge = darker(colour, 0.35)
    w = np.cos(TAU * turn)
    cx, cy = 20, 21
    if kind in (0, 3):  # round brilliant seen from the side
        top, mid, bot = cy - 9, cy - 3, cy + 12
        hw = 12 * max(0.25, abs(w))
        outline = polygon([(cx - hw * 0.55, top), (cx + hw * 0.55, top), (cx + hw, mid), (cx, bot), (cx - hw, mid)])
    elif kind in (1, 4):  # step-cut rectangle
        hw = 10 * max(0.3, abs(w))
        outline = polygon([(cx - hw + 3, cy - 11), (cx + hw - 3, cy - 11), (cx + hw, cy - 8), (cx + hw, cy + 8),
                           (cx + hw - 3, cy + 11), (cx - hw + 3, cy + 11), (cx - hw, cy + 8), (cx - hw, cy - 8)])
    elif kind == 2:  # oval cabochon
        hw = 10 * max(0.3, abs(w))
        outline = ellipse(cx, cy, hw, 12)
    else:  # diamond
        hw = 13 * max(0.25, abs(w))
        outline = polygon([(cx - hw * 0.5, cy - 9), (cx + hw * 0.5, cy - 9), (cx + hw, cy - 3), (cx, cy + 13),
                           (cx - hw, cy - 3)])
    L.draw(outline, colour, outline=edge, ow=1.2, bevel=3 if kind != 2 else 9, gloss=0.9)
    # Facets: lighter on the top left, darker on the bottom right, moving with the turn.
    sh = np.sin(TAU * turn) * 4
    L.draw(polygon([(cx - 3 + sh, cy - 8), (cx + 3 + sh, cy - 8), (cx + 6 + sh, cy - 2), (cx - 6 + sh, cy - 2)]),
           lighter(colour, 0.45), ow=0, bevel=0, clip=outline)
    L.draw(polygon([(cx + sh, cy - 2), (cx + 7 + sh, cy - 2), (cx + sh * 0.5, cy + 11)]), darker(colour, 0.7),
           ow=0, bevel=0, clip=outline)


def points_sheet(ctx, n):
    name, colour = GEMS[n]
    pic = Picture(640, 80, key=BLACK)
    r = np.random.default_rng(300 + n)
    for f in range(16):
        L = Layer(40, 40, 4)
        gem(L, colour, n)
        # Row 0 twinkles: a star flares at a different spot on most frames.
        if f % 4 != 3:
            sparkle(L, r.uniform(13, 27), r.uniform(13, 25), r.uniform(3, 6.5))
        pic.put(L, 40 * f, 0)
    for f in range(16):
        L = Layer(40, 40, 4)
        gem(L, colour, n, f / 16.0)
        pic.put(L, 40 * f, 40)
    return pic


for _n in range(6):
    picture("points%02d.bmp" % (_n + 1), (640, 80), "black")(lambda ctx, n=_n: points_sheet(ctx, n))


def crate(L, ctx, f, icon):
    wood = ctx.pal("wood")
    L.draw(box(3, 8, 37, 38, 2.5), wood, outline=(60, 34, 16), ow=1.2, bevel=4, gloss=0.2)
    for y in (16, 24, 32):
        L.draw(capsule(5, y, 35, y, 0.45), darker(wood, 0.6), ow=0)
    L.draw(box(3, 8, 8, 38, 1.5), lighter(wood, 0.15), outline=(60, 34, 16), ow=0.9, bevel=1.5)
    L.draw(box(32, 8, 37, 38, 1.5), lighter(wood, 0.15), outline=(60, 34, 16), ow=0.9, bevel=1.5)
    icon(L)
    if f > 0:
        sparkle(L, 30 if f == 1 else 12, 10 if f == 1 else 14, 7 if f == 1 else 5)
        L.draw(box(4, 9, 36, 11, 1), (255, 244, 200), ow=0, bevel=0)


def crate_sheet(ctx, icon):
    pic = Picture(120, 40, key=GREEN)
    for f in range(3):
        L = Layer(40, 40, 4)
        crate(L, ctx, f, icon)
        pic.put(L, 40 * f, 0)
    return pic


def mine_icon(ctx):
    def draw(L):
        L.draw(ellipse(20, 25, 9, 4.5), ctx.pal("metal_dark"), ow=1.0, bevel=2)
        L.draw(ellipse(20, 23, 3, 2.4), ctx.pal("red"), ow=0.8, bevel=1, gloss=0.9)
    return draw


def shot_icon(ctx):
    def draw(L):
        L.draw(ellipse(20, 23, 9, 4.5), ctx.pal("magic"), outline=(30, 70, 160), ow=1.0, bevel=3, gloss=0.9)
        L.draw(ellipse(22, 23, 4, 2), ctx.pal("magic_hot"), ow=0, bevel=0)
    return draw


def grenade_icon(ctx):
    def draw(L):
        L.draw(ellipse(20, 25, 6, 7.5), (86, 120, 64), outline=(24, 34, 20), ow=1.0, bevel=4, gloss=0.6)
        L.draw(box(17, 15, 23, 19, 1), ctx.pal("metal"), outline=(24, 34, 20), ow=0.8, bevel=1)
    return draw


def tnt_icon(ctx):
    def draw(L):
        for x in (15, 20, 25):
            L.draw(box(x - 2.6, 16, x + 2.6, 33, 1.5), ctx.pal("red"), outline=(80, 16, 20), ow=0.8, bevel=2)
        L.draw(box(11, 22, 29, 26, 0.5), ctx.pal("plate"), outline=(80, 16, 20), ow=0.7, bevel=0.5)
    return draw


picture("10mines.bmp", (120, 40), "green")(lambda ctx: crate_sheet(ctx, mine_icon(ctx)))
picture("10shots.bmp", (120, 40), "green")(lambda ctx: crate_sheet(ctx, shot_icon(ctx)))
picture("10grenade.bmp", (120, 40), "green")(lambda ctx: crate_sheet(ctx, grenade_icon(ctx)))
picture("10tnt.bmp", (120, 40), "green")(lambda ctx: crate_sheet(ctx, tnt_icon(ctx)))


def bottle(L, ctx, f, frames=16):
    glass = (170, 220, 240)
    brew = (120, 210, 255)
    outline_c = (26, 44, 70)
    body = circle(20, 26, 11) | box(16, 6, 24, 18, 1.5)
    L.draw(body, glass, outline=outline_c, ow=1.2, bevel=5, gloss=0.9)
    liquid = circle(20, 26, 9.4) & box(0, 22 + np.sin(TAU * f / frames) * 1.0, 40, 40)
    L.draw(liquid, brew, ow=0, bevel=5, gloss=0.4)
    L.draw(box(15, 3, 25, 8, 2), ctx.pal("wood"), outline=outline_c, ow=1.0, bevel=2)
    for i in range(3):
        t = (f / frames + i / 3.0) % 1.0
        y = 33 - 12 * t
        x = 20 + 4 * np.sin(TAU * (t + i * 0.3))
        L.draw(circle(x, y, 1.2 + 0.8 * t), (230, 250, 255), outline=(70, 140, 200), ow=0.5, bevel=0.8,
               clip=liquid)
    L.draw(capsule(13, 22, 14, 30, 1.0), (250, 255, 255), ow=0, bevel=0)
    sparkle(L, 29, 12, 3 + 2 * abs(np.sin(TAU * f / frames)))


@picture("10kill.bmp", (640, 40), "black")
def kill(ctx):
    return strip(640, 40, BLACK, 16, 40, lambda L, f: bottle(L, ctx, f))


@picture("tmp.bmp", (640, 160), "black")
def tmp(ctx):
    return np.zeros((160, 640, 3), np.uint8)


@picture("all.bmp", (16, 16), "black")
def all_(ctx):
    out = np.zeros((16, 16, 3), np.uint8)
    out[:] = ctx.pal("clear")
    return out
