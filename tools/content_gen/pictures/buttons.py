"""Control pictures: the wooden sign buttons of every menu (a normal and a lit picture of one silhouette),
the three-frame arrows and switch, the help scroll bar, the leave-level sign, and the mouse cursor sheets.
Every button stands on pure green, so its silhouette is where clicks land."""

import numpy as np

from art import Layer, Picture, box, capsule, circle, ellipse, polygon, mix, darker, lighter, rgb, draw_text, text_width
from registry import picture
from pictures.hud import wood

GREEN = (0, 255, 0)

STYLES = {
    "wood": dict(base="panel", text="text", lit_text=(255, 246, 150), glow=(255, 200, 60)),
    "loss": dict(base=(96, 56, 64), text=(255, 210, 200), lit_text=(255, 246, 220), glow=(255, 90, 80)),
    "gold": dict(base=(196, 140, 40), text=(255, 250, 220), lit_text=(255, 255, 255), glow=(255, 240, 140)),
}


def sign(ctx, w, h, caption, lit, style="wood", size=None, font=1, radius=None, text_x=None):
    st = STYLES[style]
    base = ctx.pal(st["base"]) if isinstance(st["base"], str) else st["base"]
    if lit:
        base = lighter(base, 0.22)
    L = Layer(w, h, 3)
    r = radius if radius is not None else min(16, h / 2 - 2)
    outline = st["glow"] if lit else (34, 22, 20)
    L.draw(box(1, 1, w - 1, h - 1, r), wood(ctx, base), outline=outline, ow=1.8, bevel=8, gloss=0.2)
    L.draw(box(6, 6, w - 6, h - 6, max(2, r - 5)), wood(ctx, lighter(base, 0.12)), ow=0, bevel=3, gloss=0.1)
    for x in (9, w - 9):
        L.draw(circle(x, h / 2, 2.4), ctx.pal("metal") if not lit else (255, 236, 170), ow=0.8, bevel=1.5,
               gloss=0.8)
    if caption:
        size = size or min(h * 0.5, 30)
        while text_width(ctx.font_path(font), caption, size) > (w - 28) and size > 8:
            size -= 1
        colour = st["lit_text"] if lit else ctx.pal(st["text"]) if isinstance(st["text"], str) else st["text"]
        draw_text(L, ctx.font_path(font), caption, text_x if text_x else w / 2, h / 2 + 1, size, colour,
                  outline=(40, 24, 18), stroke=1.6, fill2=mix(colour, (255, 170, 40), 0.5 if not lit else 0.25))
    return L


def pair(name, size, caption_key, style="wood", font=1, text_size=None):
    w, h = size

    def draw(ctx, lit):
        pic = Picture(w, h, key=GREEN)
        pic.put(sign(ctx, w, h, ctx.texts["captions"][caption_key], lit, style, text_size, font), 0, 0)
        return pic

    picture(name + "0.bmp", size, "green")(lambda ctx: draw(ctx, False))
    picture(name + "1.bmp", size, "green")(lambda ctx: draw(ctx, True))


pair("newgame", (160, 64), "new_game")
pair("options", (128, 64), "options")
pair("halloffame", (160, 64), "hall_of_fame")
pair("mainhelp", (120, 64), "help")
pair("exit", (128, 64), "exit")
pair("mainmenu", (160, 64), "main_menu")
pair("nglc", (128, 64), "start")
pair("lc0", (300, 100), "easy", text_size=44)
pair("lc1", (300, 100), "normal", text_size=44)
pair("lc2", (300, 100), "hard", text_size=44)
pair("gsup", (140, 64), "game_speed", font=0, text_size=18)
pair("svolup", (156, 64), "effects_volume", font=0, text_size=17)
pair("mvolup", (156, 64), "music_volume", font=0, text_size=17)
pair("gsminus", (64, 64), "minus", text_size=40)
pair("gsplus", (64, 64), "plus", text_size=40)
pair("exityes", (160, 96), "yes", text_size=40)
pair("exitno", (160, 96), "no", text_size=40)
pair("gomm", (160, 64), "main_menu", style="loss")
pair("gogmm", (160, 64), "main_menu", style="gold")
pair("yes", (90, 34), "yes", text_size=20)
pair("no", (90, 34), "no", text_size=20)


