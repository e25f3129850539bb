"""The half-size preview tiles of the level choice: every cell kind drawn by the same code as in play."""

import numpy as np

from art import Layer, Picture, circle
from registry import picture
from pictures import items, creatures, tiles

GREEN = (0, 255, 0)


def tile(fn):
    L = Layer(20, 20, 8, zoom=0.5)
    fn(L)
    return L


@picture("smallback20.bmp", (460, 200), "green", packs=("graph0",))
def smallback20(ctx):
    pic = Picture(460, 200, key=GREEN)

    def put(kind, row, fn):
        pic.put(tile(fn), 20 * kind, 20 * row)

    for t in range(5):
        pic.put(tiles.earth_layer(ctx, t, size=20, s=8), 0, 20 * t)
        put(1, t, lambda L, t=t: tiles.boulder(L, 20, 21, 16.5, 0.0, ctx.pal("stone%d" % t), 10 + t))
    for shape in range(4):
        put(2, shape, lambda L, s=shape: L.draw(tiles.wall_shape(s).grow(-0.6), ctx.pal("wall"), ow=1.0, bevel=6))
    put(3, 0, lambda L: items.nugget(L, ctx))
    put(5, 0, lambda L: tiles.clod(ctx, L))
    for look in range(4):
        put(6, look, lambda L, k=look: creatures.crawler_front(L, *creatures.CRAWLER_COLOURS[k], 0))
    put(6, 4, lambda L: creatures.hatchling(L, ctx, 0.0))
    put(7, 0, lambda L: _bomb(L, ctx))
    put(8, 0, lambda L: _mine(L, ctx))
    put(9, 0, lambda L: L.draw(circle(20, 20, 8), ctx.pal("metal_dark"), ow=1.2, bevel=6))
    put(10, 0, lambda L: L.draw(items.heart_shape(20, 19, 1.0), ctx.pal("red"), ow=1.2, bevel=8, gloss=0.8))
    put(11, 0, lambda L: creatures.beetle(L, ctx, np.pi, 0.0))
    for row in range(9):
        n = row if row < 6 else row - 6
        put(13, row, lambda L, n=n: items.gem(L, items.GEMS[n][1], n))
    put(14, 0, lambda L: L.draw(circle(20, 20, 9), ctx.pal("magic"), ow=1.2, bevel=6, gloss=0.9))
    icons = {1: items.mine_icon(ctx), 3: items.shot_icon(ctx), 4: items.grenade_icon(ctx), 6: items.tnt_icon(ctx)}
    for slot, icon in icons.items():
        put(15, slot, lambda L, i=icon: items.crate(L, ctx, 0, i))
    put(15, 7, lambda L: items.bottle(L, ctx, 0))
    put(16, 0, lambda L: _tnt(L, ctx))
    for look in range(4):
        put(18, look, lambda L, k=look: creatures.blob(L, creatures.BLOB_COLOURS[k], False, 0.5))
    put(19, 0, lambda L: items.grenade_shape(L, ctx, 0.0))
    put(20, 0, lambda L: _bomb(L, ctx))
    return pic


def _bomb(L, ctx):
    L.draw(circle(19, 24, 13), (62, 66, 96), outline=(20, 18, 30), ow=1.2, bevel=11, gloss=0.8)
    L.draw(circle(33, 8, 4), ctx.pal("fire"), ow=1.0, bevel=0)


def _mine(L, ctx):
    from art import ellipse
    L.draw(ellipse(20, 28, 15.5, 7.5), ctx.pal("metal_dark"), ow=1.2, bevel=4)
    L.draw(ellipse(20, 22, 5, 4), (255, 60, 50), ow=1.0, bevel=2, gloss=0.9)


def _tnt(L, ctx):
    from art import box
    for x in (11, 20, 29):
        L.draw(box(x - 4.6, 10, x + 4.6, 37, 2.5), ctx.pal("red"), ow=1.1, bevel=4)
