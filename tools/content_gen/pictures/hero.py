"""The hero, Grib: a small mushroom-capped digger. Three sheets of one layout: the plain hero, the hero inside
the bottle's glowing shield, and the white-red hit flash."""

import numpy as np

from art import Layer, Picture, box, capsule, circle, ellipse, mix, darker, lighter, rgb
from registry import picture

BLACK = (0, 0, 0)
TAU = 2 * np.pi


class Pose:
    def __init__(self, view, facing_right=True, look_right=True, walk=0.0, mode="walk", phase=0.0, blink=False,
                 breathe=0.0):
        self.view = view  # "side", "front" or "back"
        self.right = facing_right
        self.look_right = look_right
        self.walk = walk
        self.mode = mode  # walk, dig, throw, idle, push; cheer and wave for the screens' pictures
        self.phase = phase
        self.blink = blink
        self.breathe = breathe


def draw_hero(L, ctx, p):
    cap = ctx.pal("cap")
    spot = ctx.pal("cap_spot")
    skin = ctx.pal("skin")
    boot = ctx.pal("wood_dark")
    glove = ctx.pal("yellow")
    dirt = ctx.pal("earth0")
    side = p.view == "side"
    sgn = 1 if (p.right if side else p.look_right) else -1

    def X(x):  # drawn facing right, mirrored for the left
        return 20 + (x - 20) * sgn

    bob = 0.0
    if p.mode in ("walk", "dig", "push"):
        bob = -abs(np.sin(TAU * p.walk)) * 1.4
    if p.mode == "idle":
        bob = -0.6 * p.breathe
    lean = 0.0
    if p.mode == "push" and side:
        lean = 3.0
    if p.mode == "dig" and side:
        lean = 1.5

    # Feet first, behind the body.
    step = np.sin(TAU * p.walk) if p.mode in ("walk", "dig", "push") else 0.0
    if side:
        for k, ph in ((-1, 0.0), (1, 0.5)):
            s = np.sin(TAU * (p.walk + ph)) if p.mode in ("walk", "dig", "push") else 0.0
            fx = 19 + 4.5 * s * (1 if p.mode != "push" else 0.7) - (1.5 if p.mode == "push" else 0)
            lift = max(0.0, np.cos(TAU * (p.walk + ph))) * 1.6 if p.mode in ("walk", "dig", "push") else 0
            tone = boot if k > 0 else darker(boot, 0.8)
            L.draw(ellipse(X(fx + 1.5), 36.2 - lift, 4.6, 2.6), tone, ow=1.0, bevel=1.5)
    else:
        for k in (-1, 1):
            lift = max(0.0, k * step) * 1.6
            L.draw(ellipse(20 + 5.2 * k, 36.2 - lift, 4.0, 2.6), boot, ow=1.0, bevel=1.5)

    by = 26.5 + bob
    # Arms behind the body in side view (the far arm).
    hand = None
    if side:
        if p.mode == "walk":
            far = (19 - 4 * step, by + 6.5)
        elif p.mode == "dig":
            far = (30 + 3 * np.sin(TAU * p.phase + 1.5), by + 1 + 3 * np.cos(TAU * p.phase + 1.5))
        elif p.mode == "push":
            far = (32.5, by + 1)
        elif p.mode == "throw":
            far = (15, by + 3)
        else:
            far = (17, by + 6.5)
        L.draw(capsule(X(19 + lean * 0.5), by - 1, X(far[0]), far[1], 1.9, 1.6), darker(skin, 0.85), ow=1.0,
               bevel=1.2)
        L.draw(circle(X(far[0]), far[1], 2.3), darker(glove, 0.85), ow=1.0, bevel=1.5)

    # Body.
    bx = 20 + (lean if side else 0)
    L.draw(ellipse(X(bx) if side else 20, by, 8.8, 8.6 - 0.3 * p.breathe), skin, ow=1.1, bevel=6, gloss=0.15)
    if p.view == "front":
        L.draw(ellipse(20, by + 2.5, 5.0, 4.2), ctx.pal("belly"), ow=0, bevel=2)

    # Cap.
    cy = 13.0 + bob
    if side:
        cx = 20 + lean * 0.7
        capshape = ellipse(X(cx + 1), cy, 14.2, 10.2) - box(0, cy + 3.5, 40, 40)
        L.draw(ellipse(X(cx + 1), cy + 3.0, 11.5, 2.6), spot, ow=1.0, bevel=1)
        L.draw(capshape, cap, ow=1.2, bevel=7, gloss=0.45)
        for (sx, sy, r) in [(cx + 6, cy - 4, 2.6), (cx - 3, cy - 6, 2.1), (cx - 8, cy - 1, 1.9), (cx + 2, cy, 1.6)]:
            L.draw(circle(X(sx), sy, r), spot, ow=0, bevel=1.2, clip=capshape)
    else:
        capshape = ellipse(20, cy, 15.0, 10.4) - box(0, cy + 3.8, 40, 40)
        if p.view == "front":
            L.draw(ellipse(20, cy + 3.2, 12.0, 2.8), spot, ow=1.0, bevel=1)
        L.draw(capshape, cap, ow=1.2, bevel=7, gloss=0.45)
        shift = 1.0 * sgn if p.view == "back" else 0.0
        for (sx, sy, r) in [(20 + shift, cy - 5.5, 2.6), (12 + shift, cy - 1.5, 2.2), (28 + shift, cy - 1.5, 2.2),
                            (16 + shift, cy + 1.8, 1.4), (24.5 + shift, cy + 1.8, 1.4)]:
            L.draw(circle(sx, sy, r), spot, ow=0, bevel=1.2, clip=capshape)

    # Face.
    ey = by - 4.5
    if p.view == "front":
        look = 0.9 * (1 if p.look_right else -1) if p.mode == "idle" else 0.0
        for ex in (16.3, 23.7):
            if p.blink:
                L.draw(capsule(ex - 2, ey + 0.5, ex + 2, ey + 0.5, 0.55), ctx.pal("pupil"), ow=0)
            else:
                L.draw(ellipse(ex, ey, 2.5, 3.1), ctx.pal("eye_white"), ow=0.8, bevel=1)
                L.draw(circle(ex + look, ey + 0.6, 1.35), ctx.pal("pupil"), ow=0, bevel=0)
                L.draw(circle(ex + look - 0.5, ey - 0.1, 0.45), (255, 255, 255), ow=0, bevel=0)
        for cxk in (13.0, 27.0):
            L.draw(ellipse(cxk, ey + 4.0, 1.8, 1.1), ctx.pal("cheek"), ow=0, bevel=0)
        L.draw(capsule(18.2, ey + 5.2, 20, ey + 6.2, 0.55) | capsule(20, ey + 6.2, 21.8, ey + 5.2, 0.55),
               (120, 50, 50), ow=0)
    elif side:
        ex = 23.2 + lean
        if p.blink:
            L.draw(capsule(X(ex - 2), ey + 0.5, X(ex + 2), ey + 0.5, 0.55), ctx.pal("pupil"), ow=0)
        else:
            L.draw(ellipse(X(ex), ey, 2.6, 3.2), ctx.pal("eye_white"), ow=0.8, bevel=1)
            L.draw(circle(X(ex + 0.9), ey + 0.5, 1.4), ctx.pal("pupil"), ow=0, bevel=0)
            L.draw(circle(X(ex + 0.4), ey - 0.2, 0.45), (255, 255, 255), ow=0, bevel=0)
        L.draw(circle(X(27.6 + lean), ey + 3.0, 1.5), lighter(skin, 0.1), ow=0.9, bevel=1.2)
        L.draw(ellipse(X(21.5 + lean), ey + 4.6, 1.6, 1.0), ctx.pal("cheek"), ow=0, bevel=0)

    # Near arm.
    if side:
        if p.mode == "walk":
            hand = (21 + 4 * step, by + 6)
        elif p.mode == "dig":
            hand = (31 + 3 * np.sin(TAU * p.phase), by + 2 + 3 * np.cos(TAU * p.phase))
        elif p.mode == "push":
            hand = (33, by + 4)
        elif p.mode == "throw":
            hand = (13, by - 8) if p.phase < 0.5 else (32, by - 5)
        else:
            hand = (22, by + 6)
        L.draw(capsule(X(20 + lean * 0.5), by, X(hand[0]), hand[1], 2.0, 1.7), skin, ow=1.0, bevel=1.2)
        L.draw(circle(X(hand[0]), hand[1], 2.5), glove, ow=1.0, bevel=1.5, gloss=0.3)
    else:
        for k in (-1, 1):
            if p.mode == "dig":
                a = TAU * p.phase + (0 if k < 0 else np.pi)
                hx, hy = 20 + k * 7.5, by + 2 + 2.5 * np.sin(a) + (3 if p.view == "front" else -1)
            elif p.mode == "throw" and k == (1 if p.look_right else -1):
                hx, hy = (20 + k * 10, by - 9) if p.phase < 0.5 else (20 + k * 6, by - 13)
            elif p.mode == "cheer":
                hx, hy = 20 + k * 12.5, by - 11
            elif p.mode == "wave" and k == (1 if p.look_right else -1):
                hx, hy = 20 + k * (12.5 + 1.5 * np.sin(TAU * p.phase)), by - 10
            elif p.mode == "walk":
                hx, hy = 20 + k * 10.5, by + 3 + 1.5 * k * step
            else:
                hx, hy = 20 + k * 10.0, by + 3.5
            L.draw(capsule(20 + k * 7, by - 1, hx, hy, 1.9, 1.6), skin, ow=1.0, bevel=1.2)
            L.draw(circle(hx, hy, 2.3), glove, ow=1.0, bevel=1.5, gloss=0.3)

    # Flying crumbs while digging.
    if p.mode == "dig":
        for i in range(3):
            t = (p.phase + i / 3.0) % 1.0
            if side:
                x = 33 - 20 * t
                y = by - 3 - 10 * np.sin(np.pi * t) + 2 * i
                L.draw(circle(X(x), y, 1.5 - 0.3 * i), dirt, ow=0.7, bevel=1)
            else:
                k = (-1) ** i
                x = 20 + k * (6 + 9 * t)
                y = (by + 6 if p.view == "front" else by - 6) - 9 * np.sin(np.pi * t)
                L.draw(circle(x, y, 1.4), dirt, ow=0.7, bevel=1)


