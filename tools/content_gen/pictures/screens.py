"""Screen pictures: the backdrops of every screen, the level-choice frame and its pieces, the difficulty
chooser, the option bars, the name-entry band and the pack emblems. Backdrops are caves built from the
play backdrops, so menus and play look like one world."""

import numpy as np

from art import (Layer, Picture, box, capsule, circle, ellipse, polygon, star, mix, darker, lighter, rgb, draw_text,
                 fbm)
from registry import picture
from pictures import items, hero, creatures
from pictures.tiles import backdrop_block, boulder
from pictures.hud import wood, plate, inset

GREEN = (0, 255, 0)
BLACK = (0, 0, 0)
CYAN = (0, 255, 255)


def cave(ctx, theme=0, dim=0.75):
    out = np.zeros((600, 800, 3), np.float32)
    for by in range(3):
        for bx in range(4):
            out[by * 200:(by + 1) * 200, bx * 200:(bx + 1) * 200] = backdrop_block(ctx, theme, (bx + by) % 4)
    y, x = np.mgrid[0:600, 0:800]
    v = 1 - 0.45 * np.clip(np.hypot((x - 400) / 520, (y - 300) / 420), 0, 1) ** 2
    return np.clip(out * dim * v[..., None], 0, 255)


def scene_layer(ctx, theme=0, dim=0.75, s=2):
    L = Layer(800, 600, s)
    bg = cave(ctx, theme, dim)
    L.rgb[:] = np.repeat(np.repeat(bg, s, axis=0), s, axis=1)
    L.a[:] = True
    return L


def sprite(ctx, fn, zoom, w=40, h=40):
    L = Layer(int(w * zoom), int(h * zoom), 2, zoom=zoom)
    fn(L)
    return L.resolve()


def stamp(L, ctx, fn, x, y, zoom, w=40, h=40):
    """Draws a sprite drawing function, scaled up, into a scene layer at (x, y)."""
    S = Layer(int(w * zoom), int(h * zoom), L.s, zoom=zoom)
    fn(S)
    s = L.s
    H, W = S.a.shape
    y0, x0 = int(y * s), int(x * s)
    y1, x1 = min(L.a.shape[0], y0 + H), min(L.a.shape[1], x0 + W)
    sub = S.a[:y1 - y0, :x1 - x0]
    L.rgb[y0:y1, x0:x1][sub] = S.rgb[:y1 - y0, :x1 - x0][sub]


def title(L, ctx, text, x, y, size, colour=None, font=1):
    colour = colour or ctx.pal("yellow")
    draw_text(L, ctx.font_path(font), text, x, y, size, lighter(colour, 0.3), outline=(40, 20, 16), stroke=3.0,
              fill2=mix(colour, ctx.pal("orange"), 0.7), shadow=3)


def hero_pose(ctx, **kw):
    return lambda S: hero.draw_hero(S, ctx, hero.Pose(**kw))


def floor(L, ctx, y, theme=0, pebbles=0):
    L.draw(box(-10, y, 810, 620), lambda X, Y: rgb(ctx.pal("earth%d" % theme)) * (0.55 + 0.25 * fbm(X, Y, 30, 5, 3))[..., None],
           ow=2, bevel=10, light=0.6)
    r = np.random.default_rng(60 + theme)
    base = mix(ctx.pal("earth%d" % theme), ctx.pal("stone%d" % theme), 0.6)
    for i in range(pebbles):
        px, py = r.uniform(20, 780), r.uniform(y + 30, 590)
        L.draw(ellipse(px, py, r.uniform(6, 16), r.uniform(4, 8)), darker(base, 0.8), ow=1.6, bevel=4, gloss=0.15)


