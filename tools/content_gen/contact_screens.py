"""Mock screens for the contact sheets: every screen of the game composed from the generated pictures the way
the game lays it out (positions, source rectangles, keys, draw order, the hall-of-fame and name-entry text in
the game's fonts), with real level maps in the play views and the level-choice preview. They are pictures to
judge the whole look by, not a second implementation of the game: animation states are frozen at telling
moments and random choices take their first value."""

import os

import numpy as np
from PIL import Image, ImageDraw, ImageFont

KEYS = {"black": (0, 0, 0), "green": (0, 255, 0), "blue": (0, 0, 255), "cyan": (0, 255, 255)}
BLACK, GREEN, BLUE, CYAN = KEYS["black"], KEYS["green"], KEYS["blue"], KEYS["cyan"]


def gdi(value):
    """A colour written as a GDI 0x00BBGGRR value."""
    return (value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF)


class Art:
    """The generated pictures by name, read once."""

    def __init__(self, content):
        self.content = content
        self.cache = {}

    def __call__(self, name, pack=None):
        packs = [pack] if pack else ["standart", "graph0"]
        for p in packs:
            path = os.path.join(self.content, p, name)
            if path in self.cache:
                return self.cache[path]
            if os.path.exists(path):
                self.cache[path] = np.array(Image.open(path).convert("RGB"))
                return self.cache[path]
        raise FileNotFoundError(name)

    def font(self, index, px):
        return ImageFont.truetype(os.path.join(self.content, "fonts", ("Grf01z_c.ttf", "Grf02z_c.ttf")[index]), px)


class Screen:
    """The 800 x 600 back buffer with the two blits the game uses."""

    def __init__(self, art, clear=None):
        self.art = art
        self.px = np.zeros((600, 800, 3), np.uint8)
        self.px[:] = clear if clear is not None else art("all.bmp")[0, 0]

    def blit(self, src, x, y, rect=None, key=None):
        """A fast blit: the whole rectangle, or nothing when it does not lie wholly on the screen."""
        l, t, r, b = rect or (0, 0, src.shape[1], src.shape[0])
        if r <= l or b <= t or l < 0 or t < 0 or r > src.shape[1] or b > src.shape[0]:
            return
        if x < 0 or y < 0 or x + r - l > 800 or y + b - t > 600:
            return
        part = src[t:b, l:r]
        region = self.px[y:y + b - t, x:x + r - l]
        if key is None:
            region[:] = part
        else:
            m = ~np.all(part == np.array(key, np.uint8), axis=2)
            region[m] = part[m]

    def blit_clipped(self, src, x, y, rect=None, key=None):
        """The fast blit trimmed first to the screen's edges."""
        l, t, r, b = rect or (0, 0, src.shape[1], src.shape[0])
        w, h = r - l, b - t
        if 0 < x + w - 800 < w:
            r -= x + w - 800
        if 0 < y + h - 600 < h:
            b -= y + h - 600
        if -w < x < 0:
            l, x = l - x, 0
        if -h < y < 0:
            t, y = t - y, 0
        self.blit(src, x, y, (l, t, r, b), key)

    def dim(self):
        fone = self.art("fone.bmp")
        for j in range(30):
            for i in range(40):
                self.blit(fone, 20 * i, 20 * j, (0, 0, 20, 20), GREEN)

    def text(self, font, px, x, y, text, colour):
        """Monochrome text with its top-left at (x, y), as the game's labels and edit box write it."""
        im = Image.fromarray(self.px)
        d = ImageDraw.Draw(im)
        d.fontmode = "1"
        d.text((x, y), text, font=self.art.font(font, px), fill=colour, anchor="la")
        self.px[:] = np.array(im)

    def number(self, n, x, y, style):
        """Digits from the digit sheet: x is the left edge of the units digit."""
        sheet = self.art("font1_0_small.bmp")
        w, h = (20, 20, 16, 14)[style], (32, 32, 26, 24)[style]
        gap = (2, 2, 1, 0)[style]
        top = (0, 32, 64, 90)[style]
        if style == 1 and n < 10:
            self.blit_clipped(sheet, x - 22, y, (200, top, 220, top + h), BLUE)
        for i, d in enumerate(reversed(str(n))):
            d = int(d)
            self.blit_clipped(sheet, x - i * (w + gap), y, (d * w, top, d * w + w, top + h), BLUE)

    def cursor(self, x, y, frame=0, pressed=False):
        sheet = self.art("m_02.bmp" if pressed else "m_01.bmp")
        per_row = sheet.shape[1] // 40
        c, r = frame % per_row, frame // per_row
        self.blit_clipped(sheet, x, y, (40 * c, 40 * r, 40 * c + 40, 40 * r + 40), GREEN)

    def button(self, stem, x, y, lit=False):
        self.blit(self.art(stem + ("1.bmp" if lit else "0.bmp")), x, y, key=GREEN)

    def frame_button(self, name, x, y, frame=0):
        pic = self.art(name)
        h = pic.shape[0] // 3
        self.blit(pic, x, y, (0, frame * h, pic.shape[1], frame * h + h), GREEN)

    def save(self, out, name):
        Image.fromarray(self.px).save(os.path.join(out, name))


