#!/usr/bin/env python3
"""Checks the art and sound set the game loads:

- data/art/sprites.json parses, and each entry has a file that exists, a positive [w, h] size in
  world units, an optional pivot of two numbers and an optional nine-slice border of four that
  fits inside the picture;
- every SVG in data/art/ parses as XML, has a width, height and viewBox, uses only what the game's
  rasteriser draws (no filters, masks, clip paths, text, images, <use> or style sheets), every
  url(#id) it uses is defined in it, and gradients without userSpaceOnUse use percentages
  (plain fractions there are drawn as one flat colour);
- its aspect matches its sprite size, so it is not drawn stretched;
- data/sounds/sounds.json names files that exist and are Ogg Vorbis.

Prints one line per problem and exits 1 when there is any; SVGs that no sprite uses are listed
as notes. Usage: python3 tools/check_art.py [DATA_DIR]   (default: data/ of this tree)
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SVG_NS = "{http://www.w3.org/2000/svg}"
UNSUPPORTED = {"filter", "mask", "clipPath", "text", "image", "use", "style", "pattern", "foreignObject", "symbol"}
GRADIENT_COORDS = ("x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy")


def number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_svg(path, problems):
    """Returns (width, height) of the SVG or None; adds problems found."""
    name = os.path.relpath(path, ROOT)
    try:
        tree = ET.parse(path)
    except ET.ParseError as e:
        problems.append("%s: not valid XML: %s" % (name, e))
        return None
    root = tree.getroot()
    if root.tag != SVG_NS + "svg":
        problems.append("%s: the root element is not <svg> in the SVG namespace" % name)
        return None
    size = []
    for attr in ("width", "height"):
        m = re.fullmatch(r"([0-9.]+)(px)?", root.get(attr, ""))
        if not m or float(m.group(1)) <= 0:
            problems.append("%s: needs a %s in pixels" % (name, attr))
        else:
            size.append(float(m.group(1)))
    if not root.get("viewBox"):
        problems.append("%s: needs a viewBox" % name)
    ids = {el.get("id") for el in root.iter() if el.get("id")}
    for el in root.iter():
        tag = el.tag.replace(SVG_NS, "")
        if tag in UNSUPPORTED:
            problems.append("%s: <%s> is not drawn by the game's rasteriser" % (name, tag))
        for k, v in el.attrib.items():
            for ref in re.findall(r"url\(#([^)]+)\)", v):
                if ref not in ids:
                    problems.append("%s: %s=\"%s\" names no element" % (name, k, v))
            if k in ("filter", "mask", "clip-path"):
                problems.append("%s: attribute %s is not drawn by the game's rasteriser" % (name, k))
        if tag in ("linearGradient", "radialGradient") and el.get("gradientUnits") != "userSpaceOnUse":
            for k in GRADIENT_COORDS:
                v = el.get(k)
                if v is not None and not v.endswith("%"):
                    problems.append("%s: gradient %s has %s=\"%s\"; use a percentage or userSpaceOnUse" %
                                    (name, el.get("id"), k, v))
    return tuple(size) if len(size) == 2 else None


def check(data):
    problems, notes = [], []
    art = os.path.join(data, "art")
    sheet_path = os.path.join(art, "sprites.json")
    try:
        with open(sheet_path) as inp:
            sprites = json.load(inp)["sprites"]
    except (OSError, ValueError, KeyError) as e:
        return ["%s: cannot read the sprite table: %s" % (sheet_path, e)], notes
    svg_sizes = {}
    for file in sorted(os.listdir(art)):
        if file.endswith(".svg"):
            svg_sizes[file] = check_svg(os.path.join(art, file), problems)
    used = set()
    for name, s in sprites.items():
        where = "sprites.json: %s" % name
        file = s.get("file")
        if not isinstance(file, str) or not os.path.exists(os.path.join(art, file)):
            problems.append("%s: file %r does not exist" % (where, file))
            continue
        used.add(file)
        size = s.get("size")
        if not (isinstance(size, list) and len(size) == 2 and all(number(v) and v > 0 for v in size)):
            problems.append("%s: size must be [w, h] in world units, got %r" % (where, size))
            continue
        pivot = s.get("pivot", [0.5, 0.5])
        if not (isinstance(pivot, list) and len(pivot) == 2 and all(number(v) for v in pivot)):
            problems.append("%s: pivot must be [x, y], got %r" % (where, pivot))
        px = svg_sizes.get(file)
        if px and abs(px[0] / px[1] - size[0] / size[1]) > 0.02 * size[0] / size[1]:
            problems.append("%s: %s is %gx%g px but the sprite is %gx%g units (stretched)" %
                            (where, file, px[0], px[1], size[0], size[1]))
        border = s.get("border")
        if border is not None:
            if not (isinstance(border, list) and len(border) == 4 and all(number(v) and v >= 0 for v in border)):
                problems.append("%s: border must be [left, bottom, right, top] pixels, got %r" % (where, border))
            elif px and (border[0] + border[2] >= px[0] or border[1] + border[3] >= px[1]):
                problems.append("%s: border %r does not fit in %gx%g px" % (where, border, px[0], px[1]))
    for file in sorted(set(svg_sizes) - used):
        notes.append("note: %s is used by no sprite" % file)
    sounds = os.path.join(data, "sounds", "sounds.json")
    if os.path.exists(sounds):
        try:
            with open(sounds) as inp:
                clips = json.load(inp)["clips"]
        except (OSError, ValueError, KeyError) as e:
            problems.append("%s: cannot read the clip table: %s" % (sounds, e))
            clips = {}
        for name, c in clips.items():
            path = os.path.join(data, "sounds", c.get("file", name + ".ogg"))
            if not os.path.exists(path):
                problems.append("sounds.json: %s: %s does not exist" % (name, os.path.basename(path)))
                continue
            with open(path, "rb") as inp:
                head = inp.read(64)
            if not head.startswith(b"OggS") or b"\x01vorbis" not in head:
                problems.append("sounds.json: %s: %s is not Ogg Vorbis" % (name, os.path.basename(path)))
    return problems, notes


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    problems, notes = check(data)
    for line in notes + problems:
        print(line)
    print("check_art: %d problem(s)" % len(problems))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
