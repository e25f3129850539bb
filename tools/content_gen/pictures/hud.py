"""Play-screen pictures: the HUD pieces, the digit sheet, the dimming tile, the message panels, the key chart,
the watching eyes and the pointer over the hero."""

import numpy as np

from art import (Layer, Picture, box, capsule, circle, ellipse, polygon, star, mix, darker, lighter, rgb, draw_text,
                 fbm, OUTLINE)
from registry import picture
from pictures import items

CYAN = (0, 255, 255)
BLUE = (0, 0, 255)
GREEN = (0, 255, 0)
BLACK = (0, 0, 0)
TAU = 2 * np.pi


def wood(ctx, base=None):
    b = rgb(base or ctx.pal("panel"))

    def f(X, Y):
        g = 0.86 + 0.2 * fbm(X * 0.25, Y * 2.2, 6, 17, 3) + 0.05 * np.sin(X * 0.7 + 3 * fbm(X, Y, 9, 4, 2))
        return b * g[..., None]

    return f


def inset(L, x0, y0, x1, y1, r=4):
    L.draw(box(x0, y0, x1, y1, r), (44, 30, 26), outline=(26, 18, 16), ow=1.0, bevel=3, light=-0.0, gloss=0)
    L.draw(box(x0 + 1.5, y0 + 1.5, x1 - 1.5, y0 + 3, 1), (30, 20, 18), ow=0, bevel=0)


def weapon_icons(ctx):
    return [items.shot_icon(ctx), items.grenade_icon(ctx), items.mine_icon(ctx), items.tnt_icon(ctx),
            lambda L: items.bottle(L, ctx, 0)]


SLOT_Y = [21, 81, 140, 198, 257]


@picture("pan1.bmp", (104, 342), "cyan")
def pan1(ctx):
    pic = Picture(104, 342, key=CYAN)
    L = Layer(104, 342, 3)
    L.draw(box(-20, 2, 100, 318, 14), wood(ctx), ow=1.6, bevel=7, gloss=0.15)
    L.draw(box(-20, 8, 94, 312, 10), wood(ctx, ctx.pal("panel_light")), ow=1.0, bevel=4, gloss=0.1)
    for y in SLOT_Y:
        inset(L, 2, y + 1, 47, y + 38, 5)
        L.draw(box(47, y - 3, 93, y + 43, 7), ctx.pal("plate"), ow=1.2, bevel=4, gloss=0.2)
    for x, y in [(8, 10), (8, 306), (86, 10), (86, 306)]:
        L.draw(circle(x, y, 2.4), ctx.pal("metal"), ow=0.8, bevel=1.5, gloss=0.8)
    pic.put(L, 0, 0)
    for y, icon in zip(SLOT_Y, weapon_icons(ctx)):
        I = Layer(40, 40, 4)
        icon(I)
        pic.put(I, 50, y)
    return pic


@picture("curr_weap.bmp", (238, 198), "blue")
def curr_weap(ctx):
    pic = Picture(238, 198, key=BLUE)
    for w, icon in enumerate(weapon_icons(ctx)):
        # The highlighted slot: a glowing plate, fully painted.
        I = Layer(40, 40, 4)
        I.draw(box(0, 0, 40, 40), lambda X, Y: _glow(X, Y), ow=0, bevel=0)
        I.draw(box(1, 1, 39, 39, 5), (255, 236, 150), outline=(255, 170, 40), ow=1.4, bevel=5, gloss=0.3)
        icon(I)
        pic.put(I, 40 * w, 0)
        pic.fill_rect(40 * w, 0, 40 * w + 1, 1, (255, 170, 40))
    A = Layer(38, 31, 4)
    A.draw(polygon([(2, 15.5), (17, 2), (17, 9), (35, 9), (35, 22), (17, 22), (17, 29)]), ctx.pal("orange"),
           ow=1.3, bevel=4, gloss=0.5)
    pic.put(A, 200, 0)
    for g in range(3):
        # A slim rail with three small gears along the column's edge: they turn as the arrow moves, and they
        # keep clear of the play field beside the column.
        G = Layer(73, 158, 3)
        G.draw(box(-10, 4, 9, 154, 5), wood(ctx), ow=1.2, bevel=3)
        for i, (cy, r) in enumerate([(30, 10.5), (79, 12.5), (128, 10.5)]):
            a = (g / 3.0) * (TAU / 10) * (1 if i % 2 == 0 else -1) + i * 0.3
            cog(G, 8, cy, r, a, ctx.pal("metal"))
        pic.put(G, 73 * g, 40)
    return pic