# ---- levels ------------------------------------------------------------------------------------------------

CHARS = {"#": (2, 3), "(": (2, 0), "O": (2, 1), ")": (2, 2), ".": (0, 0), " ": (4, 0), "@": (4, 0), "o": (1, 0),
         "q": (1, 1), "$": (3, 0), "B": (5, 0), "*": (7, 0), "^": (8, 0), "H": (10, 0), "E": (6, 0), "W": (11, 0),
         "Z": (12, 0), "F": (18, 0), "m": (15, 1), "s": (15, 3), "g": (15, 4), "t": (15, 6), "b": (15, 7),
         "T": (16, 0), "X": (22, 0), "x": (22, 1)}
for _d in range(6):
    CHARS[str(_d + 1)] = (13, _d)
ENEMY1_LOOK = {0: 1, 1: 0, 2: 0, 3: 2, 4: 1}


class Level:
    """A level from its text map, with the loader's look choices (the first of every random pick)."""

    def __init__(self, path, index):
        with open(path) as f:
            lines = f.read().split("\n")
        self.index = index
        self.theme = index % 5
        self.goals = {}
        i = 0
        while lines[i] != "map":
            words = lines[i].split()
            if words[:1] == ["goal"]:
                self.goals[words[1]] = None if words[2] == "off" else int(words[2])
            i += 1
        i += 1
        rows = []
        while lines[i] != "blocks":
            rows.append(lines[i])
            i += 1
        self.blocks = [[int(c) for c in line] for line in lines[i + 1:] if line.strip()]
        self.h, self.w = len(rows), len(rows[0])
        self.cells = {}
        flat = 0
        deco = 1
        for r, line in enumerate(rows):
            for c, ch in enumerate(line):
                kind, param = CHARS[ch]
                variant = 0
                if ch == "@":
                    self.start = (c, r)
                if kind == 2 and param == 3:
                    flat += 1
                    if flat > 14:
                        flat, variant = 0, deco
                        deco = deco % 7 + 1
                if kind == 6:
                    param = ENEMY1_LOOK[self.theme]
                if kind == 18:
                    param = 0
                self.cells[(c, r)] = (kind, param, variant)
        self.gold = sum(1 for k, _, _ in self.cells.values() if k == 3)
        self.enemies = sum(1 for k, _, _ in self.cells.values() if k in (6, 11, 12, 18))

    def origin(self, cell):
        c, r = self.start
        if cell == 20:
            oc = c - 10 if self.w - c < 20 else c - 3
            orr = r - 12 if self.h - r < 15 else r - 3
        else:
            oc = c - 12 if self.w - c < 13 else c - 8
            orr = r - 7 if self.h - r < 8 else r - 8
        return max(0, oc), max(0, orr)

    def window(self, cell):
        oc, orr = self.origin(cell)
        return (range(max(0, oc - 2), min(self.w, oc + 20 + 2)), range(max(0, orr - 2), min(self.h, orr + 15 + 2)))


