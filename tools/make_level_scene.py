#!/usr/bin/env python3
"""Builds data/scenes/Level.json, the level scene, from the level files.

Every file data/levels/NNN.json describes one level (docs/levels.md) and
data/levels/bonus.json the bonus stage. This script lays out the scene around
them (camera, HUD, failed panel, cutter, star counter, effect holder, the
controller) and builds each level's ropes link by link, the way the rope builder
does at run time, so that the level data holds finished ropes.

    tools/make_level_scene.py            # writes data/scenes/Level.json
    tools/make_level_scene.py --check    # fails when Level.json is out of date
"""
import argparse
import glob
import json
import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

# Templates the level objects are made of (data/templates/NAME.json).
CHAIN_TEMPLATE = "ChainLink"
ANCHOR_TEMPLATE = "RopeAnchor"
CANDY_TEMPLATE = "Candy"
SUSPENSION_TEMPLATE = "CircleSuspension"
CREATURE_TEMPLATE = "Creature"
STAR_TEMPLATE = "Star"
RUBY_TEMPLATE = "Ruby"

LEVELS_PER_PAGE = 20
MAX_LINKS = 25


class LevelError(Exception):
    """A level file that cannot be turned into level data: names the file and JSON path."""


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def load_json(path):
    try:
        with open(path) as f:
            return json.load(f)
    except json.JSONDecodeError as e:
        raise LevelError(f"{os.path.relpath(path, ROOT)}: at /: malformed JSON at line {e.lineno}: {e.msg}")


def template_link_length():
    """Width along x of the chain template as drawn: sprite width times the template's scale."""
    t = load_json(os.path.join(DATA, "templates", CHAIN_TEMPLATE + ".json"))
    sprites = load_json(os.path.join(DATA, "art", "sprites.json"))["sprites"]
    scale = t.get("transform", {}).get("scale", 1)
    sx = scale[0] if isinstance(scale, list) else scale
    for c in t.get("components", []):
        if c["type"] == "SpriteRenderer":
            name = c.get("sprite")
            size = sprites.get(name, {}).get("size", [1, 1])
            return f32(size[0] * sx)
    raise LevelError(f"data/templates/{CHAIN_TEMPLATE}.json: at /components: the chain template has no SpriteRenderer")


class Reader:
    """Typed reads from one level file, errors naming the file and the JSON path."""

    def __init__(self, path):
        self.path = path
        self.rel = os.path.relpath(path, ROOT)

    def fail(self, where, msg):
        raise LevelError(f"{self.rel}: at {where or '/'}: {msg}")

    def point(self, obj, key, where, default=None):
        v = obj.get(key, default)
        if (not isinstance(v, list) or len(v) != 2 or not all(isinstance(a, (int, float)) for a in v)):
            self.fail(f"{where}/{key}", f"expected [x, y], got {json.dumps(v)}")
        return (float(v[0]), float(v[1]))

    def number(self, obj, key, where, default):
        v = obj.get(key, default)
        if not isinstance(v, (int, float)) or isinstance(v, bool):
            self.fail(f"{where}/{key}", f"expected a number, got {json.dumps(v)}")
        return float(v)

    def points(self, obj, key, where):
        v = obj.get(key, [])
        if not isinstance(v, list):
            self.fail(f"{where}/{key}", f"expected a list of [x, y], got {json.dumps(v)}")
        return [self.point({"p": p}, "p", f"{where}/{key}/{i}")[0:2] for i, p in enumerate(v)]


def r4(x):
    return round(x, 5)


def rope_links(prefix, a, b, rope_length, link_length):
    """Places the links of one rope from A (the anchor) to B (the candy), as the rope builder does."""
    ax, ay = a
    bx, by = b
    d = f32(math.hypot(bx - ax, by - ay))
    scale = f32(rope_length / d) if d < rope_length else 1.0
    chain_scale = 1.0

    def remain(sx, sy):
        dist = f32(math.hypot(bx - sx, by - sy))
        return int(f32(f32(f32(dist / f32(chain_scale * link_length)) / f32(0.95)) * scale))

    n = remain(ax, ay)
    if n > MAX_LINKS:
        chain_scale = f32(n / MAX_LINKS)
        n = remain(ax, ay)
    length = f32(chain_scale * link_length)
    dirx, diry = (bx - ax) / d, (by - ay) / d
    # Links turn so that their x axis lies along the rope, towards the end further right.
    angle = math.degrees(math.atan2(diry, dirx)) if bx >= ax else math.degrees(math.atan2(-diry, -dirx))
    positions = [(ax, ay)]
    while True:
        px, py = positions[-1]
        n = remain(px, py)
        if n <= 0:
            break
        positions.append((px + (bx - px) / n, py + (by - py) / n))
    if len(positions) < 2:
        raise LevelError(f"{prefix}: the rope is too short for two links")
    return positions, chain_scale, length, (dirx, diry), angle