def chest(L, ctx, x0, y0, x1, y1):
    """An open treasure chest heaped with gold."""
    w = x1 - x0
    L.draw(box(x0, y0 + 0.42 * (y1 - y0), x1, y1, 8), wood(ctx, ctx.pal("wood")), ow=2, bevel=7)
    for k in (0.12, 0.88):
        L.draw(box(x0 + k * w - 7, y0 + 0.42 * (y1 - y0), x0 + k * w + 7, y1, 3), ctx.pal("metal_dark"), ow=1.6,
               bevel=3, gloss=0.5)
    L.draw(box(x0 + 4, y0 - 0.25 * (y1 - y0), x1 - 4, y0 + 0.1 * (y1 - y0), 10), wood(ctx, ctx.pal("wood_dark")),
           ow=2, bevel=6)
    heap = ellipse((x0 + x1) / 2, y0 + 0.42 * (y1 - y0), w * 0.46, (y1 - y0) * 0.24)
    L.draw(heap, ctx.pal("gold"), outline=(110, 60, 16), ow=2, bevel=10, gloss=0.9)
    r = np.random.default_rng(77)
    for i in range(9):
        cx, cy = r.uniform(x0 + 0.12 * w, x1 - 0.12 * w), r.uniform(y0 + 0.25 * (y1 - y0), y0 + 0.45 * (y1 - y0))
        L.draw(circle(cx, cy, 7), lighter(ctx.pal("gold"), 0.15), outline=(110, 60, 16), ow=1.4, bevel=4, gloss=0.9)
    L.draw(box((x0 + x1) / 2 - 9, y0 + 0.5 * (y1 - y0), (x0 + x1) / 2 + 9, y0 + 0.68 * (y1 - y0), 3), ctx.pal("gold"),
           ow=1.6, bevel=3, gloss=0.8)


@picture("logo.jpg", (800, 600), "black")
def logo(ctx):
    L = scene_layer(ctx, 0, 0.7)
    floor(L, ctx, 470)
    for x, c in [(90, 1), (620, 4)]:
        stamp(L, ctx, lambda S, c=c: items.gem(S, items.GEMS[c][1], c), x, 400, 2.2)
    stamp(L, ctx, lambda S: items.nugget(S, ctx), 190, 412, 1.8)
    stamp(L, ctx, lambda S: boulder(S, 20, 21, 16.5, 0.4, ctx.pal("stone0"), 10), 470, 385, 2.3)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="idle"), 270, 250, 6.0)
    title(L, ctx, ctx.texts["title"], 400, 130, 120)
    draw_text(L, ctx.font_path(0), ctx.texts["screens"]["press_key"], 400, 560, 22, ctx.pal("cream"), stroke=1.6)
    return L.resolve()[0]


@picture("mainmenu01.jpg", (800, 600), "black")
def mainmenu01(ctx):
    L = scene_layer(ctx, 0, 0.7)
    title(L, ctx, ctx.texts["title"], 400, 95, 96)
    floor(L, ctx, 395)
    # A board behind the five buttons (y 425..489).
    L.draw(box(18, 412, 782, 502, 18), wood(ctx, ctx.pal("panel_dark")), ow=2, bevel=8)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="wave", phase=0.0), 110, 170, 5.0)
    stamp(L, ctx, lambda S: items.nugget(S, ctx), 330, 300, 2.0)
    stamp(L, ctx, lambda S: creatures.crawler_front(S, *creatures.CRAWLER_COLOURS[0], 0), 560, 215, 4.0)
    stamp(L, ctx, lambda S: items.gem(S, items.GEMS[2][1], 2), 440, 300, 2.0)
    return L.resolve()[0]


def screen_with_plate(ctx, theme, plate_box, heading, heading_pos=(200, 70)):
    L = scene_layer(ctx, theme, 0.6)
    x0, y0, x1, y1 = plate_box
    plate(L, ctx, x0, y0, x1, y1, 24)
    title(L, ctx, heading, heading_pos[0], heading_pos[1], 56)
    return L


@picture("optback.jpg", (800, 600), "black")
def optback(ctx):
    L = screen_with_plate(ctx, 2, (360, 60, 740, 520), ctx.texts["screens"]["options"], (180, 80))
    for y in (78, 219, 359):
        inset(L, 604, y, 700, y + 79, 8)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="idle"), 80, 160, 5.0)
    return L.resolve()[0]


