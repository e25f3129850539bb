"""Graphics-pack tiles: earth (with the dig masks and the falling clod), boulders, walls, the play backdrops
and their half-size previews. Themes: 0 brown loam, 1 red clay, 2 yellow sand, 3 grey rock, 4 blue ice."""

import numpy as np

from art import Layer, Picture, Shape, box, capsule, circle, ellipse, fbm, mix, noise, polygon, darker, lighter, rgb
from registry import picture, rng

GREEN = (0, 255, 0)
BLACK = (0, 0, 0)


def earth_layer(ctx, theme, size=40, s=4, seed=0):
    base = ctx.pal("earth%d" % theme)
    L = Layer(size, size, s)
    k = size / 40.0
    per = (4, 4)

    def tex(X, Y):
        n = fbm(X / k, Y / k, 10, 11 + theme, 3, period=per)
        g = noise(X / k, Y / k, 1.3, 21 + theme, (31, 31))
        t = (0.84 + 0.3 * n) * (0.94 + 0.1 * g)
        if theme == 1:
            t = t * (0.93 + 0.07 * np.sin((Y / k) * 0.9 + 2 * noise(X / k, Y / k, 13, 5, (3, 3))))
        if theme == 4:
            t = 0.92 + 0.16 * n
        return t

    # A faint bevel only: the cells read as cells, but the field reads as one earth, not as a grid of tiles.
    L.draw(box(0, 0, size, size), base, ow=0, bevel=3 * k, light=0.12, gloss=0.0, tex=tex)
    r = np.random.default_rng(100 + theme + seed)
    pebble = mix(base, ctx.pal("stone%d" % theme), 0.35)
    # A few small, soft pebbles kept off the edges, so that the repeat of the tile does not stand out.
    for i in range(3 if theme != 2 else 2):
        x, y = r.uniform(8, 32) * k, r.uniform(8, 32) * k
        rx, ry = r.uniform(1.6, 2.6) * k, r.uniform(1.2, 1.9) * k
        L.draw(ellipse(x, y, rx, ry), pebble, ow=0.6 * k, outline=darker(base, 0.7), bevel=1.5 * k, gloss=0.1,
               light=0.5)
    if theme == 0:
        for i in range(2):
            x0, y0 = r.uniform(6, 20) * k, r.uniform(8, 32) * k
            L.draw(capsule(x0, y0, x0 + 9 * k, y0 + r.uniform(-4, 4) * k, 0.6 * k), darker(base, 0.75), ow=0)
    if theme == 2:
        for i in range(12):
            x, y = r.uniform(4, 36) * k, r.uniform(4, 36) * k
            L.draw(circle(x, y, 0.8 * k), lighter(base, 0.25), ow=0, bevel=0)
    if theme == 4:
        for i in range(3):
            x, y = r.uniform(8, 32) * k, r.uniform(8, 32) * k
            glint = lighter(base, 0.6)
            L.draw(polygon([(x, y - 2 * k), (x + 0.7 * k, y), (x, y + 2 * k), (x - 0.7 * k, y)]), glint, ow=0, bevel=0)
            L.draw(polygon([(x - 2 * k, y), (x, y - 0.6 * k), (x + 2 * k, y), (x, y + 0.6 * k)]), glint, ow=0, bevel=0)
    if theme == 1:
        for i in range(3):
            x, y = r.uniform(6, 34) * k, r.uniform(6, 34) * k
            L.draw(circle(x, y, 1.1 * k), darker(base, 0.7), ow=0, bevel=0)
    return L


def dig_mask(facing, stage, seed):
    """Black where the ground is dug away, green where the earth stays; the hero comes in from the far side."""
    y, x = np.mgrid[0:40, 0:40] + 0.5
    # Work in the frame of facing right (entering from the left edge), then turn.
    u = {0: 40 - x, 1: 40 - y, 2: x, 3: y}[facing]
    v = {0: y, 1: x, 2: y, 3: x}[facing]
    wob = 1.6 * np.sin(v * 0.45 + seed) + 0.9 * np.sin(v * 0.9 + 2 * seed)
    bulge = 1 - ((v - 20) / 20) ** 2
    if stage == 0:
        dug = u < 8 + 8 * bulge + wob
    elif stage == 1:
        dug = u < 19 + 10 * bulge + wob
    else:
        dug = u < 35 + 3 * bulge + 1.5 * np.sin(v * 1.1 + seed) + 0.8 * np.sin(v * 2.3)
    out = np.zeros((40, 40, 3), np.uint8)
    out[:] = GREEN
    out[dug] = BLACK
    return out