def _glow(X, Y):
    t = np.clip(np.hypot(X - 20, Y - 20) / 28, 0, 1)[..., None]
    return rgb((255, 250, 210)) * (1 - t) + rgb((255, 180, 60)) * t


def cog(L, cx, cy, r, a, colour, teeth=10):
    pts = []
    for i in range(teeth * 4):
        ang = a + i * TAU / (teeth * 4)
        rr = r if (i % 4) in (0, 1) else r * 0.78
        pts.append((cx + rr * np.cos(ang), cy + rr * np.sin(ang)))
    L.draw(polygon(pts), colour, ow=1.2, bevel=3, gloss=0.5)
    L.draw(circle(cx, cy, r * 0.45), darker(colour, 0.75), ow=1.0, bevel=2)
    L.draw(circle(cx, cy, r * 0.18), ctx_dark(), ow=0.8, bevel=0)


def ctx_dark():
    return (50, 44, 50)


def label(L, ctx, text, x, y, size, colour=None, font=0, anchor="mm"):
    draw_text(L, ctx.font_path(font), text, x, y, size, colour or ctx.pal("text"), stroke=1.3, anchor=anchor,
              fill2=mix(colour or ctx.pal("text"), ctx.pal("text_hot"), 0.6))


@picture("pan2.bmp", (245, 399), "cyan")
def pan2(ctx):
    pic = Picture(245, 399, key=CYAN)
    L = Layer(245, 57, 3)
    L.draw(box(1, 2, 244, 70, 14), wood(ctx), ow=1.6, bevel=7, gloss=0.15)
    inset(L, 59, 8, 144, 40, 5)
    inset(L, 203, 8, 238, 40, 5)
    label(L, ctx, "SCORE", 31, 25, 13)
    L.draw(items.heart_shape(176, 24, 0.8), ctx.pal("red"), outline=(90, 16, 30), ow=1.1, bevel=5, gloss=0.7)
    label(L, ctx, "x", 193, 27, 12)
    L.draw(box(12, 47, 234, 51, 2), ctx.pal("panel_dark"), ow=0, bevel=0)
    pic.put(L, 0, 0)
    for a in range(1, 6):
        G = Layer(152, 57, 3)
        G.draw(box(1, 2, 151, 70, 12), wood(ctx), ow=1.6, bevel=6, gloss=0.15)
        label(G, ctx, "ARMOUR", 76, 12, 10)
        for s in range(5):
            x0 = 10 + 27 * s
            on = s < a
            colour = [ctx.pal("red"), ctx.pal("orange"), ctx.pal("yellow"), (140, 220, 80), (80, 200, 120)][s]
            G.draw(box(x0, 22, x0 + 24, 44, 4), colour if on else (60, 46, 40), ow=1.1, bevel=4,
                   gloss=0.5 if on else 0.0)
        pic.put(G, 0, 57 * a + 57)
    return pic


@picture("pan3.bmp", (237, 188), "cyan")
def pan3(ctx):
    pic = Picture(237, 188, key=CYAN)
    L = Layer(237, 188, 3)
    L.draw(box(2, -20, 236, 174, 16), wood(ctx), ow=1.6, bevel=7, gloss=0.15)
    L.draw(box(8, -20, 230, 168, 12), wood(ctx, ctx.pal("panel_light")), ow=1.0, bevel=4, gloss=0.1)
    for y in (42, 115):
        inset(L, 108, y - 4, 165, y + 30, 5)
        inset(L, 178, y - 4, 235 - 2, y + 30, 5)
        label(L, ctx, "/", 171.5, y + 13, 20)
    pic.put(L, 0, 0)
    G = Layer(60, 60, 4)
    items.nugget(G, ctx, 30, 30)
    pic.put(G, 30, 28)
    E = Layer(60, 60, 4, ox=-10, oy=-10)
    from pictures.creatures import crawler_front, CRAWLER_COLOURS
    crawler_front(E, CRAWLER_COLOURS[0][0], CRAWLER_COLOURS[0][1], 0)
    pic.put(E, 30, 98)
    return pic