def trophy(L, ctx, cx, top, scale=1.0):
    """A golden cup on a wooden foot, its bowl at top."""
    k = scale
    gold, dark = ctx.pal("gold"), ctx.pal("gold_dark")
    for sgn in (-1, 1):
        handle = circle(cx + sgn * 46 * k, top + 40 * k, 20 * k) - circle(cx + sgn * 46 * k, top + 40 * k, 12 * k)
        L.draw(handle - box(cx - 40 * k, top - 10 * k, cx + 40 * k, top + 90 * k), gold, outline=(110, 60, 16),
               ow=2, bevel=5, gloss=0.8)
    bowl = (box(cx - 50 * k, top, cx + 50 * k, top + 30 * k, 6 * k) |
            ellipse(cx, top + 30 * k, 50 * k, 52 * k)) - box(cx - 60 * k, top + 82 * k, cx + 60 * k, top + 200 * k)
    L.draw(bowl, gold, outline=(110, 60, 16), ow=2, bevel=16 * k, gloss=0.9)
    L.draw(box(cx - 9 * k, top + 80 * k, cx + 9 * k, top + 112 * k, 3 * k), dark, outline=(110, 60, 16), ow=2,
           bevel=5 * k, gloss=0.6)
    L.draw(box(cx - 34 * k, top + 108 * k, cx + 34 * k, top + 122 * k, 5 * k), gold, outline=(110, 60, 16), ow=2,
           bevel=6 * k, gloss=0.8)
    L.draw(box(cx - 46 * k, top + 120 * k, cx + 46 * k, top + 150 * k, 6 * k), wood(ctx, ctx.pal("wood_dark")),
           ow=2, bevel=7 * k)
    L.draw(star(cx, top + 36 * k, 22 * k, 9 * k), ctx.pal("yellow"), outline=(110, 60, 16), ow=1.5, bevel=5 * k,
           gloss=0.8)


@picture("hallfame.jpg", (800, 600), "black")
def hallfame(ctx):
    """Ten rows from y 115, 36 pixels apart, with names from x 425 and scores from x 635: the game writes them
    in gold (and the newest entry in red), so the rows are dark slots that keep both colours readable."""
    L = scene_layer(ctx, 1, 0.6)
    L.draw(box(378, 86, 790, 486, 24), wood(ctx), ow=2.2, bevel=9, gloss=0.2)
    L.draw(box(390, 98, 778, 474, 14), (62, 42, 34), ow=1.4, bevel=4)
    for i in range(10):
        y = 115 + 36 * i
        L.draw(box(420, y - 3, 768, y + 31, 7), (36, 25, 22) if i % 2 == 0 else (42, 29, 25), outline=(22, 15, 13),
               ow=1.2, bevel=3, light=0.4)
        medal = [ctx.pal("gold"), (206, 210, 222), (214, 136, 74)][i] if i < 3 else ctx.pal("panel_light")
        L.draw(circle(404, y + 14, 11.5), medal, ow=1.3, bevel=5, gloss=0.7 if i < 3 else 0.2)
        draw_text(L, ctx.font_path(0), str(i + 1), 404, y + 14.5, 14 if i < 9 else 12, (60, 36, 24), stroke=0)
    title(L, ctx, ctx.texts["screens"]["hall_of_fame"], 195, 70, 54)
    trophy(L, ctx, 195, 150, 1.15)
    stamp(L, ctx, lambda S: items.nugget(S, ctx), 40, 255, 2.2)
    stamp(L, ctx, lambda S: items.gem(S, items.GEMS[0][1], 0), 270, 262, 2.0)
    return L.resolve()[0]


@picture("helpbgr.jpg", (800, 600), "black")
def helpbgr(ctx):
    L = scene_layer(ctx, 3, 0.6)
    title(L, ctx, ctx.texts["screens"]["help"], 200, 90, 64)
    L.draw(box(404, 84, 692, 491, 16), wood(ctx), ow=2, bevel=8)
    L.draw(box(418, 98, 678, 477, 3), (40, 30, 26), ow=1.2, bevel=0)
    L.draw(box(696, 76, 728, 479, 8), wood(ctx, ctx.pal("panel_dark")), ow=1.6, bevel=5)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="idle"), 90, 160, 5.0)
    return L.resolve()[0]