def shield(L, t):
    """The bottle's protection: a shimmering bubble behind the hero."""
    L.draw(circle(20, 20.5, 19.3), lambda X, Y: _bubble(X, Y, t), outline=(120, 210, 255), ow=1.0, bevel=0)
    L.draw(capsule(9, 12, 13, 7, 1.3), (235, 250, 255), ow=0)


def _bubble(X, Y, t):
    r = np.hypot(X - 20, Y - 20.5) / 19.3
    w = 0.5 + 0.5 * np.sin(8 * np.arctan2(Y - 20.5, X - 20) + TAU * t)
    inner = rgb((26, 44, 86))
    rim = rgb((90, 170, 240))
    k = np.clip(r ** 3 + 0.12 * w * r, 0, 1)[..., None]
    return inner * (1 - k) + rim * k


def flash(px, mask):
    lum = px.astype(np.float32) @ np.array([0.3, 0.55, 0.15], np.float32)
    out = np.where((lum > 120)[..., None], np.array([255, 252, 246], np.uint8), np.array([232, 36, 44], np.uint8))
    return out.astype(np.uint8), mask


def sheet(ctx, variant):
    pic = Picture(560, 360, key=BLACK)

    def put(col, row, pose, tick=0):
        L = Layer(40, 40, 4)
        if variant == "shield":
            shield(L, tick / 14.0)
        draw_hero(L, ctx, pose)
        px, mask = L.resolve()
        if variant == "flash":
            px, mask = flash(px, mask)
        pic.put_pixels(px, mask, 40 * col, 40 * row)

    views = {0: ("side", False, False), 1: ("back", True, False), 2: ("side", True, True),
             3: ("front", True, False), 5: ("back", True, True), 7: ("front", True, True)}
    for row, (view, fr, lr) in views.items():
        for c in range(14):
            if c < 6:
                pose = Pose(view, fr, lr, walk=c / 6.0, mode="walk")
            else:
                pose = Pose(view, fr, lr, walk=(c - 6) / 8.0, mode="dig", phase=(c - 6) / 8.0)
            put(c, row, pose, c)
    throws = {0: ("side", False, False), 2: ("back", True, False), 4: ("side", True, True),
              6: ("front", True, False), 8: ("back", True, True), 12: ("front", True, True)}
    for c0, (view, fr, lr) in throws.items():
        for t in range(2):
            put(c0 + t, 4, Pose(view, fr, lr, mode="throw", phase=0.25 + 0.5 * t), c0 + t)
    for c in range(8):
        lr = c >= 4
        i = c % 4
        put(c, 6, Pose("front", True, lr, mode="idle", blink=(i == 2), breathe=[0, 0.5, 1, 0.5][i]), c)
    for c in range(10):
        right = c >= 5
        put(c, 8, Pose("side", right, right, walk=(c % 5) / 5.0, mode="push"), c)
    if variant == "normal":
        L = Layer(20, 20, 8, zoom=0.5)
        draw_hero(L, ctx, Pose("front", True, True, mode="idle"))
        pic.put(L, 320, 240)
    return pic


@picture("h1.bmp", (560, 360), "black")
def h1(ctx):
    return sheet(ctx, "normal")


@picture("h1_.bmp", (560, 360), "black")
def h1_(ctx):
    return sheet(ctx, "shield")


@picture("h1__.bmp", (560, 360), "black")
def h1__(ctx):
    return sheet(ctx, "flash")
