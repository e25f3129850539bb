"""The list of every picture the generator makes: name, pack, size, colour key and the function that draws it.

Picture modules register their functions with @picture; the driver and the contact sheets read PICTURES."""

import json
import os
import zlib

import numpy as np

PICTURES = {}


class Entry:
    def __init__(self, name, packs, size, key, fn):
        self.name, self.packs, self.size, self.key, self.fn = name, packs, size, key, fn


def picture(name, size, key, packs=("standart",)):
    def wrap(fn):
        if name in PICTURES:
            raise ValueError("picture registered twice: " + name)
        PICTURES[name] = Entry(name, tuple(packs), size, key, fn)
        return fn

    return wrap


def rng(name):
    """A random generator seeded by the picture's name, so each picture is the same whatever runs beside it."""
    return np.random.default_rng(zlib.crc32(name.encode()))


class Context:
    """What every drawing function may read: the settings and the freshly renamed font files."""

    def __init__(self, settings_dir, font_dir):
        self.settings_dir = settings_dir
        self.font_dir = font_dir
        with open(os.path.join(settings_dir, "palette.json")) as f:
            self.palette = {k: tuple(v) for k, v in json.load(f).items() if not k.startswith("_")}
        with open(os.path.join(settings_dir, "texts.json")) as f:
            self.texts = json.load(f)

    def font_path(self, index):
        return os.path.join(self.font_dir, ("Grf01z_c.ttf", "Grf02z_c.ttf")[index])

    def pal(self, name):
        return self.palette[name]
