#!/usr/bin/python3
"""Contact sheets: every picture of the generated packs on labelled PNG sheets (small ones scaled up, the key
colour shown as a checkerboard), and a few screens composed from them as the game lays them out, so the art
can be looked at without running the game.

Usage: contact_sheet.py --content <generator output folder> --out <folder>"""

import argparse
import json
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

KEYS = {"black": (0, 0, 0), "green": (0, 255, 0), "blue": (0, 0, 255), "cyan": (0, 255, 255)}
# Pictures keyed other than black; everything else a sheet holds is keyed black.
GREEN = {"enemy1.bmp", "enemy1_.bmp", "enemy4.bmp", "fone.bmp", "message.bmp", "controls.bmp", "eyes.bmp",
         "pointer2.bmp", "gohf1.bmp", "chback.bmp", "closed.bmp", "10mines.bmp", "10shots.bmp", "10grenade.bmp",
         "10tnt.bmp", "m_01.bmp", "m_02.bmp", "grass.bmp", "stone.bmp", "wall01.bmp", "smallback20.bmp"}
BLUE = {"font1_0_small.bmp", "curr_weap.bmp"}
CYAN = {"pan1.bmp", "pan2.bmp", "pan3.bmp", "difficulty.bmp"}
OPAQUE = {"all.bmp", "backgrsmall.bmp"}


def key_of(name):
    if name.endswith(".jpg") or name in OPAQUE:
        return None
    if name in GREEN or _is_control(name):
        return KEYS["green"]
    if name in BLUE:
        return KEYS["blue"]
    if name in CYAN:
        return KEYS["cyan"]
    return KEYS["black"]


def _is_control(name):
    stems = ("newgame", "options", "halloffame", "mainhelp", "exit", "btn_", "mainmenu", "nglc", "lc", "soundon",
             "soundtxt", "musictxt", "gsup", "svolup", "mvolup", "gsminus", "gsplus", "sb_", "exityes", "exitno",
             "gomm", "gogmm", "exit_pan", "yes", "no")
    return name.startswith(stems) and name != "mainmenu01.jpg"


def load(path):
    return np.array(Image.open(path).convert("RGB"))


