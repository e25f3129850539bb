"""The eight help pages: one 3000-pixel parchment strip with pictures of the real things of the game, cut into
pages of 375 rows that join without a seam when the help scrolls. The words are in content/settings/texts.json;
a page whose words do not fit stops the build."""

import numpy as np

from art import Layer, box, circle, ellipse, rgb, draw_text, text_width, fbm, lighter, darker
from registry import picture
from pictures import items, creatures, hero, tiles

W, PAGE, PAGES = 256, 375, 8
# The help scrolls to strip row 2490 at most, so only the first 240 rows of the eighth page ever show.
LAST_SHOWN = (250 - 1) * 10 + PAGE - PAGE * (PAGES - 1)
TEXT_SIZE, LINE = 14, 16
ICON = 42


def icon_fn(ctx, name):
    table = {
        "hero": lambda L: hero.draw_hero(L, ctx, hero.Pose("front", True, True, mode="idle")),
        "dig": lambda L: hero.draw_hero(L, ctx, hero.Pose("side", True, True, walk=0.2, mode="dig", phase=0.2)),
        "push": lambda L: hero.draw_hero(L, ctx, hero.Pose("side", True, True, walk=0.2, mode="push")),
        "grass": lambda L: _copy(tiles.earth_layer(ctx, 0), L),
        "stone": lambda L: tiles.boulder(L, 20, 21, 16.5, 0.3, ctx.pal("stone0"), 10),
        "clod": lambda L: tiles.clod(ctx, L),
        "wall": lambda L: L.draw(tiles.wall_shape(1).grow(-0.6), ctx.pal("wall"), ow=1.0, bevel=6),
        "gold": lambda L: items.nugget(L, ctx),
        "gem": lambda L: items.gem(L, items.GEMS[0][1], 0),
        "gem2": lambda L: items.gem(L, items.GEMS[2][1], 2),
        "crawler": lambda L: creatures.crawler_front(L, *creatures.CRAWLER_COLOURS[0], 0),
        "beetle": lambda L: creatures.beetle(L, ctx, -np.pi / 2, 0.0),
        "blob": lambda L: creatures.blob(L, creatures.BLOB_COLOURS[0], True, 0.5),
        "sleeper": lambda L: tiles.sleeper_stone(L, ctx, 0.0),
        "bomb": lambda L: items.bomb_sprite(L, ctx, 2),
        "mine": lambda L: items.mine_sprite(L, ctx, 0),
        "heart": lambda L: L.draw(items.heart_shape(20, 19, 1.0), ctx.pal("red"), outline=(90, 16, 30), ow=1.2,
                                  bevel=8, gloss=0.8),
        "shots": lambda L: items.crate(L, ctx, 0, items.shot_icon(ctx)),
        "grenades": lambda L: items.crate(L, ctx, 0, items.grenade_icon(ctx)),
        "mines": lambda L: items.crate(L, ctx, 0, items.mine_icon(ctx)),
        "tnt": lambda L: items.crate(L, ctx, 0, items.tnt_icon(ctx)),
        "bottle": lambda L: items.bottle(L, ctx, 3),
        "eyes": lambda L: _eyes(L),
        "shield": lambda L: (hero.shield(L, 0.2), hero.draw_hero(L, ctx, hero.Pose("front", True, True,
                                                                                     mode="idle"))),
    }
    return table[name]


def _copy(src, L):
    L.rgb[:], L.a[:] = src.rgb, src.a


def _eyes(L):
    for cx in (12, 28):
        L.draw(ellipse(cx, 20, 8, 7), (250, 246, 226), outline=(30, 24, 20), ow=1.2, bevel=3)
        L.draw(circle(cx + 2, 21, 3), (40, 30, 44), ow=0, bevel=0)


def wrap(font, text, size, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if text_width(font, trial, size) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def strip(ctx):
    H = PAGE * PAGES
    L = Layer(W, H, 2)
    paper = rgb((238, 222, 184))
    ys, xs = np.mgrid[0:H * 2, 0:W * 2] / 2.0
    n = fbm(xs, ys, 24, 31, 3)
    L.rgb[:] = paper * (0.9 + 0.14 * n)[..., None]
    L.a[:] = True
    ink = (70, 46, 34)
    f0, f1 = ctx.font_path(0), ctx.font_path(1)
    pages = ctx.texts["help"]
    if len(pages) != PAGES:
        raise RuntimeError("the help has %d pages, not %d" % (len(pages), PAGES))
    for p, page in enumerate(pages):
        y = p * PAGE + 14
        size = 24
        while text_width(f1, page["title"], size) > W - 16:
            size -= 1
        draw_text(L, f1, page["title"], W / 2, y + 14, size, ctx.pal("cap"), outline=(60, 20, 16), stroke=1.2,
                  fill2=darker(ctx.pal("cap"), 0.7))
        y += 40
        for item in page["items"]:
            icons = item["icon"].split(",") if item.get("icon") else []
            for k, name in enumerate(icons):
                # Icons are drawn at twice the strip's resolution, in a column at the left of their words.
                S = Layer(40, 40, 4)
                icon_fn(ctx, name)(S)
                px, mask = S.resolve()
                sub = np.repeat(np.repeat(mask, 2, 0), 2, 1)
                col = np.repeat(np.repeat(px, 2, 0), 2, 1)
                y0, x0 = int((y + ICON * k) * 2), 6 * 2
                L.rgb[y0:y0 + 80, x0:x0 + 80][sub] = col[sub]
            x_text = 52 if icons else 8
            lines = wrap(f0, item["text"], TEXT_SIZE, W - x_text - 8)
            for i, line in enumerate(lines):
                draw_text(L, f0, line, x_text, y + 9 + LINE * i, TEXT_SIZE, ink, stroke=0, anchor="lm")
            y += max(ICON * len(icons), LINE * len(lines) + 2) + 7
        end = (p + 1) * PAGE - 10 if p < PAGES - 1 else p * PAGE + LAST_SHOWN
        if y > end:
            raise RuntimeError("help page %d runs %d rows too long" % (p + 1, y - end))
        # A small flourish between pages; pages join without a seam.
        L.draw(box(W / 2 - 40, (p + 1) * PAGE - 6, W / 2 + 40, (p + 1) * PAGE - 4, 1), lighter(ink, 0.5), ow=0,
               bevel=0)
    return L.resolve()[0]


_strip_cache = {}


def page(ctx, n):
    if "s" not in _strip_cache:
        _strip_cache["s"] = strip(ctx)
    return _strip_cache["s"][n * PAGE:(n + 1) * PAGE].copy()


for _n in range(PAGES):
    picture("helpp%d.jpg" % (_n + 1), (W, PAGE), "black")(lambda ctx, n=_n: page(ctx, n))