@picture("exitbgr.jpg", (800, 600), "black")
def exitbgr(ctx):
    """The question on a board; the Yes and No signs lie on it at (171, 224) and (582, 224), with an open door
    between them and the hero waving goodbye below."""
    L = scene_layer(ctx, 4, 0.6)
    plate(L, ctx, 120, 110, 790, 352, 26)
    title(L, ctx, ctx.texts["screens"]["quit"], 456, 170, 52)
    # An open door between the two answers: the way out.
    L.draw(box(410, 216, 502, 338, 6), wood(ctx, ctx.pal("wood_dark")), ow=2, bevel=6)
    L.draw(box(420, 226, 492, 338, 3), (28, 22, 30), ow=1.2, bevel=0)
    L.draw(polygon([(420, 226), (452, 238), (452, 346), (420, 338)]), wood(ctx, ctx.pal("wood")), ow=1.6, bevel=5)
    L.draw(circle(445, 290, 3.2), ctx.pal("gold"), ow=1, bevel=2, gloss=0.8)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="wave", phase=0.25), 376, 360, 4.0)
    return L.resolve()[0]


@picture("gobgr.jpg", (800, 600), "green")
def gobgr(ctx):
    """After a loss: the hero flattened under a boulder, boots and cap sticking out, stars circling; a crawler
    looks on. The name band lies over the floor at (192, 382)."""
    L = scene_layer(ctx, 1, 0.5)
    floor(L, ctx, 372, 1, pebbles=14)
    title(L, ctx, ctx.texts["screens"]["game_over"], 400, 110, 100, (200, 90, 90))
    brim = ellipse(404, 364, 74, 11)
    L.draw(brim, ctx.pal("cap"), ow=2, bevel=6, gloss=0.4)
    for x in (350, 380, 428, 458):
        L.draw(circle(x, 362, 4.5), ctx.pal("cap_spot"), ow=0, bevel=2, clip=brim)
    for x, a in ((306, -0.35), (502, 0.35)):
        L.draw(ellipse(x, 362, 22, 10).rotated(a, x, 362), ctx.pal("wood_dark"), ow=2, bevel=6, gloss=0.2)
    stamp(L, ctx, lambda S: boulder(S, 20, 21, 16.5, 0.2, ctx.pal("stone1"), 11), 312, 180, 4.6)
    for i in range(5):
        a = i * 2 * np.pi / 5 + 0.4
        x, y = 404 + 62 * np.cos(a), 192 + 13 * np.sin(a)
        L.draw(star(x, y, 11 - 2 * (i % 2), 4.5), ctx.pal("yellow"), ow=1.5, bevel=3, gloss=0.6)
    stamp(L, ctx, lambda S: creatures.crawler_front(S, *creatures.CRAWLER_COLOURS[1], 0), 560, 245, 3.0)
    return L.resolve()[0]


@picture("gogood.jpg", (800, 600), "green")
def gogood(ctx):
    """After the win: the hero cheers over a heap of gold and gems; everything stays above the name band at
    (192, 382) and clear of the main-menu sign at (12, 444)."""
    L = scene_layer(ctx, 2, 0.65)
    floor(L, ctx, 372, 2, pebbles=14)
    chest(L, ctx, 630, 470, 770, 560)
    title(L, ctx, ctx.texts["screens"]["victory"], 400, 82, 92)
    draw_text(L, ctx.font_path(0), ctx.texts["screens"]["victory_sub"], 400, 148, 26, ctx.pal("cream"), stroke=2)
    for x, y in ((236, 342), (290, 352), (512, 342), (566, 352)):
        stamp(L, ctx, lambda S: items.nugget(S, ctx), x - 40, y - 40, 2.0)
    for i, (x, y) in enumerate(((120, 230), (190, 282), (640, 282), (700, 230), (250, 200), (580, 200))):
        stamp(L, ctx, lambda S, i=i: items.gem(S, items.GEMS[i][1], i), x - 36, y - 36, 1.8)
    stamp(L, ctx, hero_pose(ctx, view="front", look_right=True, mode="cheer"), 316, 196, 4.2)
    for (x, y, r) in ((300, 214, 9), (500, 214, 9), (402, 180, 7), (150, 180, 6), (660, 170, 6), (90, 300, 5),
                      (720, 310, 5)):
        items.sparkle(L, x, y, r)
    return L.resolve()[0]