@picture("grass.bmp", (240, 200), "green", packs=("graph0",))
def grass(ctx):
    pic = Picture(240, 200, key=GREEN)
    for t in range(5):
        pic.put(earth_layer(ctx, t), 0, 40 * t)
    for f in range(4):
        for s in range(3):
            m = dig_mask(f, s, 1.7 * f + 0.6 * s)
            pic.px[40 * f:40 * f + 40, 40 + 40 * s:80 + 40 * s] = m
            # Green keeps the grass (it is the key), black digs it away.
            pic.vis[40 * f:40 * f + 40, 40 + 40 * s:80 + 40 * s] = np.all(m == BLACK, axis=2)
    pic.put(clod(ctx), 200, 0)
    return pic


def clod(ctx, L=None):
    """The falling block: a clod of earth bound by roots, drawn on a new 40 x 40 layer or on the one given."""
    base = mix(ctx.pal("earth0"), ctx.pal("stone0"), 0.35)
    L = L or Layer(40, 40, 4)

    def tex(X, Y):
        return 0.88 + 0.24 * fbm(X, Y, 6, 77, 3)

    L.draw(box(2, 3, 38, 39, 6), base, bevel=6, light=0.9, gloss=0.15, tex=tex)
    L.draw(box(6, 5, 34, 9, 2), lighter(base, 0.3), ow=0, bevel=1.5)
    for (x0, y0, x1, y1) in [(12, 14, 18, 22), (18, 22, 15, 30), (27, 18, 31, 26)]:
        L.draw(capsule(x0, y0, x1, y1, 0.7), darker(base, 0.45), ow=0)
    return L


def boulder(L, cx, cy, r, angle, base, seed, crack=True, speck=True, lumps=1.0):
    ca, sa = np.cos(angle), np.sin(angle)

    def local(X, Y):
        dx, dy = X - cx, Y - cy
        return dx * ca + dy * sa, -dx * sa + dy * ca

    def sd(X, Y):
        u, v = local(X, Y)
        th = np.arctan2(v, u)
        rr = r + lumps * (0.9 * np.sin(3 * th + seed) + 0.6 * np.sin(5 * th + 2 * seed))
        return np.hypot(u, v) - rr

    sh = Shape(sd, (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2))

    def tex(X, Y):
        u, v = local(X, Y)
        n = fbm(u + 50, v + 50, 5, seed + 3, 3)
        t = 0.84 + 0.3 * n
        if speck:
            sp = noise(u + 80, v + 80, 1.6, seed + 9)
            t = t * np.where(sp > 0.86, 0.78, 1.0)
        return t

    L.draw(sh, base, bevel=r * 0.9, light=1.0, gloss=0.3, tex=tex)
    if crack:
        pts = [(-0.5, -0.35), (-0.15, -0.05), (0.05, -0.25), (0.4, 0.1)]
        for (a, b), (c, d) in zip(pts, pts[1:]):
            x0, y0 = cx + (a * ca - b * sa) * r, cy + (a * sa + b * ca) * r
            x1, y1 = cx + (c * ca - d * sa) * r, cy + (c * sa + d * ca) * r
            L.draw(capsule(x0, y0, x1, y1, 0.55), darker(base, 0.4), ow=0)
    return sh


@picture("stone.bmp", (440, 240), "green", packs=("graph0",))
def stone(ctx):
    pic = Picture(440, 240, key=GREEN)
    for t in range(5):
        for f in range(5):
            L = Layer(40, 40, 4)
            boulder(L, 20, 21, 16.5, f * 2 * np.pi / 5, ctx.pal("stone%d" % t), 10 + t)
            pic.put(L, 40 * f, 40 * t)
    for f in range(11):
        L = Layer(40, 40, 4)
        sleeper_stone(L, ctx, f * 2 * np.pi / 11)
        pic.put(L, 40 * f, 200)
    return pic