def caption_pair(name, caption_key):
    """Caption under a switch: its left 56 columns stay green for the switch above it."""

    def draw(ctx, lit):
        pic = Picture(190, 40, key=GREEN)
        L = Layer(190, 40, 3)
        L.draw(box(57, 3, 189, 37, 14), wood(ctx, lighter(ctx.pal("panel"), 0.22 if lit else 0)),
               outline=(255, 200, 60) if lit else (34, 22, 20), ow=1.6, bevel=6)
        colour = (255, 246, 150) if lit else ctx.pal("text")
        draw_text(L, ctx.font_path(0), ctx.texts["captions"][caption_key], 124, 21, 16, colour,
                  outline=(40, 24, 18), stroke=1.4, fill2=mix(colour, (255, 170, 40), 0.4))
        pic.put(L, 0, 0)
        pic.clear_rect(0, 0, 56, 40)
        return pic

    picture(name + "0.bmp", (190, 40), "green")(lambda ctx: draw(ctx, False))
    picture(name + "1.bmp", (190, 40), "green")(lambda ctx: draw(ctx, True))


caption_pair("soundtxt", "sound_effects")
caption_pair("musictxt", "music")


@picture("soundon.bmp", (56, 120), "green")
def soundon(ctx):
    pic = Picture(56, 120, key=GREEN)
    for f in range(3):
        L = Layer(56, 40, 4)
        L.draw(circle(28, 20, 18.5), ctx.pal("metal_dark"), ow=1.6, bevel=6, gloss=0.4)
        on = f == 1
        lamp = (255, 220, 80) if on else ((170, 150, 110) if f == 2 else (96, 86, 70))
        L.draw(circle(28, 20, 12.5), lamp, ow=1.2, bevel=9, gloss=0.9 if on else 0.4)
        if on:
            L.draw(circle(23, 15, 3.5), (255, 255, 230), ow=0, bevel=0)
        if f == 2:
            L.draw(circle(28, 20, 18.5) - circle(28, 20, 16.5), (255, 200, 60), ow=0, bevel=0)
        pic.put(L, 0, 40 * f)
    return pic


def arrow_frames(ctx, w, h, direction):
    pic = Picture(w, 3 * h, key=GREEN)
    for f in range(3):
        L = Layer(w, h, 4)
        cx, cy = w / 2, h / 2
        lw, lh = (w - 8) / 2, (h - 8) / 2
        if direction in ("left", "right"):
            s = -1 if direction == "left" else 1
            pts = [(cx + s * lw, cy), (cx - s * lw * 0.2, cy - lh), (cx - s * lw * 0.2, cy - lh * 0.42),
                   (cx - s * lw, cy - lh * 0.42), (cx - s * lw, cy + lh * 0.42), (cx - s * lw * 0.2, cy + lh * 0.42),
                   (cx - s * lw * 0.2, cy + lh)]
        else:
            s = -1 if direction == "up" else 1
            pts = [(cx, cy + s * lh), (cx - lw * 0.75, cy - s * lh * 0.1), (cx - lw * 0.3, cy - s * lh * 0.1),
                   (cx - lw * 0.3, cy - s * lh), (cx + lw * 0.3, cy - s * lh), (cx + lw * 0.3, cy - s * lh * 0.1),
                   (cx + lw * 0.75, cy - s * lh * 0.1)]
        colour = [ctx.pal("orange"), darker(ctx.pal("orange"), 0.75), lighter(ctx.pal("yellow"), 0.2)][f]
        from art import polygon as poly
        shape = poly(pts)
        off = 1.0 if f == 1 else 0.0
        L.draw(shape.moved(off, off), colour, outline=(255, 240, 150) if f == 2 else (40, 24, 18), ow=2.0, bevel=7,
               gloss=0.5)
        pic.put(L, 0, h * f)
    return pic