@picture("gohf1.bmp", (416, 158), "green")
def gohf1(ctx):
    """The name-entry band: the game types the name from (214, 31) of the band, in red after a loss and in blue
    after a win, so the field behind it is a light slip that both colours stand out on."""
    pic = Picture(416, 158, key=GREEN)
    for row, style in ((0, "loss"), (79, "win")):
        L = Layer(416, 79, 3)
        base = (96, 56, 64) if style == "loss" else (196, 140, 40)
        L.draw(box(2, 4, 414, 75, 22), wood(ctx, base), ow=1.8, bevel=8)
        L.draw(box(204, 23, 404, 70, 8), (250, 242, 220), outline=(40, 26, 20), ow=1.4, bevel=3, light=0.5)
        L.draw(box(206, 25, 402, 28, 1), (222, 210, 186), ow=0, bevel=0)
        draw_text(L, ctx.font_path(1), ctx.texts["screens"]["your_name"], 106, 40, 28, ctx.pal("cream"),
                  stroke=1.8, fill2=ctx.pal("yellow"))
        pic.put(L, 0, row)
    return pic


@picture("chback.bmp", (800, 600), "green")
def chback(ctx):
    pic = Picture(800, 600, key=GREEN)
    L = scene_layer(ctx, 0, 0.6)
    # Frame around the preview window, boxes for the level and difficulty glyphs.
    L.draw(box(160, 98, 640, 478, 22), wood(ctx), ow=2.2, bevel=10, gloss=0.2)
    for x in (47, 687):
        L.draw(box(x - 12, 107, x + 77, 194, 14), wood(ctx), ow=2, bevel=7)
        inset(L, x - 3, 116, x + 68, 185, 8)
    draw_text(L, ctx.font_path(1), ctx.texts["captions"]["level"], 79, 212, 22, ctx.pal("cream"), stroke=1.6)
    draw_text(L, ctx.font_path(1), ctx.texts["captions"]["difficulty"], 719, 212, 20, ctx.pal("cream"), stroke=1.6)
    px, _ = L.resolve()
    pic.px[:] = px
    pic.vis[:] = True
    pic.clear_rect(180, 118, 620, 458)
    return pic


def big_number(ctx, L, text, x, y, size, colour):
    draw_text(L, ctx.font_path(0), text, x, y, size, lighter(colour, 0.4), outline=(40, 20, 16), stroke=2.0,
              fill2=colour)