def cell_tile(art, level, kind, param, variant):
    """The sheet and 40 x 40 tile (column, row) the play view draws for a cell, or None."""
    t = level.theme
    table = {
        0: ("grass.bmp", GREEN, 0, t), 1: ("stone.bmp", GREEN, 0, t if param == 0 else 5),
        2: ("wall01.bmp", GREEN, param + variant, 0), 3: ("gold.bmp", BLACK, 0, 0), 5: ("grass.bmp", GREEN, 5, 0),
        7: ("bomb.bmp", BLACK, 0, 0), 8: ("mine.bmp", BLACK, 0, 0), 10: ("heart.bmp", BLACK, 0, 0),
        11: ("enemy2.bmp", BLACK, 0, 0), 12: ("stone.bmp", GREEN, 0, 5), 16: ("tnt.bmp", BLACK, 0, 0),
        18: ("enemy4.bmp", GREEN, 0, 2 * param),
    }
    if kind == 6:
        if param < 3:
            return "enemy1.bmp", GREEN, 0, 5 * param + 1
        return "enemy1_.bmp", GREEN, 0, 1 if param == 3 else 6
    if kind == 13:
        return "points%02d.bmp" % (param + 1), BLACK, 0, 0
    if kind == 15:
        return ("10kill.bmp", BLACK, 0, 0) if param == 7 else \
            ({1: "10mines.bmp", 3: "10shots.bmp", 4: "10grenade.bmp", 6: "10tnt.bmp"}[param], GREEN, 0, 0)
    return table.get(kind)


def draw_play_field(scr, level, hero_row=240, hero_col=0):
    """Blocks, cells and the hero of a freshly loaded level at cell size 40 (no scroll, nothing moved)."""
    art = scr.art
    oc, orr = level.origin(40)
    bx0, by0 = oc // 5, orr // 5
    t = level.theme
    back = art("backgr.jpg") if t < 3 else art("backgr_.jpg")
    row = 200 * (t if t < 3 else t - 3)
    eyes = art("eyes.bmp")
    for br, kinds in enumerate(level.blocks):
        for bc, kind in enumerate(kinds):
            x, y = (bc - bx0 - 1) * 200, (br - by0 - 1) * 200
            col = 0 if kind == 4 else kind
            rect = [200 * col, 0, 200 * col + 200, 200]
            if 0 < x + 200 - 800 < 200:
                rect[2] -= x + 200 - 800
            if 0 < y + 200 - 600 < 200:
                rect[3] -= y + 200 - 600
            ex, ey = x, y
            if -200 < x < 0:
                rect[0] -= x
                x = 0
            if -200 < y < 0:
                rect[1] -= y
                y = 0
            scr.blit(back, x, y, (rect[0], rect[1] + row, rect[2], rect[3] + row))
            if kind == 4:
                l, tp, r, b = rect
                scr.blit(eyes, x, y, (l % 200, tp % 200, r % 200 or 200, b % 200 or 200), GREEN)
                for dx in (60, 113):
                    scr.blit_clipped(eyes, ex + dx, ey + 86, (0, 200, 19, 219), GREEN)
                for dx in (44, 97):
                    scr.blit_clipped(eyes, ex + dx, ey + 70, (200, 153, 251, 204), GREEN)
    cols, rows = level.window(40)
    for c in cols:
        for r in rows:
            kind, param, variant = level.cells[(c, r)]
            tile = cell_tile(art, level, kind, param, variant)
            if tile is None:
                continue
            name, key, tc, tr = tile
            x, y = (c - oc) * 40, (r - orr) * 40
            scr.blit_clipped(art(name), x, y, (40 * tc, 40 * tr, 40 * tc + 40, 40 * tr + 40), key)
    hc, hr = level.start
    scr.blit(art("h1.bmp"), (hc - oc) * 40, (hr - orr) * 40, (hero_col, hero_row, hero_col + 40, hero_row + 40),
             BLACK)
    return (hc - oc) * 40, (hr - orr) * 40


SLOT_Y = [21, 81, 140, 198, 257]