def to_local(angle_deg, scale, vx, vy):
    """A world offset expressed in a link's local frame (rotation, then uniform scale)."""
    c, s = math.cos(math.radians(angle_deg)), math.sin(math.radians(angle_deg))
    return ((c * vx + s * vy) / scale, (-s * vx + c * vy) / scale)


def build_rope(level_id, index, anchor_id, a, candy_id, b, rope_length, link_length):
    positions, chain_scale, length, (dx, dy), angle = rope_links(f"level {level_id} rope {index}", a, b, rope_length,
                                                                 link_length)
    count = len(positions)
    links = []
    for i, (x, y) in enumerate(positions):
        link_id = f"{level_id}_r{index}_l{i + 1}"
        obj = {"template": CHAIN_TEMPLATE, "name": f"chain {i + 1}", "id": link_id,
               "transform": {"position": [r4(x), r4(y)], "rotation": r4(angle)}}
        if chain_scale != 1.0:
            obj["transform"]["scale"] = r4(chain_scale)
        hinge = {}
        if i < count - 2:
            # To the next link: half a link ahead of this centre, half a link behind the next one's.
            hinge = {"connectedBody": {"ref": f"{level_id}_r{index}_l{i + 2}"},
                     "anchor": [r4(v) for v in to_local(angle, chain_scale, dx * length / 2, dy * length / 2)],
                     "connectedAnchor": [r4(v) for v in to_local(angle, chain_scale, -dx * length / 2, -dy * length / 2)],
                     "autoConfigureConnectedAnchor": False, "enabled": True}
        elif i == count - 2:
            # The link before the last holds the last link's centre where it stands.
            nx, ny = positions[i + 1]
            hinge = {"connectedBody": {"ref": f"{level_id}_r{index}_l{i + 2}"},
                     "anchor": [r4(v) for v in to_local(angle, chain_scale, nx - x, ny - y)],
                     "connectedAnchor": [0, 0], "autoConfigureConnectedAnchor": False, "enabled": True}
        else:
            # The last link's only hinge holds the candy (the builder's new joint replaces the template's).
            hinge = {"connectedBody": {"ref": candy_id}, "anchor": [0, 0],
                     "autoConfigureConnectedAnchor": True, "enabled": True}
        obj["overrides"] = {"": {"HingeJoint2D": hinge, "SpriteRenderer": {"enabled": False}}}
        if i == 0:
            # Second hinge on the first link: the rope's suspension.
            obj["components"] = [{"type": "HingeJoint2D", "connectedBody": {"ref": anchor_id}}]
        links.append(obj)
    holder = {"name": f"Rope {index + 1}", "tag": "ChainHolder", "components": [
        {"type": "UseLineRenderer", "ropeMaterial": "rope", "width": 0.07}], "children": links}
    slack = (chain_scale * (count if count > 1 else 0)) ** 1.3 * 0.0065
    d = math.hypot(b[0] - a[0], b[1] - a[1])
    joint = {"type": "DistanceJoint2D", "connectedBody": {"ref": anchor_id}, "autoConfigureDistance": False,
             "maxDistanceOnly": True, "distance": r4(max(rope_length, d) + slack)}
    return holder, joint


def suspension(name, p, radius, rope_length):
    """A suspension circle: a ring that hangs the candy on a new rope the first time it enters."""
    if os.path.exists(os.path.join(DATA, "templates", SUSPENSION_TEMPLATE + ".json")):
        return {"template": SUSPENSION_TEMPLATE, "name": name, "transform": {"position": [p[0], p[1]]},
                "overrides": {"": {"CircleSuspension": {"ropeLength": rope_length}},
                              "Circle": {"CircleCollider2D": {"radius": radius}}}}
    return {"name": name, "tag": "CircleSuspension", "transform": {"position": [p[0], p[1]]}, "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "SpriteRenderer", "sprite": "anchor", "sortingOrder": 4},
        {"type": "Animator", "controllerName": "SuspensionRing"},
        {"type": "CircleSuspension", "chainObject": CHAIN_TEMPLATE, "ropeMaterial": "rope", "ropeLength": rope_length}],
        "children": [{"name": "Circle", "components": [
            {"type": "SpriteRenderer", "sprite": "suspension_circle", "sortingOrder": 2},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": radius},
            {"type": "CollisionTrigger"}]}]}