def sleeper_stone(L, ctx, a, cx=20.0, cy=21.0, crack=0.0, wide=0.0):
    """The sleeper: a boulder with a dark seam across it, through which a creature inside peeks with two big
    sleepy eyes; the creature turns with the stone. crack (0..1) splits the seam open towards the top and
    bottom, wide (0..1) opens the eyes from drowsy to wide awake."""
    ink = (40, 34, 40)
    sh = boulder(L, cx, cy, 16.5, a, ctx.pal("sleeper"), 31, crack=False)
    ca, sa = np.cos(a), np.sin(a)

    def at(u, v):
        return cx + u * ca - v * sa, cy + u * sa + v * ca

    seam = ellipse(0, 0, 14.5, 5.2 + 1.2 * wide)
    L.draw(Shape(lambda X, Y: seam.sd((X - cx) * ca + (Y - cy) * sa, -(X - cx) * sa + (Y - cy) * ca),
                 (cx - 17, cy - 17, cx + 17, cy + 17)), (26, 20, 28), ow=0, bevel=0, clip=sh)
    if crack > 0:
        pts = [(0, -4), (-2.5, -8), (1.5, -11.5), (-1, -17)]
        for sgn in (1, -1):
            path = [at(u * sgn, v * sgn) for u, v in pts][:1 + int(np.ceil(3 * crack))]
            for (x0, y0), (x1, y1) in zip(path, path[1:]):
                L.draw(capsule(x0, y0, x1, y1, 0.9), ink, ow=0, clip=sh)
    lid = 0.45 * (1 - wide)
    for u in (-5.6, 5.6):
        ex, ey = at(u, 0.0)
        eye = ellipse(0, 0, 3.7, 3.4)
        eye_shape = Shape(lambda X, Y, ex=ex, ey=ey: eye.sd((X - ex) * ca + (Y - ey) * sa,
                                                            -(X - ex) * sa + (Y - ey) * ca),
                          (ex - 4, ey - 4, ex + 4, ey + 4))
        L.draw(eye_shape, (255, 236, 120), outline=ink, ow=0.8, bevel=1.5, clip=sh)
        px, py = at(u + 0.5, 0.6)
        L.draw(circle(px, py, 1.8), ctx.pal("pupil"), ow=0, bevel=0, clip=eye_shape)
        hx, hy = at(u - 0.6, -0.6)
        L.draw(circle(hx, hy, 0.7), (255, 255, 255), ow=0, bevel=0, clip=eye_shape)
        if lid > 0:
            # Heavy lids the colour of the stone over the top of each eye.
            top = half_band(at, u, -3.4 + 2 * 3.4 * lid)
            L.draw(top, darker(ctx.pal("sleeper"), 0.8), outline=ink, ow=0.7, bevel=1, clip=eye_shape.grow(0.6))
    return sh


def half_band(at, u, v_edge):
    """The part of an eye above (in the stone's own frame) the line v = v_edge, around eye position u."""
    x0, y0 = at(u - 6, v_edge)
    x1, y1 = at(u + 6, v_edge)
    x2, y2 = at(u + 6, v_edge - 8)
    x3, y3 = at(u - 6, v_edge - 8)
    return polygon([(x0, y0), (x1, y1), (x2, y2), (x3, y3)])


def wall_shape(kind):
    # kind 0 round left, 1 round both, 2 round right, 3 flat.
    if kind == 3:
        return box(0, 0, 40, 40, 3)
    if kind == 1:
        return box(0, 0, 40, 40, 19.5)
    body = box(0, 0, 40, 40, 3)
    rounded = box(0, 0, 40, 40, 19.5)
    half = box(0, 0, 20, 40) if kind == 0 else box(20, 0, 40, 40)
    return (rounded & half) | (body - half)


@picture("wall01.bmp", (440, 40), "green", packs=("graph0",))
def wall01(ctx):
    pic = Picture(440, 40, key=GREEN)
    base = ctx.pal("wall")
    for col in range(11):
        kind = col if col < 4 else 3
        L = Layer(40, 40, 4)
        sh = wall_shape(kind)

        def tex(X, Y, col=col):
            return 0.86 + 0.26 * fbm(X + col * 40, Y, 7, 55, 3)

        L.draw(sh.grow(-0.6), base, ow=1.0, bevel=6, light=1.0, gloss=0.2, tex=tex)
        # Mortar seams of the block, a notch and a few chips.
        if kind == 3:
            L.draw(capsule(4, 20, 36, 20, 0.6), darker(base, 0.6), ow=0)
            L.draw(capsule(20, 4, 20, 19, 0.6), darker(base, 0.6), ow=0)
            L.draw(capsule(12, 21, 12, 36, 0.6), darker(base, 0.6), ow=0)
            L.draw(capsule(28, 21, 28, 36, 0.6), darker(base, 0.6), ow=0)
        else:
            L.draw(capsule(10, 14, 17, 18, 0.6), darker(base, 0.6), ow=0, clip=sh)
            L.draw(capsule(24, 27, 31, 24, 0.6), darker(base, 0.6), ow=0, clip=sh)
        if col >= 4:
            wall_decoration(ctx, L, col - 3)
        pic.put(L, 40 * col, 0)
    return pic


