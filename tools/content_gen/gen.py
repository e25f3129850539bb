#!/usr/bin/python3
"""Content generator: draws every picture, synthesises every sound and music track, renames the fonts and
writes the catalogue records, into one folder per pack, from the code here and the settings in content/.

Usage: gen.py --settings <content/settings> --out <folder> [--jobs N] [--only NAME ...]
Run by the system's python3 (Debian's Pillow, NumPy and fontTools)."""

import argparse
import json
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import formats  # noqa: E402
import fonts  # noqa: E402
import registry  # noqa: E402
import pictures  # noqa: E402,F401  (registers every picture)
import sounds  # noqa: E402
import music  # noqa: E402

JPEG_GREEN_KEY = {"backgr.jpg", "gobgr.jpg", "gogood.jpg"}

_ctx = None


def _init(settings_dir, font_dir):
    global _ctx
    _ctx = registry.Context(settings_dir, font_dir)


def write_atomic(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def render_picture(name):
    entry = registry.PICTURES[name]
    result = entry.fn(_ctx)
    if isinstance(result, registry.np.ndarray):
        px = result
    else:
        px = result.final()
    h, w = px.shape[:2]
    if (w, h) != tuple(entry.size):
        raise RuntimeError("%s drawn %dx%d, must be %dx%d" % (name, w, h, entry.size[0], entry.size[1]))
    if name.endswith(".jpg"):
        data = formats.jpeg_bytes(formats.jpeg_safe(px))
        key = formats.KEYS["green" if name in JPEG_GREEN_KEY else "black"]
        dec = formats.jpeg_decode(data)
        if registry.np.all(dec == registry.np.array(key, registry.np.uint8), axis=2).any():
            raise RuntimeError(name + " decodes to its key colour")
    else:
        data = formats.bmp_bytes(px)
    return name, data


def run_sound(args):
    name, spec = args
    return name, sounds.render(name, spec)


def run_music(args):
    name, spec, tmp_dir = args
    return name, music.render(name, spec, tmp_dir)


def _dispatch(task):
    kind, arg = task
    if kind == "picture":
        return ("picture",) + render_picture(arg)
    if kind == "sound":
        return ("sound",) + run_sound(arg)
    return ("music",) + run_music(arg)


def level_count(folder):
    """Maps are named 1.map, 2.map, ..; the count is the run without a gap from 1."""
    n = 0
    while os.path.exists(os.path.join(folder, "%d.map" % (n + 1))):
        n += 1
    return n


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--settings", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--jobs", type=int, default=0)
    ap.add_argument("--only", nargs="*", default=None)
    ap.add_argument("--levels", required=True, help="the folder of the level maps, one sub-folder a level pack")
    ap.add_argument("--stamp", default=None)
    a = ap.parse_args()
    started = time.time()

    with open(os.path.join(a.settings, "content.json")) as f:
        settings = json.load(f)
    with open(os.path.join(a.settings, "sounds.json")) as f:
        sound_specs = json.load(f)
    with open(os.path.join(a.settings, "music.json")) as f:
        music_specs = json.load(f)

    font_dir = os.path.join(a.out, "fonts")
    fonts.build(settings, font_dir)

    packs = set()
    for e in registry.PICTURES.values():
        packs.update(e.packs)
    packs.update(["standart"])
    for p in packs:
        folder = os.path.join(a.out, p)
        os.makedirs(folder, exist_ok=True)
        # The generator alone fills these folders, which are packed whole: nothing stale may stay in them.
        if a.only is None and p in ("standart", "graph0"):
            for f in os.listdir(folder):
                os.remove(os.path.join(folder, f))

    tasks = []
    only = set(a.only) if a.only else None
    # The slow pieces first, so the pool stays busy to the end.
    for name, spec in music_specs["tracks"].items():
        if only is None or name in only:
            tasks.append(("music", (name, dict(music_specs["common"], **spec), os.path.join(a.out, "tmp"))))
    for name in sorted(registry.PICTURES):
        if only is None or name in only:
            tasks.append(("picture", name))
    for name, spec in sound_specs.items():
        if not name.startswith("_") and (only is None or name in only):
            tasks.append(("sound", (name, spec)))
    os.makedirs(os.path.join(a.out, "tmp"), exist_ok=True)

    jobs = a.jobs or min(16, os.cpu_count() or 1)
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs, initializer=_init, initargs=(a.settings, font_dir)) as pool:
        for kind, name, data in pool.imap_unordered(_dispatch, tasks):
            targets = registry.PICTURES[name].packs if kind == "picture" else ("standart",)
            for p in targets:
                write_atomic(os.path.join(a.out, p, name.split("@")[0]), data)

    for rec in settings["catalogue"]:
        count = level_count(os.path.join(a.levels, rec["levels"])) if "levels" in rec else 0
        data = formats.pak_dsc_bytes(rec["kind"], rec["description"], rec["graphics_set"], rec["number"], count)
        write_atomic(os.path.join(a.out, rec["pack"], "pak.dsc"), data)

    if a.stamp:
        write_atomic(a.stamp, b"")
    print("content generator: %d items in %.1f s" % (len(tasks), time.time() - started))


if __name__ == "__main__":
    main()