@picture("fone.bmp", (20, 20), "green")
def fone(ctx):
    out = np.zeros((20, 20, 3), np.uint8)
    y, x = np.mgrid[0:20, 0:20]
    out[(x + y) % 2 == 0] = (10, 8, 6)
    out[(x + y) % 2 == 1] = GREEN
    return out


@picture("font1_0_small.bmp", (220, 114), "blue")
def font1_0_small(ctx):
    pic = Picture(220, 114, key=BLUE)
    bands = [(0, 20, 32, (255, 250, 214), (255, 214, 110), 30), (32, 20, 32, (255, 190, 70), (255, 110, 20), 30),
             (64, 16, 26, (255, 250, 214), (255, 214, 110), 24), (90, 14, 24, (255, 250, 214), (255, 214, 110), 22)]
    for y0, w, h, c0, c1, size in bands:
        glyphs = 11 if y0 == 32 else 10
        for d in range(glyphs):
            L = Layer(w, h, 4)
            ch = str(d) if d < 10 else "0"
            draw_text(L, ctx.font_path(0), ch, w / 2, h / 2 + 0.5, size, c0, outline=(60, 24, 20), stroke=1.5,
                      fill2=c1)
            pic.put(L, d * w, y0)
    return pic


def plate(L, ctx, x0, y0, x1, y1, r=14, base=None):
    L.draw(box(x0, y0, x1, y1, r), wood(ctx, base), ow=1.6, bevel=7, gloss=0.15)
    L.draw(box(x0 + 7, y0 + 7, x1 - 7, y1 - 7, max(2, r - 6)), ctx.pal("plate"), ow=1.1, bevel=4, gloss=0.1)


def title_piece(ctx, text, kind):
    """A 165 x 145 title: fully painted (no key colour), a picture above the words."""
    L = Layer(165, 145, 3)
    L.draw(box(0, 0, 165, 145), ctx.pal("panel_dark"), ow=0, bevel=0)
    L.draw(box(0, 0, 165, 145, 10), ctx.pal("plate"), ow=1.6, bevel=6, gloss=0.1)
    if kind == "start":
        draw_text(L, ctx.font_path(1), text, 82, 25, 21, ctx.pal("cap"), fill2=darker(ctx.pal("cap"), 0.7))
        G = Layer(40, 40, 4)
        items.nugget(G, ctx)
        E = Layer(40, 40, 4)
        from pictures.creatures import crawler_front, CRAWLER_COLOURS
        crawler_front(E, CRAWLER_COLOURS[1][0], CRAWLER_COLOURS[1][1], 0)
        inset(L, 96, 51, 150, 83, 5)
        inset(L, 96, 97, 150, 129, 5)
        for y in (67, 113):
            L.draw(polygon([(66, y - 7), (80, y), (66, y + 7)]), ctx.pal("orange"), ow=1.0, bevel=2)
        px, mask = L.resolve()
        return px, [(G, 18, 47), (E, 18, 93)]
    colour = {"leave": ctx.pal("blue"), "died": ctx.pal("red"), "done": (60, 160, 70)}[kind]
    lines = text.split("\n")
    for i, line in enumerate(lines):
        draw_text(L, ctx.font_path(1), line, 82, 96 + 28 * i - 14 * (len(lines) - 1), 28, colour,
                  fill2=darker(colour, 0.65))
    icon = Layer(60, 60, 3)
    if kind == "leave":
        icon.draw(box(14, 8, 46, 54, 3), ctx.pal("wood"), ow=1.3, bevel=3)
        icon.draw(box(18, 12, 42, 54, 2), (40, 30, 30), ow=1.0, bevel=0)
        icon.draw(polygon([(26, 30), (40, 22), (40, 48), (26, 54)]), ctx.pal("wood"), ow=1.2, bevel=3)
        icon.draw(circle(36, 38, 1.6), ctx.pal("yellow"), ow=0.6)
    elif kind == "died":
        icon.draw(items.heart_shape(22, 28, 1.25).moved(-2, 0) - box(29, 0, 60, 60), ctx.pal("red"), ow=1.3,
                  bevel=6, gloss=0.7)
        icon.draw((items.heart_shape(38, 28, 1.25).moved(2, 0) - box(0, 0, 31, 60)).rotated(0.2, 34, 40),
                  ctx.pal("red"), ow=1.3, bevel=6, gloss=0.7)
    else:
        icon.draw(star(30, 30, 24, 10), ctx.pal("yellow"), ow=1.4, bevel=6, gloss=0.8)
        icon.draw(circle(24, 26, 2), ctx.pal("pupil"), ow=0)
        icon.draw(circle(36, 26, 2), ctx.pal("pupil"), ow=0)
        icon.draw(capsule(25, 35, 30, 38, 0.8) | capsule(30, 38, 35, 35, 0.8), ctx.pal("pupil"), ow=0)
    px, mask = L.resolve()
    return px, [(icon, 52, 6)]