def build_level(path, link_length, name_override=None):
    rd = Reader(path)
    lv = load_json(path)
    if not isinstance(lv, dict):
        rd.fail("", "expected one level object")
    level_id = os.path.splitext(os.path.basename(path))[0]
    level_id = "L" + level_id if level_id[0].isdigit() else level_id
    candy_id = f"{level_id}_candy"
    candy_pos = rd.point(lv, "candy", "")
    children = []
    joints = []
    ropes = lv.get("ropes", [])
    if not isinstance(ropes, list):
        rd.fail("/ropes", f"expected a list of ropes, got {json.dumps(ropes)}")
    holders = []
    for i, rope in enumerate(ropes):
        where = f"/ropes/{i}"
        if not isinstance(rope, dict):
            rd.fail(where, f"expected a rope object, got {json.dumps(rope)}")
        a = rd.point(rope, "anchor", where)
        rl = rd.number(rope, "ropeLength", where, 0)
        anchor_id = f"{level_id}_a{i}"
        children.append({"template": ANCHOR_TEMPLATE, "name": f"Anchor {i + 1}", "id": anchor_id,
                         "transform": {"position": [a[0], a[1]]}})
        holder, joint = build_rope(level_id, i, anchor_id, a, candy_id, candy_pos, rl, link_length)
        holders.append(holder)
        joints.append(joint)
    for i, ring in enumerate(lv.get("suspensions", [])):
        where = f"/suspensions/{i}"
        p = rd.point(ring, "position", where)
        children.append(suspension(f"Suspension {i + 1}", p, rd.number(ring, "radius", where, 0.6),
                                   rd.number(ring, "ropeLength", where, 1.0)))
    children += holders
    children.append({"template": CANDY_TEMPLATE, "name": "Candy", "id": candy_id,
                     "transform": {"position": [candy_pos[0], candy_pos[1]]}, "components": joints})
    creature = rd.point(lv, "creature", "")
    children.append({"template": CREATURE_TEMPLATE, "name": "Creature",
                     "transform": {"position": [creature[0], creature[1]]}})
    for i, p in enumerate(rd.points(lv, "stars", "")):
        children.append({"template": STAR_TEMPLATE, "name": f"Star {i + 1}", "transform": {"position": list(p)}})
    for i, p in enumerate(rd.points(lv, "rubies", "")):
        children.append({"template": RUBY_TEMPLATE, "name": f"Ruby {i + 1}", "transform": {"position": list(p)}})
    extra = lv.get("objects", [])
    if not isinstance(extra, list):
        rd.fail("/objects", f"expected a list of scene objects, got {json.dumps(extra)}")
    children += extra
    title = lv.get("name", "")
    number = lv.get("level")
    name = name_override or f"Level {number}"
    return {"name": name, "active": False, "components": [], "children": children, "_title": title}


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def label(name, text, anchor, pos, size, font=56, obj_id=None, align="MiddleCenter"):
    o = {"name": name, "components": [rect(anchor, pos, size),
                                      {"type": "Text", "text": text, "fontSize": font, "alignment": align,
                                       "color": "#3b2412"}]}
    if obj_id:
        o["id"] = obj_id
    return o


def button(name, text, anchor, pos, size, bindings, obj_id=None, extra=()):
    o = {"name": name, "components": [rect(anchor, pos, size), {"type": "Image", "sprite": "button", "color": "#ffd23f"}]
         + list(extra) + [{"type": "Button", "id": obj_id, "onClick": bindings} if obj_id else
                          {"type": "Button", "onClick": bindings}],
         "children": [{"name": "Label", "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
             {"type": "Text", "text": text, "fontSize": 48, "alignment": "MiddleCenter", "color": "#3b2412"}]}]}
    return o


def icon_button(name, sprite, anchor, pos, size, bindings, extra=()):
    """A round button whose picture carries its icon (no label)."""
    return {"name": name, "components": [rect(anchor, pos, size), {"type": "Image", "sprite": sprite}]
            + list(extra) + [{"type": "Button", "onClick": bindings}]}


def hud():
    top = (0.5, 1)
    icons = []
    for i in range(3):
        icons.append({"name": f"Star Icon {i + 1}", "id": f"starIcon{i + 1}", "active": False, "components": [
            rect((0, 1), (70 + 110 * i, -80), (100, 100)), {"type": "Image", "sprite": "star"},
            {"type": "Animator", "controllerName": "StarIcon"}]})
    failed = {"name": "FailedPanel", "id": "failedPanel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Image", "color": [0, 0, 0, 0.55]}], "children": [
        {"name": "Box", "components": [rect((0.5, 0.5), (0, 0), (900, 700)),
                                       {"type": "Image", "sprite": "panel", "color": "#fff4d6"}]},
        label("Message", "Skip this level for 2 rubies?", (0.5, 0.5), (0, 160), (820, 200), 56),
        button("Skip Button", "Skip", (0.5, 0.5), (-200, -150), (340, 150),
               [{"target": {"ref": "controller"}, "method": "YesButton"}], obj_id="yesButton"),
        button("Retry Button", "Retry", (0.5, 0.5), (200, -150), (340, 150),
               [{"target": {"ref": "controller"}, "method": "NoButton"}]),
    ]}
    return {"name": "HUD", "components": [{"type": "Canvas", "sortingOrder": 10},
                                          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}],
            "children": icons + [
                label("TimeText", "0", top, (0, -80), (300, 110), 72, obj_id="timeText"),
                {"name": "Ruby Icon", "components": [rect((1, 1), (-250, -80), (80, 80)),
                                                     {"type": "Image", "sprite": "ruby"}]},
                label("RubyText", "0", (1, 1), (-130, -80), (140, 100), 60, obj_id="rubyText", align="MiddleLeft"),
                icon_button("Pause Button", "btn_pause", (1, 1), (-90, -220), (140, 140),
                            [{"target": {"ref": "pause"}, "method": "OnClick"}],
                            extra=[{"type": "ButtonPause", "id": "pause"}]),
                icon_button("Replay Button", "btn_replay", (1, 1), (-250, -220), (140, 140),
                            [{"target": {"ref": "controller"}, "method": "OnButtonClick", "argument": 0}]),
                failed,
            ]}