picture("btn_left.bmp", (64, 192), "green")(lambda ctx: arrow_frames(ctx, 64, 64, "left"))
picture("btn_right.bmp", (64, 192), "green")(lambda ctx: arrow_frames(ctx, 64, 64, "right"))
picture("btn_up.bmp", (126, 192), "green")(lambda ctx: arrow_frames(ctx, 126, 64, "up"))
picture("btn_down.bmp", (126, 192), "green")(lambda ctx: arrow_frames(ctx, 126, 64, "down"))


def step_button(ctx, up):
    pic = Picture(24, 60, key=GREEN)
    for f in range(3):
        L = Layer(24, 20, 4)
        colour = [ctx.pal("panel_light"), darker(ctx.pal("panel_light"), 0.8), (120, 100, 90)][f]
        L.draw(box(1, 1, 23, 19, 5), colour, ow=1.2, bevel=4, gloss=0.2)
        tri = [(12, 5), (18, 14), (6, 14)] if up else [(12, 15), (18, 6), (6, 6)]
        L.draw(polygon(tri), ctx.pal("panel_dark") if f != 2 else (80, 70, 66), ow=0, bevel=0)
        pic.put(L, 0, 20 * f)
    return pic


picture("sb_up_.bmp", (24, 60), "green")(lambda ctx: step_button(ctx, True))
picture("sb_down_.bmp", (24, 60), "green")(lambda ctx: step_button(ctx, False))


@picture("sb_scroll_.bmp", (24, 355), "green")
def sb_scroll(ctx):
    pic = Picture(24, 355, key=GREEN)
    L = Layer(24, 355, 3)
    L.draw(box(4, 0, 20, 355, 4), ctx.pal("panel_dark"), ow=1.2, bevel=3)
    L.draw(box(10, 4, 14, 351, 2), (44, 30, 26), ow=0, bevel=0)
    pic.put(L, 0, 0)
    return pic


@picture("sb_point_.bmp", (24, 40), "green")
def sb_point(ctx):
    pic = Picture(24, 40, key=GREEN)
    L = Layer(24, 40, 4)
    L.draw(box(1, 1, 23, 39, 7), ctx.pal("orange"), ow=1.3, bevel=6, gloss=0.5)
    for y in (14, 20, 26):
        L.draw(capsule(7, y, 17, y, 0.8), darker(ctx.pal("orange"), 0.6), ow=0)
    pic.put(L, 0, 0)
    return pic


@picture("exit_pan.bmp", (90, 163), "green")
def exit_pan(ctx):
    pic = Picture(90, 163, key=GREEN)
    L = Layer(90, 163, 3)
    L.draw(box(2, 2, 88, 161, 14), wood(ctx), ow=1.8, bevel=8, gloss=0.2)
    L.draw(box(8, 8, 82, 155, 9), ctx.pal("plate"), ow=1.0, bevel=3)
    lines = ctx.texts["captions"]["leave_sign"].split("\n")
    for i, line in enumerate(lines):
        draw_text(L, ctx.font_path(1), line, 45, 40 + 26 * i, 19, ctx.pal("blue"), outline=(30, 24, 40),
                  stroke=1.2, fill2=darker(ctx.pal("blue"), 0.6))
    L.draw(polygon([(45, 150), (34, 132), (56, 132)]), ctx.pal("orange"), ow=1.1, bevel=2)
    pic.put(L, 0, 0)
    return pic


def talon(base, bend, tip, w0, w1=0.45, n=14):
    """A tapering curved claw from base to tip, bowed through bend (a quadratic curve), with a round tip."""
    t = np.linspace(0, 1, n)[:, None]
    p0, p1, p2 = (np.array(p, float) for p in (base, bend, tip))
    pts = (1 - t) ** 2 * p0 + 2 * (1 - t) * t * p1 + t ** 2 * p2
    d = 2 * (1 - t) * (p1 - p0) + 2 * t * (p2 - p1)
    nrm = np.stack([-d[:, 1], d[:, 0]], axis=1) / (np.hypot(d[:, 0], d[:, 1])[:, None] + 1e-9)
    w = (w0 + (w1 - w0) * t[:, 0] ** 0.8)[:, None]
    left, right = pts + nrm * w, pts - nrm * w
    return polygon([tuple(p) for p in left] + [tuple(p) for p in right[::-1]]) | circle(tip[0], tip[1], w1)