@picture("message.bmp", (644, 560), "green")
def message(ctx):
    pic = Picture(644, 560, key=GREEN)
    tt = ctx.texts
    titles = [(0, 0, tt["leave_title"], "leave"), (165, 0, tt["start_title"], "start"),
              (330, 0, tt["died_title"], "died"), (0, 145, tt["done_title"], "done")]
    for x, y, text, kind in titles:
        px, extras = title_piece(ctx, text, kind)
        pic.put_pixels(px, np.ones(px.shape[:2], bool), x, y)
        for lay, ex, ey in extras:
            pic.put(lay, x + ex, y + ey)
    # Body plate; its bottom rows above the rail (x 370..471) also serve as the rail's top.
    B = Layer(188, 167, 3)
    plate(B, ctx, 0, 0, 188, 167, 16)
    for x, y in [(10, 10), (178, 10), (10, 157), (178, 157)]:
        B.draw(circle(x, y, 3), ctx.pal("metal"), ow=0.8, bevel=2, gloss=0.8)
    pic.put(B, 330, 145)
    # Peeking creature: a crawler rising over the panel's edge and ducking again.
    for f in range(7):
        P = Layer(52, 79, 4)
        k = [0.05, 0.25, 0.5, 0.75, 0.95, 1.0, 1.0][f]
        P.draw(box(30, 0, 52, 79, 6), wood(ctx), ow=1.4, bevel=4)
        E = Layer(40, 40, 4)
        from pictures.creatures import crawler_front, CRAWLER_COLOURS
        crawler_front(E, CRAWLER_COLOURS[2][0], CRAWLER_COLOURS[2][1], 0)
        px, mask = E.resolve()
        sub = Picture(52, 79, key=GREEN)
        sub.put(P, 0, 0)
        dx = int(round(28 - 26 * k))
        tmp = Picture(52, 79, key=GREEN)
        tmp.put_pixels(px, mask, dx - 2, 20)
        tmp.put(P, 0, 0)
        pic.px[314:393, 52 * f:52 * f + 52] = tmp.px
        pic.vis[314:393, 52 * f:52 * f + 52] = tmp.vis
    # Level band.
    Lb = Layer(145, 57, 3)
    Lb.draw(box(1, 2, 144, 56, 12), wood(ctx), ow=1.4, bevel=6)
    inset(Lb, 82, 7, 138, 40, 5)
    draw_text(Lb, ctx.font_path(1), tt["level_band"], 42, 26, 24, ctx.pal("text"), fill2=ctx.pal("text_hot"))
    pic.put(Lb, 499, 316)
    # Blinking lamp.
    Lp = Layer(28, 28, 4)
    Lp.draw(circle(14, 14, 11), (255, 80, 60), ow=1.3, bevel=8, gloss=0.9)
    Lp.draw(circle(10, 10, 3), (255, 220, 200), ow=0, bevel=0)
    pic.put(Lp, 471, 316)
    # The rail behind the panel's right wing: two chains on which the Yes and No signs hang, and at its foot
    # the lamp's housing with the unlit glass. The blinking piece lands exactly on that glass (also while the
    # leave panel's rail grows), so the lamp is dark between blinks; everything above the foot stays hidden.
    R = Layer(101, 157, 3)
    for x in (28, 62):
        for y in range(0, 128, 8):
            link = ellipse(x, y + 4, 2.6, 4.6) - ellipse(x, y + 4, 1.1, 3.0)
            R.draw(link, ctx.pal("metal"), ow=0.9, bevel=1.5, gloss=0.6)
    R.draw(capsule(84, 120, 84, 131, 1.6), ctx.pal("metal_dark"), ow=1.0, bevel=1)
    R.draw(circle(84, 142, 13.6), ctx.pal("metal_dark"), ow=1.2, bevel=3, gloss=0.5)
    R.draw(circle(84, 142, 11), (110, 34, 30), ow=1.0, bevel=5, gloss=0.3)
    rail_px, rail_mask = R.resolve()
    rail_mask[:6, :] = False
    pic.put_pixels(rail_px, rail_mask, 370, 306)
    # Type strips: the right wings of the start, died and done panels, each with a window over the lamp.
    for x, kind in [(0, "start"), (180, "died"), (270, "done")]:
        W = Layer(90, 167, 3)
        W.draw(box(-12, 10, 84, 157, 12), wood(ctx), ow=1.6, bevel=6)
        W.draw(box(-12, 18, 76, 149, 8), ctx.pal("plate"), ow=1.0, bevel=3)
        if kind == "start":
            W.draw(capsule(26, 36, 26, 122, 2.2), ctx.pal("wood_dark"), ow=1.0, bevel=1.5)
            W.draw(polygon([(28, 38), (60, 50), (28, 64)]), ctx.pal("cap"), ow=1.2, bevel=3, gloss=0.4)
            W.draw(ellipse(26, 124, 13, 4), ctx.pal("earth0"), ow=1.0, bevel=2)
        elif kind == "died":
            W.draw(box(8, 44, 50, 116, 20), ctx.pal("metal"), ow=1.3, bevel=7)
            W.draw(capsule(29, 60, 29, 92, 2.4) | capsule(19, 70, 39, 70, 2.4), ctx.pal("metal_dark"),
                   ow=0)
            W.draw(ellipse(29, 118, 26, 5), ctx.pal("earth0"), ow=1.0, bevel=2)
        else:
            W.draw(polygon([(16, 40), (52, 40), (48, 70), (20, 70)]), ctx.pal("gold"), ow=1.3, bevel=5, gloss=0.9)
            W.draw(box(30, 70, 38, 90, 1), ctx.pal("gold_dark"), ow=1.1, bevel=2)
            W.draw(box(20, 90, 48, 100, 2), ctx.pal("gold"), ow=1.1, bevel=3, gloss=0.8)
            for a in (0.0, 2.1, 4.2):
                items.sparkle(W, 34 + 24 * np.cos(a), 56 + 18 * np.sin(a), 5)
        W.draw(circle(65, 128, 14.2) - circle(65, 128, 11.4), ctx.pal("metal"), ow=1.0, bevel=2, gloss=0.7)
        px, mask = W.resolve()
        yy, xx = np.mgrid[0:167, 0:90] + 0.5
        mask &= np.hypot(xx - 65, yy - 128) >= 11.4
        pic.put_pixels(px, mask, x, 393)
    # Controls band.
    C = Layer(161, 57, 3)
    C.draw(box(1, 2, 160, 56, 12), wood(ctx), ow=1.4, bevel=6)
    draw_text(C, ctx.font_path(1), tt["controls_band"], 80, 28, 26, ctx.pal("text"), fill2=ctx.pal("text_hot"))
    pic.put(C, 471, 373)
    return pic