@picture("digits.bmp", (650, 252), "black")
def digits(ctx):
    pic = Picture(650, 252, key=BLACK)
    for n in range(30):
        L = Layer(65, 63, 3)
        big_number(ctx, L, str(n + 1), 32.5, 32, 44, ctx.pal("yellow"))
        pic.put(L, 65 * (n % 10), 63 * (n // 10))
    for c, swirl in ((0, 0.0), (1, 0.6), (5, 1.2)):
        L = Layer(65, 63, 3)
        for i in range(6):
            a = swirl + i * np.pi / 3
            arc = capsule(32.5 + 18 * np.cos(a), 31.5 + 18 * np.sin(a), 32.5 + 18 * np.cos(a + 0.8),
                          31.5 + 18 * np.sin(a + 0.8), 3.2 - 0.3 * i)
            L.draw(arc, mix(ctx.pal("yellow"), ctx.pal("orange"), i / 6.0), ow=1.0, bevel=2)
        L.draw(circle(32.5, 31.5, 6), ctx.pal("cream"), ow=1.0, bevel=3)
        pic.put(L, 65 * c, 189)
    for i, (key, colour) in enumerate((("hard", ctx.pal("red")), ("normal", ctx.pal("orange")),
                                       ("easy", (90, 200, 90)))):
        L = Layer(65, 63, 3)
        L.draw(circle(32.5, 31.5, 28), colour, ow=1.6, bevel=10, gloss=0.5)
        for k in range(3 - i):
            L.draw(star(32.5 + (k - (2 - i) / 2.0) * 15, 22, 7, 3), ctx.pal("yellow"), ow=1.0, bevel=2)
        draw_text(L, ctx.font_path(0), ctx.texts["captions"][key], 32.5, 44, 12, ctx.pal("cream"), stroke=1.2)
        pic.put(L, 65 * (2 + i), 189)
    return pic


@picture("closed.bmp", (148, 149), "green")
def closed(ctx):
    pic = Picture(148, 149, key=GREEN)
    L = Layer(148, 149, 3)
    shackle = box(40, 14, 108, 90, 34) - box(54, 28, 94, 100, 20)
    L.draw(shackle, ctx.pal("metal"), ow=2, bevel=6, gloss=0.7)
    L.draw(box(22, 62, 126, 140, 14), ctx.pal("gold"), outline=(110, 60, 16), ow=2, bevel=12, gloss=0.8)
    L.draw(circle(74, 92, 9), (70, 40, 20), ow=0, bevel=0)
    L.draw(polygon([(69, 96), (79, 96), (82, 122), (66, 122)]), (70, 40, 20), ow=0, bevel=0)
    pic.put(L, 0, 0)
    return pic


@picture("gribsign.bmp", (567, 63), "black")
def gribsign(ctx):
    pic = Picture(567, 63, key=BLACK)
    for f in range(9):
        L = Layer(63, 63, 4)
        a = (f - 4) / 4.0 * 0.35
        # A little sign swinging on its hook above the start cell; the cell itself stays clear.
        hook = (31.5, 2)
        board = box(17, 8, 46, 20, 3).rotated(a, *hook)
        L.draw(capsule(31.5, 1, 31.5 + 12 * np.sin(-a) * 0, 4, 0.8), ctx.pal("metal_dark"), ow=0)
        L.draw(board, ctx.pal("wood"), ow=1.2, bevel=3)
        ca, sa = np.cos(a), np.sin(a)
        cx, cy = hook[0] + (0 * ca - 12 * sa), hook[1] + (0 * sa + 12 * ca)
        L.draw(polygon([(cx - 6, cy - 3), (cx + 6, cy - 3), (cx, cy + 4)]).rotated(a, cx, cy), ctx.pal("yellow"),
               ow=0.8, bevel=1)
        L.draw(polygon([(31.5 - 5, 46), (31.5 + 5, 46), (31.5, 52)]), ctx.pal("yellow"), ow=1, bevel=1)
        ring = circle(31.5, 31.5, 14) - circle(31.5, 31.5, 12)
        L.draw(ring & box(0, 0, 63, 63), ctx.pal("yellow"), ow=0.8, bevel=0.5)
        pic.put(L, 63 * f, 0)
    return pic


@picture("scroll1.jpg", (40, 360), "black")
def scroll1(ctx):
    L = Layer(40, 360, 2)
    L.draw(box(-5, -5, 45, 365), (40, 30, 26), ow=0, bevel=0)
    L.draw(box(6, -10, 34, 370, 10), wood(ctx, ctx.pal("wood")), ow=1.6, bevel=10, gloss=0.3)
    for y in (8, 352):
        L.draw(ellipse(20, y, 18, 8), ctx.pal("metal"), ow=1.4, bevel=5, gloss=0.6)
    return L.resolve()[0]


@picture("scroll2.jpg", (460, 40), "black")
def scroll2(ctx):
    L = Layer(460, 40, 2)
    L.draw(box(-5, -5, 465, 45), (40, 30, 26), ow=0, bevel=0)
    L.draw(box(-10, 6, 470, 34, 10), wood(ctx, ctx.pal("wood")), ow=1.6, bevel=10, gloss=0.3)
    for x in (10, 450):
        L.draw(ellipse(x, 20, 8, 18), ctx.pal("metal"), ow=1.4, bevel=5, gloss=0.6)
    return L.resolve()[0]


@picture("magnifier.bmp", (305, 238), "black")
def magnifier(ctx):
    pic = Picture(305, 238, key=BLACK)
    L = Layer(305, 238, 3)
    L.draw(capsule(190, 190, 292, 226, 11, 13), wood(ctx, ctx.pal("wood")), ow=2, bevel=9, gloss=0.3)
    L.draw(capsule(180, 180, 205, 196, 14), ctx.pal("metal"), ow=2, bevel=8, gloss=0.6)
    ring = circle(114, 114, 113) - circle(114, 114, 79)
    L.draw(ring, ctx.pal("gold"), outline=(110, 60, 16), ow=1.5, bevel=14, gloss=0.8)
    pic.put(L, 0, 0)
    # The lens itself stays pure black, so the enlarged level shows through it.
    y, x = np.mgrid[0:238, 0:305] + 0.5
    lens = np.hypot(x - 114, y - 114) < 78
    pic.px[lens] = BLACK
    pic.vis[lens] = False
    return pic


@picture("difficulty.bmp", (375, 507), "cyan")
def difficulty(ctx):
    """The chooser: a plate for the three buttons, three tags that slide out to its left (about 100 pixels of
    each show), and the title that rises above it."""
    pic = Picture(375, 507, key=CYAN)
    L = Layer(358, 358, 3)
    plate(L, ctx, 1, 1, 357, 357, 26)
    pic.put(L, 0, 0)
    for i, key in enumerate(("easy", "normal", "hard")):
        T = Layer(125, 91, 3)
        colour = [(90, 200, 90), ctx.pal("orange"), ctx.pal("red")][i]
        T.draw(box(2, 12, 123, 79, 16), colour, ow=1.8, bevel=8, gloss=0.4)
        T.draw(circle(14, 45.5, 4.5), (60, 40, 30), outline=darker(colour, 0.5), ow=1.2, bevel=0)
        draw_text(T, ctx.font_path(1), ctx.texts["captions"][key], 58, 35, 22, ctx.pal("cream"),
                  outline=darker(colour, 0.35), stroke=1.6)
        for k in range(i + 1):
            T.draw(star(58 + 15 * (k - i / 2.0), 60, 7, 3), ctx.pal("yellow"), ow=1, bevel=2)
        pic.put(T, 125 * i, 359)
    Ti = Layer(239, 57, 3)
    Ti.draw(box(1, 2, 238, 56, 14), wood(ctx), ow=1.6, bevel=7)
    draw_text(Ti, ctx.font_path(1), ctx.texts["screens"]["choose"], 119, 29, 24, ctx.pal("text"),
              fill2=ctx.pal("text_hot"))
    pic.put(Ti, 0, 450)
    return pic


@picture("arrows0_.bmp", (82, 690), "black")
def arrows0_(ctx):
    pic = Picture(82, 690, key=BLACK)
    for n in range(10):
        L = Layer(82, 69, 3)
        for s in range(10):
            x0 = 4 + 7.6 * s
            h = 14 + 4.0 * s
            lit = s <= n
            colour = mix((90, 200, 90), ctx.pal("red"), s / 9.0) if lit else (70, 56, 50)
            L.draw(box(x0, 62 - h, x0 + 6, 62, 1.5), colour, ow=1.0, bevel=2, gloss=0.5 if lit else 0)
        pic.put(L, 0, 69 * n)
    return pic


def emblem(ctx, level):
    pic = Picture(32, 32, key=BLACK)
    L = Layer(32, 32, 4)
    colour = [ctx.pal("red"), ctx.pal("orange"), (90, 200, 90), ctx.pal("gold")][level]
    L.draw(circle(16, 16, 14.5), colour, ow=1.2, bevel=8, gloss=0.6)
    L.draw(star(16, 16.5, 9, 4), ctx.pal("yellow"), ow=1.0, bevel=2)
    pic.put(L, 0, 0)
    return pic


picture("pack1.bmp", (32, 32), "black", packs=("standart",))(lambda ctx: emblem(ctx, 3))
for _p in range(3):
    picture("pack1.bmp@levels%d" % _p, (32, 32), "black", packs=("levels%d" % _p,))(
        lambda ctx, p=_p: emblem(ctx, p))