def claw(L, ctx, f, frames, grip):
    """The cursor: an orange digging paw with three ivory claws; the middle claw's tip is the frame's top-left
    pixel, the hot spot. The side claws beckon while it idles and close in on the tip while a button is held."""
    fur = ctx.pal("orange")
    ivory = ctx.pal("cream")
    sleeve = ctx.pal("cap")
    ph = 2 * np.pi * f / frames
    flex = 0.5 + 0.5 * np.sin(ph)
    close = 1.0 if grip else 0.0
    squeeze = 0.35 * np.sin(ph) if grip else 0.0
    # The sleeve, red with the hero's cap spots, running out of the frame to the lower right; a cream cuff.
    L.draw(capsule(25, 25, 46, 46, 7.0), sleeve, ow=1.3, bevel=4, gloss=0.35)
    for (x, y, r) in ((36.5, 32.0, 1.6), (32.5, 37.5, 1.3), (39.5, 39.0, 1.2)):
        L.draw(circle(x, y, r), ctx.pal("cap_spot"), ow=0, bevel=0.8)
    L.draw(capsule(22.4, 33.6, 33.6, 22.4, 2.4) & capsule(25, 25, 46, 46, 7.9), ivory, ow=1.1, bevel=2, gloss=0.3)
    # Side claws behind the paw; they open and close a little, and grip towards the middle claw.
    spread = (1 - close) * (1.6 + 1.6 * flex) + close * (-1.5 + squeeze)
    for s in (-1, 1):
        # s -1: the claw on the left (lower), s 1: the claw above; mirrored across the diagonal.
        bx, by = (11.5, 19.5) if s < 0 else (19.5, 11.5)
        tx, ty = (2.2, 10.5 + spread) if s < 0 else (10.5 + spread, 2.2)
        cx, cy = (4.0, 15.5) if s < 0 else (15.5, 4.0)
        L.draw(talon((bx, by), (cx, cy), (tx, ty), 2.4, 0.5), ivory, ow=1.1, bevel=1.6, gloss=0.5)
    # The paw with its three knuckles.
    L.draw(circle(20.5, 20.5, 8.8 + 0.3 * squeeze), fur, ow=1.3, bevel=6, gloss=0.35)
    for (x, y) in ((13.8, 19.0), (15.2, 15.2), (19.0, 13.8)):
        L.draw(circle(x, y, 3.3), fur, ow=1.0, bevel=2.5, gloss=0.3)
    L.draw(circle(22.5, 22.5, 3.4), lighter(fur, 0.35), ow=0, bevel=2)
    # The middle claw: its tip stays on the hot spot in every frame.
    L.draw(talon((14.5, 14.5), (5.0, 8.0), (0.55, 0.55), 2.9, 0.85), ivory, ow=1.1, bevel=1.8, gloss=0.6)
    if not grip:
        # A glint that runs down the middle claw and back.
        k = 0.5 - 0.5 * np.cos(ph)
        L.draw(circle(3.0 + 7.0 * k, 3.2 + 5.6 * k, 0.8), (255, 255, 255), ow=0, bevel=0)


@picture("m_01.bmp", (360, 40), "green")
def m_01(ctx):
    pic = Picture(360, 40, key=GREEN)
    for f in range(9):
        L = Layer(40, 40, 4)
        claw(L, ctx, f, 9, False)
        pic.put(L, 40 * f, 0)
    return pic


@picture("m_02.bmp", (160, 40), "green")
def m_02(ctx):
    pic = Picture(160, 40, key=GREEN)
    for f in range(4):
        L = Layer(40, 40, 4)
        claw(L, ctx, f, 4, True)
        pic.put(L, 40 * f, 0)
    return pic