def build_scene(levels_dir):
    link_length = template_link_length()
    files = sorted(glob.glob(os.path.join(levels_dir, "[0-9][0-9][0-9].json")))
    pages = []
    for index, path in enumerate(files):
        number = int(os.path.basename(path)[:3])
        if number != index + 1:
            raise LevelError(f"{os.path.relpath(path, ROOT)}: at /: level files must be numbered 001, 002, ... "
                             f"without gaps (expected {index + 1:03d}.json)")
        lv = load_json(path)
        if isinstance(lv, dict) and lv.get("level") != number:
            raise LevelError(f"{os.path.relpath(path, ROOT)}: at /level: expected {number}, got {json.dumps(lv.get('level'))}")
        level = build_level(path, link_length)
        level.pop("_title")
        page = index // LEVELS_PER_PAGE
        if page == len(pages):
            pages.append({"name": f"Page {page + 1}", "components": [], "children": []})
        pages[page]["children"].append(level)
    bonus_path = os.path.join(levels_dir, "bonus.json")
    bonus = build_level(bonus_path, link_length, name_override="Bonus Stage")
    bonus.pop("_title")
    bonus["active"] = True

    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "id": "camera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "orthographicSize": 5}]},
        {"name": "Background", "id": "background", "transform": {"position": [0, 0, 10]},
         "components": [{"type": "SpriteRenderer", "sprite": "bg_kitchen", "sortingOrder": -100}]},
        {"name": "Rope Cutter", "transform": {"position": [0, -20, -1]}, "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic"},
            {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.1},
            {"type": "TrailRenderer", "time": 0.15, "startWidth": 0.08, "endWidth": 0.0},
            {"type": "RopeCutter"}]},
        {"name": "Effects", "components": [{"type": "MonoUtils", "starEffect": "StarEffect"}]},
        {"name": "Stars", "components": [{"type": "Stars", "starObjects": [
            {"ref": "starIcon1"}, {"ref": "starIcon2"}, {"ref": "starIcon3"}]}]},
        {"name": "Game Controller", "components": [
            {"type": "MainController", "id": "controller", "donotDestroyOnLoad": "DonotDestroyOnLoad",
             "sceneName": "Level", "music": "None",
             "mainCamera": {"ref": "camera"}, "background": {"ref": "background"},
             "levelsRoot": {"ref": "levelsRoot"}, "FailedPanel": {"ref": "failedPanel"},
             "yesButton": {"ref": "yesButton"}, "LevelsPanel": {"ref": "levelsPanel"},
             "BonusPanel": {"ref": "bonusPanel"}, "TimeText": {"ref": "timeText"}, "RubyText": {"ref": "rubyText"}},
            {"type": "LevelManagement"},
            {"type": "AdsController"}]},
        hud(),
        {"name": "LevelsPanel", "id": "levelsPanel", "components": [], "children": [
            {"name": "Levels", "id": "levelsRoot", "components": [], "children": pages}]},
        {"name": "BonusPanel", "id": "bonusPanel", "active": False, "components": [], "children": [bonus]},
    ]
    return {"name": "Level", "objects": objects}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--levels", default=os.path.join(DATA, "levels"))
    ap.add_argument("--out", default=os.path.join(DATA, "scenes", "Level.json"))
    ap.add_argument("--check", action="store_true", help="only check that the scene is up to date")
    args = ap.parse_args()
    try:
        scene = build_scene(args.levels)
    except LevelError as e:
        print(f"make_level_scene: {e}", file=sys.stderr)
        return 1
    text = json.dumps(scene, indent=1) + "\n"
    if args.check:
        with open(args.out) as f:
            if f.read() != text:
                print(f"make_level_scene: {os.path.relpath(args.out, ROOT)} is out of date; run tools/make_level_scene.py",
                      file=sys.stderr)
                return 1
        return 0
    with open(args.out, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
