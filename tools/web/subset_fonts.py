#!/usr/bin/python3
"""Subsets the game's Noto fonts to the characters its content uses, for the web page.

The desktop game finds its faces through fontconfig at run time; a page has no fontconfig
and must not ship tens of megabytes of fonts. This picks the same faces, in the same chain
order (fontconfig at build time), keeps in each face only the characters of the content
(every text file under the content folder in both cases, plus printable ASCII and Latin-1
for what a player types) that no earlier face already draws (the CJK faces keep all of theirs: their regional
glyph shapes are chosen by the text's language), and writes OUT/chain.tsv for the page's
font chain: family, file, bold file or "-", region.

Usage: subset_fonts.py CONTENT_DIR OUT_DIR
"""
import os
import subprocess
import sys
import unicodedata

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

WANTED = [  # family, region: the desktop chain's order
    ("Noto Sans", ""),
    ("Noto Sans Hebrew", ""),
    ("Noto Sans Arabic", ""),
    ("Noto Sans CJK SC", "zh"),
    ("Noto Sans CJK JP", "ja"),
    ("Noto Sans CJK KR", "ko"),
    ("Noto Sans Armenian", ""),
    ("Noto Sans Georgian", ""),
    ("Noto Sans Thai", ""),
    ("Noto Sans Symbols", ""),
    ("Noto Sans Symbols2", ""),
]


def content_chars(root):
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x180))
    for folder, _, files in os.walk(root):
        for name in files:
            if not name.endswith((".tsv", ".json", ".txt")):
                continue
            with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                text = f.read()
            # The game shows names in capitals too (with each language's rules: Greek capitals
            # lose their accents), so the cases and the bare letters come along.
            for c in set(text):
                for form in (c, c.upper(), c.lower()):
                    chars.update(ord(x) for x in form)
                    chars.update(ord(x) for x in unicodedata.normalize("NFD", form))
    return {c for c in chars if c >= 0x20}


def match(family, weight):
    """(file, index) of the family at the weight, or None when fontconfig has no such family."""
    out = subprocess.run(
        ["fc-match", "-f", "%{family}\t%{file}\t%{index}\t%{weight}",
         f"{family}:weight={weight}"],
        capture_output=True, text=True, check=True).stdout.split("\t")
    if len(out) < 4 or family not in out[0].split(","):
        return None
    return out[1], int(out[2]), int(float(out[3]))


def load(path, index):
    if path.endswith(".ttc"):
        return TTCollection(path).fonts[index]
    return TTFont(path)


def cmap_of(font):
    return set(font.getBestCmap() or {})


def write_subset(path, index, chars, out):
    font = load(path, index)
    options = subset.Options()
    options.layout_features = ["*"]  # Arabic joining, marks, ligatures
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False  # the renderer draws at many sizes, unhinted looks the same
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    font.save(out)


def main():
    content, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    wanted = content_chars(content)
    covered = set()
    lines = []
    for number, (family, region) in enumerate(WANTED):
        regular = match(family, 80)  # fontconfig's "regular"
        if not regular:
            continue
        font = load(regular[0], regular[1])
        have = cmap_of(font) & wanted
        keep = have if region else have - covered
        if not keep:
            continue
        covered |= have
        name = f"{number:02d}.ttf"
        write_subset(regular[0], regular[1], keep, os.path.join(out_dir, name))
        bold_name = "-"
        bold = match(family, 200)
        if bold and bold[2] >= 180 and (bold[0], bold[1]) != regular[:2]:
            bold_name = f"{number:02d}b.ttf"
            write_subset(bold[0], bold[1], keep, os.path.join(out_dir, bold_name))
        lines.append(f"{family}\t{name}\t{bold_name}\t{region}")
    with open(os.path.join(out_dir, "chain.tsv"), "w", encoding="utf-8") as f:
        f.write("# family\tfile\tbold file\tregion (written by subset_fonts.py)\n")
        f.write("\n".join(lines) + "\n")
    missing = wanted - covered
    if missing:
        print(f"subset_fonts: {len(missing)} characters of the content have no face: "
              + "".join(chr(c) for c in sorted(missing)[:40]), file=sys.stderr)


if __name__ == "__main__":
    main()