def key_cap(L, ctx, x, y, text, w=None, size=13):
    w = w or max(26, len(text) * 9 + 12)
    L.draw(box(x, y, x + w, y + 24, 5), (236, 228, 210), ow=1.2, bevel=4, gloss=0.4)
    draw_text(L, ctx.font_path(0), text, x + w / 2, y + 12, size, (50, 40, 40), stroke=0)
    return w


@picture("controls.bmp", (493, 424), "green")
def controls(ctx):
    """The key chart. Every weapon key lies in rows 70..193 of part A, which part B covers on the hard
    difficulty, where no weapon can be used."""
    pic = Picture(493, 424, key=GREEN)
    tt = ctx.texts["controls"]
    A = Layer(493, 301, 3)
    plate(A, ctx, 0, 0, 493, 301, 18)
    ink = ctx.pal("panel_dark")

    def row(x, y, keys, text, width=None, size=13):
        for k in keys:
            x += key_cap(A, ctx, x, y, k, width, size) + 4
        draw_text(A, ctx.font_path(0), text, x + 6, y + 12, 15, ink, stroke=0, anchor="lm")

    row(24, 23, ["\u2190", "\u2191", "\u2192", "\u2193"], tt["move"], 28, 19)
    for i, (key, text) in enumerate((("F1", tt["shot"]), ("F2", tt["grenade"]), ("F3", tt["mine"]),
                                     ("F4", tt["tnt"]))):
        row(24, 78 + 28 * i, [key], text, 34)
    for i, (key, text) in enumerate((("F5", tt["bottle"]), ("Space", tt["use"]), ("Tab", tt["next"]))):
        row(256, 78 + 28 * i, [key], text, 56)
    for i, (key, text) in enumerate((("Ins", tt["hud"]), ("Esc", tt["leave"]), ("F9", tt["give_up"]))):
        row(24, 205 + 29 * i, [key], text, 40)
    pic.put(A, 0, 0)
    B = Layer(493, 123, 3)
    plate(B, ctx, 0, 0, 493, 123, 18, base=ctx.pal("panel_dark"))
    draw_text(B, ctx.font_path(1), tt["no_weapons"], 246, 62, 28, ctx.pal("cap"), fill2=darker(ctx.pal("cap"), 0.7))
    pic.put(B, 0, 301)
    return pic


