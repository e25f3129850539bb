#!/usr/bin/python3
"""Contact sheets: every picture of the generated packs on labelled PNG sheets (small ones scaled up, the key
colour shown as a checkerboard), and every screen of the game composed from them as the game lays it out
(contact_screens.py), so the art can be looked at without running the game.

Usage: contact_sheet.py --content <generator output folder> --levels <content/levels> --out <folder>"""

import argparse
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import contact_screens  # noqa: E402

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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--levels", required=True, help="the folder of the level maps")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for f in os.listdir(a.out):
        if f.endswith(".png"):
            os.remove(os.path.join(a.out, f))
    n = sheets(a.content, a.out)
    made = contact_screens.compose(a.content, a.levels, a.out)
    print("contact sheets: %d sheets and %d screens in %s" % (n, len(made), a.out))


if __name__ == "__main__":
    main()