def draw_hud(scr, level, difficulty, weapon=0, counts=(5, 6, 5, 3, 3), score=1250, lives=9, armour=3,
             collected=(3, 1)):
    art = scr.art
    if difficulty != 0:
        scr.blit(art("pan1.bmp"), 0, 0, (0, 0, 104, 342), CYAN)
        for y, n in zip((24, 84, 144, 202, 261), counts):
            scr.number(min(n, 99), 26, y, 0)
        cw = art("curr_weap.bmp")
        scr.blit(cw, 104, 0, (0, 40, 73, 198), BLUE)
        scr.number(min(counts[weapon], 99), 26, (24, 84, 144, 202, 261)[weapon], 1)
        scr.blit(cw, 50, SLOT_Y[weapon], (40 * weapon, 0, 40 * weapon + 40, 40))
        scr.blit(cw, 83, SLOT_Y[weapon] + 6, (200, 0, 238, 31), BLUE)
    pan2 = art("pan2.bmp")
    scr.blit(pan2, 3, 543, (0, 0, 245, 57), CYAN)
    scr.number(score, 130, 553, 2)
    scr.number(lives, 224, 553, 2)
    if difficulty != 0:
        scr.blit(pan2, 635, 543, (0, armour * 57 + 57, 152, armour * 57 + 114), CYAN)
    scr.blit(art("pan3.bmp"), 563, 0, (0, 0, 237, 188), CYAN)
    if level.goals.get("gold") is not None:
        scr.number(max(0, level.goals["gold"] - collected[0]), 709, 42, 2)
        scr.number(level.gold - collected[0], 779, 42, 2)
    if level.goals.get("enemies") is not None:
        scr.number(max(0, level.goals["enemies"] - collected[1]), 709, 115, 2)
        scr.number(level.enemies - collected[1], 779, 115, 2)


def draw_panel(scr, kind, level, h=11, X=290, Y=250, blink=True):
    """A message panel at rest at the end of its hold (hold count 11)."""
    msg = scr.art("message.bmp")
    scr.blit_clipped(msg, X + 25, Y - 2 - 5 * h, (499, 316, 644, 373), GREEN)
    scr.number(level.index + 1, X + 144, Y + 8 - 5 * h, 2)
    f = h if h <= 6 else max(0, 12 - h)
    scr.blit_clipped(msg, X - 37, Y + 15, (52 * f, 314, 52 * f + 52, 393), GREEN)
    top = 416 - 10 * h if kind == "leave" else 416
    scr.blit_clipped(msg, X + 169, Y + 96, (370, top, 471, 463), GREEN)
    if blink:
        scr.blit_clipped(msg, X + 239, Y + 114 + (10 * h if kind == "leave" else 0), (471, 316, 499, 344), GREEN)
    scr.blit_clipped(msg, X, Y, (330, 145, 518, 312), GREEN)
    strips = {"start": 0, "died": 180, "done": 270}
    if kind in strips:
        sx = strips[kind]
        scr.blit_clipped(msg, X + 188, Y, (sx, 393, sx + 90, 560), GREEN)
    titles = {"leave": (0, 0), "start": (165, 0), "died": (330, 0), "done": (0, 145)}
    tx, ty = titles[kind]
    scr.blit_clipped(msg, X + 21, Y + 10, (tx, ty, tx + 165, ty + 145))
    if kind == "start":
        if level.goals.get("gold") is not None:
            scr.number(level.goals["gold"], X + 152, Y + 64, 2)
        if level.goals.get("enemies") is not None:
            scr.number(level.goals["enemies"], X + 152, Y + 110, 2)
    if kind == "leave":
        # The leave panel's sign and answers are controls, drawn after the play frame, the sign on top.
        scr.button("no", X + 188, Y + 10 * h + 87)
        scr.button("yes", X + 188, Y + 10 * h + 53)
        scr.blit(scr.art("exit_pan.bmp"), X + 188, Y, key=GREEN)


def draw_controls_panel(scr, hard, h=11, Y=250):
    msg, ctl = scr.art("message.bmp"), scr.art("controls.bmp")
    scr.blit_clipped(msg, 310, Y - 102 - 5 * h, (471, 373, 632, 430), GREEN)
    scr.blit_clipped(ctl, 153, Y - 100, (0, 0, 493, 301), GREEN)
    if hard:
        scr.blit_clipped(ctl, 153, Y - 30, (0, 301, 493, 424), GREEN)


# ---- the level choice --------------------------------------------------------------------------------------

def draw_preview(scr, level, px=220, py=158):
    art = scr.art
    oc, orr = level.origin(20)
    small, bsmall = art("smallback20.bmp"), art("backgrsmall.bmp")
    t = level.theme
    for br in range(len(level.blocks)):
        for bc in range(len(level.blocks[0])):
            scr.blit_clipped(bsmall, bc * 100 - 100 + px, br * 100 - 100 + py, (100 * t, 0, 100 * t + 100, 100))
    cols, rows = level.window(20)
    for c in cols:
        for r in rows:
            kind, param, _ = level.cells[(c, r)]
            col = 1 if kind == 12 else kind
            row = param if kind in (2, 6, 13, 15, 18) else t if kind in (0, 1) else 0
            scr.blit(small, (c - oc) * 20 + px, (r - orr) * 20 + py, (20 * col, 20 * row, 20 * col + 20, 20 * row + 20),
                     GREEN)
    hc, hr = level.start
    scr.blit(art("h1.bmp"), (hc - oc) * 20 + px, (hr - orr) * 20 + py, (320, 240, 340, 260), BLACK)
    return (hc - oc) * 20 + px, (hr - orr) * 20 + py