def wall_decoration(ctx, L, n):
    """Seven small things set into every fifteenth flat wall."""
    if n == 1:  # a spiral shell fossil
        for i in range(7, 0, -1):
            L.draw(circle(20 + 0.6 * (7 - i), 20 - 0.4 * (7 - i), 1.5 * i), (214, 200, 176), ow=0.8,
                   outline=(96, 84, 90), bevel=1)
    elif n == 2:  # a crystal cluster
        for (x, y, h, c) in [(16, 30, 14, "purple"), (23, 30, 18, "magic"), (28, 31, 10, "pink")]:
            L.draw(polygon([(x - 3, y), (x - 3, y - h + 4), (x, y - h), (x + 3, y - h + 4), (x + 3, y)]),
                   ctx.pal(c), ow=0.9, bevel=2, gloss=0.7)
    elif n == 3:  # a fish bone fossil
        L.draw(capsule(8, 20, 30, 20, 1.0), (226, 214, 190), ow=0.7, outline=(96, 84, 90), bevel=0.5)
        for x in range(12, 28, 4):
            L.draw(capsule(x, 14, x + 2, 26, 0.7), (226, 214, 190), ow=0.6, outline=(96, 84, 90), bevel=0)
        L.draw(polygon([(30, 20), (36, 14), (36, 26)]), (226, 214, 190), ow=0.7, outline=(96, 84, 90), bevel=0)
    elif n == 4:  # a root hanging through a crack
        L.draw(capsule(20, 0, 18, 16, 2.0, 1.2), ctx.pal("wood"), ow=0.8, bevel=1)
        L.draw(capsule(18, 16, 22, 28, 1.2, 0.5), ctx.pal("wood"), ow=0.8, bevel=1)
        L.draw(capsule(19, 10, 12, 18, 0.8, 0.4), ctx.pal("wood"), ow=0.7, bevel=0.5)
    elif n == 5:  # a tiny glowing mushroom
        L.draw(capsule(20, 30, 20, 22, 2.0), ctx.pal("cream"), ow=0.9, bevel=1)
        L.draw(ellipse(20, 21, 8, 5) - box(10, 22, 30, 30), ctx.pal("teal"), ow=0.9, bevel=3, gloss=0.6)
        for x, y in [(16, 19), (23, 18)]:
            L.draw(circle(x, y, 1.1), (220, 255, 240), ow=0, bevel=0)
    elif n == 6:  # a gold vein
        for (x, y, r) in [(12, 14, 2.5), (17, 18, 3.0), (23, 22, 2.2), (28, 27, 2.8)]:
            L.draw(circle(x, y, r), ctx.pal("gold"), ow=0.8, bevel=2, gloss=0.8)
    else:  # a little skull of a long-gone beetle
        L.draw(ellipse(20, 19, 8, 7), (236, 228, 206), ow=0.9, bevel=3)
        L.draw(box(15, 23, 25, 29, 2), (236, 228, 206), ow=0.9, bevel=1)
        for x in (17, 23):
            L.draw(circle(x, 19, 2.0), (70, 56, 70), ow=0, bevel=0)


