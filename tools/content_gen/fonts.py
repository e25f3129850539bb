"""The game's two fonts: free faces from Debian's font packages, renamed to the family names the game asks for.

Only the naming records change; copyright and licence records stay, and the licence texts are copied beside
the font files. The head table keeps its own dates, so a rebuild gives the same bytes."""

import os
import shutil

from fontTools.ttLib import TTFont

PLATFORMS = [(3, 1, 0x409), (1, 0, 0)]


def rename(src, dst, family):
    font = TTFont(src, recalcTimestamp=False)
    name = font["name"]
    plain = family.replace(" ", "")
    values = {1: family, 2: "Regular", 3: plain, 4: family, 6: plain}
    name.names = [r for r in name.names if r.nameID not in (1, 2, 3, 4, 6, 16, 17, 21, 22)]
    for platform, encoding, language in PLATFORMS:
        for name_id, text in values.items():
            name.setName(text, name_id, platform, encoding, language)
    # The regular style bits keep the face findable as "Regular" under its new family.
    font["OS/2"].fsSelection = (font["OS/2"].fsSelection & ~0x61) | 0x40
    font["head"].macStyle = 0
    font.save(dst)


FONT_ROOT = "/usr/share/fonts"
DOC_ROOT = "/usr/share/doc"


def find_font(file_name):
    for folder, _, files in sorted(os.walk(FONT_ROOT)):
        if file_name in files:
            return os.path.join(folder, file_name)
    raise FileNotFoundError("font %s not installed (see scripts/setup)" % file_name)


def build(settings, out_dir):
    os.makedirs(out_dir, exist_ok=True)
    written = []
    for entry in settings["fonts"]:
        dst = os.path.join(out_dir, entry["file"])
        rename(find_font(entry["source"]), dst, entry["family"])
        written.append(dst)
        lic = os.path.join(out_dir, entry["licence_name"])
        shutil.copyfile(os.path.join(DOC_ROOT, entry["package"], "copyright"), lic)
        written.append(lic)
    return written