@picture("eyes.bmp", (251, 219), "green")
def eyes(ctx):
    pic = Picture(251, 219, key=GREEN)
    E = Layer(200, 200, 3)
    for cx in (70, 123):
        E.draw(ellipse(cx, 96, 23, 20), (250, 246, 226), outline=(30, 24, 20), ow=1.8, bevel=8, gloss=0.3)
    pic.put(E, 0, 0)
    P = Layer(19, 19, 4)
    P.draw(circle(9.5, 9.5, 8.5), (40, 30, 44), outline=(20, 14, 20), ow=0.8, bevel=5, gloss=0.2)
    P.draw(circle(7, 7, 2.2), (250, 250, 250), ow=0, bevel=0)
    pic.put(P, 0, 200)
    lid_colour = (92, 62, 40)
    for f in range(4):
        Ld = Layer(51, 51, 4)
        # The lid comes down from above: frame 0 closed, frame 3 open (a thin brow only).
        drop = [42.0, 28.0, 14.0, 3.0][f]
        eye = ellipse(25.5, 26, 23.6, 20.6)
        Ld.draw(eye & box(0, 0, 51, 5.4 + drop), lid_colour, outline=(30, 24, 20), ow=1.4, bevel=4, gloss=0.2)
        if f < 3:
            Ld.draw(capsule(6, 5.4 + drop, 45, 5.4 + drop, 0.9) & eye.grow(1), (30, 24, 20), ow=0)
        pic.put(Ld, 200, 51 * f)
    return pic


@picture("pointer2.bmp", (600, 200), "green")
def pointer2(ctx):
    pic = Picture(600, 200, key=GREEN)
    for f in range(11):
        L = Layer(100, 100, 4)
        b = 10 * abs(np.sin(np.pi * f / 11.0))
        # The tip sits at the bottom right corner when the bounce is down.
        tx, ty = 99 - b * 0.7, 99 - b
        a = np.arctan2(1, 0.6)
        ca, sa = np.cos(a), np.sin(a)

        def P(u, v):
            return (tx - u * ca + v * sa, ty - u * sa - v * ca)

        pts = [P(0, 0), P(26, -20), P(26, -8), P(58, -8), P(58, 8), P(26, 8), P(26, 20)]
        L.draw(polygon(pts), ctx.pal("yellow"), ow=2.0, bevel=6, gloss=0.6)
        L.draw(polygon([P(6, 0), P(24, -13), P(24, -4), P(52, -4), P(52, -1), P(20, -1)]), lighter(ctx.pal("yellow"),
               0.6), ow=0, bevel=0)
        pic.put(L, 100 * (f % 6), 100 * (f // 6))
    return pic