def backdrop_block(ctx, theme, variant, size=200):
    """One 200 x 200 backdrop block. Every block of a theme shares one tiling texture near its edges, so any
    arrangement of the four variants joins without seams; each variant adds its own things in the middle."""
    cave = ctx.pal("cave%d" % theme)
    y, x = np.mgrid[0:size, 0:size] + 0.5
    k = 200.0 / size
    X, Y = x * k, y * k
    n = fbm(X, Y, 50, 400 + theme, 4, period=(4, 4))
    n2 = fbm(X + 17, Y + 31, 14, 420 + theme, 3, period=(14, 14))
    # Rounded rock lumps: a cellular look from thresholded noise, lit from the top left.
    h = 0.65 * n + 0.35 * n2
    gy, gx = np.gradient(h)
    lit = np.clip(1.0 + (-gx * -0.55 + -gy * -0.62) * 18, 0.7, 1.3)
    col = rgb(cave)[None, None, :] * (0.62 + 0.45 * h)[..., None] * lit[..., None]
    if theme == 1:
        col = col * (0.94 + 0.06 * np.sin(Y * 0.13 + 3 * n))[..., None]
    if theme == 4:
        col = col + (np.clip(noise(X, Y, 2.5, 77 + variant, (80, 80)) - 0.93, 0, 1) * 1800)[..., None]
    px = np.clip(col, 0, 255)
    # Things in the middle of the block, drawn over the texture.
    L = Layer(size, size, 2)
    L.rgb[:] = np.repeat(np.repeat(px, 2, axis=0), 2, axis=1)
    L.a[:] = True
    r = np.random.default_rng(900 + 10 * theme + variant)
    deco = darker(cave, 0.7)
    s = size / 200.0
    for i in range(5):
        cx, cy = r.uniform(45, 155) * s, r.uniform(45, 155) * s
        L.draw(ellipse(cx, cy, r.uniform(6, 14) * s, r.uniform(4, 9) * s), mix(cave, ctx.pal("stone%d" % theme), 0.35),
               outline=darker(cave, 0.55), ow=1.2 * s, bevel=5 * s, light=0.7, gloss=0.1)
    if variant == 1:  # a patch of small glowing mushrooms
        cx, cy = r.uniform(80, 120) * s, r.uniform(110, 140) * s
        for dx, hh, rr in [(-16, 10, 7), (0, 16, 10), (14, 8, 6)]:
            x0 = cx + dx * s
            L.draw(capsule(x0, cy, x0, cy - hh * s, 2.2 * s), mix(ctx.pal("cream"), cave, 0.45),
                   outline=darker(cave, 0.5), ow=1.0 * s, bevel=2 * s)
            L.draw(ellipse(x0, cy - hh * s, rr * s, rr * 0.6 * s) - box(x0 - 20 * s, cy - hh * s + 1 * s, x0 + 20 * s,
                   cy + 20 * s), mix(ctx.pal("teal"), cave, 0.3), outline=darker(cave, 0.5), ow=1.0 * s,
                   bevel=3 * s, gloss=0.4)
    elif variant == 2:  # a cluster of crystals or gems that catch the light
        cx, cy = r.uniform(70, 130) * s, r.uniform(90, 140) * s
        hue = ["gold", "magic", "pink", "teal", "magic"][theme]
        for dx, hh in [(-12, 26), (0, 38), (12, 22), (6, 16)]:
            x0 = cx + dx * s
            L.draw(polygon([(x0 - 5 * s, cy), (x0 - 5 * s, cy - hh * s + 8 * s), (x0, cy - hh * s),
                            (x0 + 5 * s, cy - hh * s + 8 * s), (x0 + 5 * s, cy)]),
                   mix(ctx.pal(hue), cave, 0.35), outline=darker(cave, 0.5), ow=1.2 * s, bevel=3 * s, gloss=0.6)
    elif variant == 3:  # an old fossil
        cx, cy = r.uniform(80, 120) * s, r.uniform(80, 120) * s
        for i in range(8, 0, -1):
            L.draw(circle(cx + (8 - i) * 1.3 * s, cy - (8 - i) * 0.9 * s, 3.2 * i * s),
                   mix(cave, (230, 220, 200), 0.35), outline=darker(cave, 0.5), ow=1.0 * s, bevel=2 * s)
    col, _ = L.resolve()
    return col


def backdrop_sheet(ctx, themes, size=200):
    out = np.zeros((size * len(themes), size * 4, 3), np.uint8)
    for row, t in enumerate(themes):
        for v in range(4):
            out[row * size:(row + 1) * size, v * size:(v + 1) * size] = backdrop_block(ctx, t, v, size)
    return out


@picture("backgr.jpg", (800, 600), "green", packs=("graph0",))
def backgr(ctx):
    return backdrop_sheet(ctx, [0, 1, 2])


@picture("backgr_.jpg", (800, 400), "black")
def backgr_(ctx):
    return backdrop_sheet(ctx, [3, 4])


@picture("backgrsmall.bmp", (500, 100), "green", packs=("graph0",))
def backgrsmall(ctx):
    out = np.zeros((100, 500, 3), np.uint8)
    for t in range(5):
        out[:, 100 * t:100 * t + 100] = backdrop_block(ctx, t, 0, 100)
    # Drawn opaque: keep it off pure green all the same.
    return np.maximum(out, 16).astype(np.uint8)