def draw_level_choice(scr, level, difficulty, locked=False, sign_frame=4):
    art = scr.art
    hx, hy = draw_preview(scr, level)
    scr.blit(art("gribsign.bmp"), hx - 31 + 10, hy - 31 + 10, (63 * sign_frame, 0, 63 * sign_frame + 63, 63), BLACK)
    if locked:
        scr.blit(art("closed.bmp"), 220 + 251, 158 + 150, key=GREEN)
    scr.blit(art("chback.bmp"), 0, 0, key=GREEN)
    digits = art("digits.bmp")
    c = 2 + difficulty
    scr.blit(digits, 687, 119, (65 * c, 189, 65 * c + 65, 252), BLACK)
    L = level.index
    scr.blit(digits, 47, 119, (65 * (L % 10), 63 * (L // 10), 65 * (L % 10) + 65, 63 * (L // 10) + 63), BLACK)


def draw_level_choice_controls(scr, hover=None):
    # The list draws from last to first, so the first controls lie on top.
    scr.button("nglc", 661, 440, hover == "start")
    scr.button("mainmenu", 20, 467, hover == "mainmenu")
    scr.frame_button("btn_down.bmp", 337, 478)
    scr.frame_button("btn_up.bmp", 337, 28)
    scr.frame_button("btn_right.bmp", 640, 225, 2 if hover == "right" else 0)
    scr.frame_button("btn_left.bmp", 90, 225)


def draw_magnifier(scr, level, mx, my):
    """The 5 x 5 cells around the mouse at cell size 40 under the lens."""
    art = scr.art
    oc, orr = level.origin(20)
    column, row = (mx - 180) // 20 + oc - 2, (my - 118) // 20 + orr - 2
    t = level.theme
    back = art("backgr.jpg") if t < 3 else art("backgr_.jpg")
    brow = 200 * (t if t < 3 else t - 3)
    sx, sy = (mx - 180) % 200, (my - 118) % 200
    bx, by = -(-oc // 5), -(-orr // 5)
    for br in range(level.h // 5):
        for bc in range(level.w // 5):
            x, y = (bc - bx) * 200 + 270 - sx, (br - by) * 200 + 70 - sy
            l, tp, r, b = 0, 0, 200, 200
            if mx + 79 - x < 200:
                r -= 200 - (mx + 79 - x)
            if 800 - x < r:
                r = 800 - x
            if my + 79 - y < 200:
                b -= 200 - (my + 79 - y)
            if x < mx - 81:
                l, x = l + (mx - 81 - x), mx - 81
            if y < my - 81:
                tp, y = tp + (my - 81 - y), my - 81
            scr.blit(back, x, y, (l, tp + brow, r, b + brow))
    fx, fy = 2 * ((mx - 180) % 20), 2 * ((my - 118) % 20)
    for c in range(column - 2, column + 3):
        for r in range(row - 2, row + 3):
            if (c, r) not in level.cells:
                continue
            wc, wr = c - column + 2, r - row + 2
            x = wc * 40 - 80 + mx - (fx if wc else 0)
            y = wr * 40 - 80 + my - (fy if wr else 0)
            part = (fx if wc == 0 else 0, fy if wr == 0 else 0, fx if wc == 4 else 40, fy if wr == 4 else 40)
            if (c, r) == level.start:
                tile = ("h1.bmp", BLACK, 0, 6)
            else:
                kind, param, variant = level.cells[(c, r)]
                if kind == 6:
                    param = min(param, 3)
                tile = cell_tile(art, level, kind, param, variant)
                if tile and kind == 6:
                    tile = (tile[0], GREEN, 0, 5 * param if param < 3 else 0)
            if tile is None:
                continue
            name, key, tc, tr = tile
            l, tp, rr, b = part
            scr.blit(art(name), x + (l if wc == 0 else 0), y + (tp if wr == 0 else 0),
                     (40 * tc + l, 40 * tr + tp, 40 * tc + rr, 40 * tr + b), key)
    scr.blit(art("magnifier.bmp"), mx - 114, my - 114,
             (0, 0, min(305, 800 - (mx - 114)), min(238, 600 - (my - 114))), BLACK)


def draw_chooser(scr, x=275, y=135, h=10, hover=None):
    art = scr.art
    d = art("difficulty.bmp")
    for i, dy in enumerate((15, 127, 246)):
        scr.blit_clipped(d, x - 10 - 9 * h, y + dy, (125 * i, 359, 125 * i + 125, 450), CYAN)
    scr.blit_clipped(d, x + 44, y - 7 - 5 * h, (0, 450, 239, 507), CYAN)
    scr.blit_clipped(d, x, y, (0, 0, 358, 358), CYAN)
    for i, (stem, dy) in enumerate((("lc0", 8), ("lc1", 121), ("lc2", 230))):
        scr.button(stem, x + 29, y + dy, hover == i)


# ---- every screen ------------------------------------------------------------------------------------------

DEFAULT_HALL = [("McGrib", 20000), ("de Grib", 15734), ("O'Grib", 10550), ("Gribski", 8294), ("Gribberg", 6726),
                ("Chi Ngi Grib", 5302), ("Gribsha", 4220), ("Gribano", 3046), ("Van Grib", 1970),
                ("Grib in da House", 10)]


def compose(content, levels_dir, out):
    art = Art(content)
    made = []

    def save(scr, name):
        scr.save(out, name)
        made.append(name)

    def level(pack, n):
        return Level(os.path.join(levels_dir, pack, "%d.map" % n), n - 1)

    # Logo.
    s = Screen(art)
    s.blit(art("logo.jpg"), 0, 0, key=BLACK)
    save(s, "screen_logo.png")

    # Main menu, the mouse over "Options".
    s = Screen(art)
    s.blit(art("mainmenu01.jpg"), 0, 0, key=BLACK)
    for stem, x in (("newgame", 35), ("options", 212), ("halloffame", 350), ("mainhelp", 525), ("exit", 657)):
        s.button(stem, x, 425, stem == "options")
    s.cursor(262, 450, 3)
    save(s, "screen_main_menu.png")

    # Options: effects on, music off, speed 15, volumes 70; the mouse over "SoundMinus".
    s = Screen(art)
    s.blit(art("optback.jpg"), 0, 0)
    s.button("mainmenu", 51, 386)
    for y, caption in ((364, "mvolup"), (224, "svolup"), (83, "gsup")):
        s.button(caption, 448 if caption != "gsup" else 464, y)
        s.button("gsplus", 651, y + 69)
        s.button("gsminus", 582, y + 69, caption == "svolup")
    s.button("musictxt", 386, 321)
    s.frame_button("soundon.bmp", 386, 321, 0)
    s.button("soundtxt", 386, 180)
    s.frame_button("soundon.bmp", 386, 180, 1)
    bars = art("arrows0_.bmp")
    for n, y in ((15 - 10, 83), ((70 - 27) // 8, 224), (70 // 11, 364)):
        s.blit(bars, 611, y, (0, 69 * n, 82, 69 * n + 69), BLACK)
    s.cursor(600, 315, 5)
    save(s, "screen_options.png")

    # Level choice: a normal level, then a locked one with the magnifier, then the first visit's chooser.
    lv = level("normal", 1)
    s = Screen(art)
    draw_level_choice(s, lv, 1)
    draw_level_choice_controls(s, hover="right")
    s.cursor(668, 250, 2)
    save(s, "screen_level_choice.png")
    lv2 = level("easy", 2)
    s = Screen(art)
    draw_level_choice(s, lv2, 2, locked=True, sign_frame=7)
    draw_level_choice_controls(s)
    draw_magnifier(s, lv2, 300, 230)
    save(s, "screen_level_choice_magnifier.png")
    frozen = Screen(art)
    draw_level_choice(frozen, lv, 1)
    draw_level_choice_controls(frozen)
    s = Screen(art)
    s.px[:] = frozen.px
    s.dim()
    draw_chooser(s, hover=1)
    s.cursor(470, 300, 0)
    save(s, "screen_level_choice_chooser.png")

    # Help, at the top and where the first two pages join.
    for name, pos in (("screen_help.png", 1), ("screen_help_scrolled.png", 38)):
        s = Screen(art)
        s.blit(art("helpbgr.jpg"), 0, 0, key=BLACK)
        p = (pos - 1) * 10
        page, off = p // 375, p % 375
        s.blit(art("helpp%d.jpg" % (page + 1)), 420, 100, (0, off, 256, 375), BLACK)
        if page < 7 and off:
            s.blit(art("helpp%d.jpg" % (page + 2)), 420, 100 + 375 - off, (0, 0, 256, off), BLACK)
        s.button("mainmenu", 51, 386)
        s.blit(art("sb_scroll_.bmp"), 700, 100, key=GREEN)
        thumb = 20 + int((pos - 1) * ((355 - 40) / 249.0))
        s.blit(art("sb_point_.bmp"), 700, 80 + thumb, key=GREEN)
        s.frame_button("sb_up_.bmp", 700, 80, 2 if pos == 1 else 0)
        s.frame_button("sb_down_.bmp", 700, 455, 0)
        s.cursor(712, 462, 1, pressed=pos != 1)
        save(s, name)

    # Hall of fame: the default entries, the newest (entry 0) in its own colour.
    s = Screen(art)
    s.blit(art("hallfame.jpg"), 0, 0)
    for i, (who, score) in enumerate(DEFAULT_HALL):
        colour = gdi(0x1414E6 if i == 0 else 0x3CAFD2)
        s.text(0, 24, 425, 115 + 36 * i, who, colour)
        s.text(0, 24, 635, 115 + 36 * i, str(score), colour)
    s.button("mainmenu", 51, 386, True)
    s.cursor(120, 410, 4)
    save(s, "screen_hall_of_fame.png")

    # Game over after a loss and after the win, each with a name being typed.
    for name, pic, band, stem, pos, colour in (
            ("screen_game_over_lost.png", "gobgr.jpg", 0, "gomm", (30, 450), 0x1918DC),
            ("screen_game_over_won.png", "gogood.jpg", 79, "gogmm", (12, 444), 0xE17B2F)):
        s = Screen(art)
        s.blit(art(pic), 0, 0)
        s.blit(art("gohf1.bmp"), 192, 382, (0, band, 416, band + 79), GREEN)
        s.text(1, 37, 406, 413, "Gribby|", gdi(colour))
        s.button(stem, pos[0], pos[1])
        s.cursor(pos[0] + 200, pos[1] + 70, 6)
        save(s, name)

    # Exit.
    s = Screen(art)
    s.blit(art("exitbgr.jpg"), 0, 0)
    s.button("exitno", 582, 224)
    s.button("exityes", 171, 224, True)
    s.cursor(250, 270, 1)
    save(s, "screen_exit.png")

    # Play: running with the pointer over the hero, then each panel at rest over the dimmed view.
    lv = level("normal", 1)
    s = Screen(art)
    hx, hy = draw_play_field(s, lv)
    draw_hud(s, lv, 1, weapon=1)
    s.blit(art("pointer2.bmp"), hx - 80, hy - 95, (300, 0, 400, 100), GREEN)
    save(s, "screen_play.png")
    for name, kind, lvl, diff in (("screen_play_start.png", "start", level("normal", 2), 1),
                                  ("screen_play_leave.png", "leave", level("easy", 3), 2),
                                  ("screen_play_died.png", "died", level("hard", 1), 0),
                                  ("screen_play_done.png", "done", level("normal", 3), 1)):
        s = Screen(art)
        draw_play_field(s, lvl)
        if kind in ("leave", "died"):
            draw_hud(s, lvl, diff)
        s.dim()
        draw_panel(s, kind, lvl)
        if kind == "leave":
            s.cursor(520, 425, 0)
        save(s, name)
    for name, diff in (("screen_play_controls.png", 1), ("screen_play_controls_hard.png", 0)):
        s = Screen(art)
        draw_play_field(s, level("hard" if diff == 0 else "normal", 1))
        s.dim()
        draw_controls_panel(s, diff == 0)
        save(s, name)
    # The two themes no shipped level of the first release reaches yet, on the first map.
    for theme in (3, 4):
        lv = level("normal", 1)
        lv.index, lv.theme = theme, theme
        lv.__init__(os.path.join(levels_dir, "normal", "1.map"), theme)
        s = Screen(art)
        draw_play_field(s, lv)
        draw_hud(s, lv, 2, weapon=4, armour=5)
        save(s, "screen_play_theme%d.png" % theme)
    return made