def checker(px, key):
    out = px.copy()
    if key is None:
        return out
    mask = np.all(px == np.array(key, np.uint8), axis=2)
    y, x = np.mgrid[0:px.shape[0], 0:px.shape[1]]
    board = np.where(((x // 4) + (y // 4)) % 2 == 0, 200, 150).astype(np.uint8)
    out[mask] = np.repeat(board[..., None], 3, axis=2)[mask]
    return out


def sheets(content, out):
    items = []
    for pack in ("standart", "graph0", "levels0", "levels1", "levels2"):
        folder = os.path.join(content, pack)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith((".bmp", ".jpg")):
                items.append((pack, name, os.path.join(folder, name)))
    page, n = [], 0
    W = 1600
    for pack, name, path in items:
        px = load(path)
        scale = 1
        while px.shape[1] * (scale + 1) <= 420 and px.shape[0] * (scale + 1) <= 420:
            scale += 1
        scale = min(scale, 6)
        shown = checker(px, key_of(name))
        im = Image.fromarray(shown).resize((px.shape[1] * scale, px.shape[0] * scale), Image.NEAREST)
        page.append(("%s/%s  %dx%d%s" % (pack, name, px.shape[1], px.shape[0], "  x%d" % scale if scale > 1 else ""),
                     im))
    # Shelf packing into sheets of at most 1600 x 1200.
    sheet, x, y, row_h, count = None, 0, 0, 0, 0

    def new():
        return Image.new("RGB", (W, 1200), (60, 60, 70))

    sheet = new()
    for label, im in page:
        w, h = im.width, im.height + 16
        if x + w > W:
            x, y, row_h = 0, y + row_h + 8, 0
        if y + h > 1200:
            sheet.save(os.path.join(out, "sheet%02d.png" % count))
            count += 1
            sheet, x, y, row_h = new(), 0, 0, 0
        d = ImageDraw.Draw(sheet)
        d.text((x + 2, y + 2), label, fill=(255, 255, 255))
        sheet.paste(im, (x, y + 16))
        x += max(w, len(label) * 6 + 4) + 8
        row_h = max(row_h, h)
    sheet.save(os.path.join(out, "sheet%02d.png" % count))
    return count + 1


def blit(dst, src, x, y, rect=None, key=None):
    if rect:
        l, t, r, b = rect
        src = src[t:b, l:r]
    h, w = src.shape[:2]
    if x < 0 or y < 0 or x + w > dst.shape[1] or y + h > dst.shape[0]:
        return
    region = dst[y:y + h, x:x + w]
    if key is None:
        region[:] = src
    else:
        m = ~np.all(src == np.array(key, np.uint8), axis=2)
        region[m] = src[m]


def screens(content, out):
    s = lambda n: load(os.path.join(content, "standart", n))
    g = lambda n: load(os.path.join(content, "graph0", n))
    black, green, cyan, blue = KEYS["black"], KEYS["green"], KEYS["cyan"], KEYS["blue"]
    # Main menu.
    scr = np.zeros((600, 800, 3), np.uint8)
    scr[:] = s("all.bmp")[0, 0]
    blit(scr, s("mainmenu01.jpg"), 0, 0, key=black)
    for name, x in (("newgame", 35), ("options", 212), ("halloffame", 350), ("mainhelp", 525), ("exit", 657)):
        blit(scr, s(name + ("1.bmp" if name == "options" else "0.bmp")), x, 425, key=green)
    blit(scr, s("m_01.bmp"), 250, 445, (0, 0, 40, 40), green)
    Image.fromarray(scr).save(os.path.join(out, "screen_main_menu.png"))
    # A play view: backdrop blocks, a field of cells, the hero and the HUD.
    scr[:] = s("all.bmp")[0, 0]
    bg = g("backgr.jpg")
    for by in range(3):
        for bx in range(4):
            blit(scr, bg, bx * 200, by * 200, (200 * ((bx + by) % 4), 0, 200 * ((bx + by) % 4) + 200, 200))
    grass, stone, wall, gold = g("grass.bmp"), g("stone.bmp"), g("wall01.bmp"), s("gold.bmp")
    rng = np.random.default_rng(3)
    for r in range(15):
        for c in range(20):
            if r in (0, 14) or c in (0, 19):
                blit(scr, wall, c * 40, r * 40, (120, 0, 160, 40), green)
            elif (r, c) in ((3, 3),) or (r == 3 and c < 6):
                continue
            else:
                v = rng.uniform()
                if v < 0.6:
                    blit(scr, grass, c * 40, r * 40, (0, 0, 40, 40), green)
                elif v < 0.72:
                    blit(scr, stone, c * 40, r * 40, (0, 0, 40, 40), green)
                elif v < 0.78:
                    blit(scr, gold, c * 40, r * 40, (0, 0, 40, 40), black)
    blit(scr, s("h1.bmp"), 120, 120, (0, 80, 40, 120), black)
    blit(scr, s("enemy1.bmp"), 440, 320, (0, 120, 40, 160), green)
    blit(scr, s("points02.bmp"), 520, 200, (0, 0, 40, 40), black)
    blit(scr, s("pan1.bmp"), 0, 0, key=cyan)
    blit(scr, s("curr_weap.bmp"), 50, 21, (0, 0, 40, 40))
    blit(scr, s("curr_weap.bmp"), 104, 0, (0, 40, 73, 198), blue)
    blit(scr, s("curr_weap.bmp"), 83, 27, (200, 0, 238, 31), blue)
    blit(scr, s("pan2.bmp"), 3, 543, (0, 0, 245, 57), cyan)
    blit(scr, s("pan2.bmp"), 635, 543, (0, 228, 152, 285), cyan)
    blit(scr, s("pan3.bmp"), 563, 0, key=cyan)
    digits = s("font1_0_small.bmp")
    for i, d in enumerate("01250"):
        blit(scr, digits, 130 - 17 * (4 - i), 553, (16 * int(d), 64, 16 * int(d) + 16, 90), blue)
    for x, d in ((26, 5), (4, 1)):
        blit(scr, digits, x, 24, (20 * d, 0, 20 * d + 20, 32), blue)
    Image.fromarray(scr).save(os.path.join(out, "screen_play.png"))
    # The level choice: the preview drawn at half size under the frame.
    scr[:] = s("all.bmp")[0, 0]
    small, bsmall = g("smallback20.bmp"), g("backgrsmall.bmp")
    for by in range(4):
        for bx in range(5):
            blit(scr, bsmall, 180 + bx * 100, 118 + by * 100, (0, 0, 100, 100))
    for r in range(17):
        for c in range(22):
            kind = 2 if r == 0 or c == 0 else (0 if (r * 7 + c * 3) % 5 else 1)
            blit(scr, small, 200 + c * 20, 138 + r * 20, (20 * kind, 0, 20 * kind + 20, 20), green)
    blit(scr, s("chback.bmp"), 0, 0, key=green)
    blit(scr, s("digits.bmp"), 47, 119, (0, 0, 65, 63), black)
    blit(scr, s("digits.bmp"), 687, 119, (195, 189, 260, 252), black)
    blit(scr, s("btn_left.bmp"), 90, 225, (0, 0, 64, 64), green)
    blit(scr, s("btn_right.bmp"), 640, 225, (0, 128, 64, 192), green)
    blit(scr, s("btn_up.bmp"), 337, 28, (0, 0, 126, 64), green)
    blit(scr, s("btn_down.bmp"), 337, 478, (0, 0, 126, 64), green)
    blit(scr, s("mainmenu0.bmp"), 20, 467, key=green)
    blit(scr, s("nglc0.bmp"), 661, 440, key=green)
    blit(scr, s("gribsign.bmp"), 209, 147, (252, 0, 315, 63), black)
    Image.fromarray(scr).save(os.path.join(out, "screen_level_choice.png"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    n = sheets(a.content, a.out)
    screens(a.content, a.out)
    print("contact sheets: %d sheets and 3 screens in %s" % (n, a.out))


if __name__ == "__main__":
    main()
