#!/usr/bin/env python3
"""Builds the two level selection scenes, data/scenes/SelectLevel.json (normal mode) and
data/scenes/"SelectLevel Time.json" (time mode): five pages of twenty level buttons in a
snapping scroll view, with page dots, a page caption, arrows, the mode's total stars and
the ruby balance. Every level button is a copy of one template,
data/templates/LevelButton.json, which this script writes too; a scene gives each copy
only its place, its number and whether its level exists.

A level button finds its level from where it sits (page index x 20 + button index), so each
page object holds exactly its twenty buttons and nothing else. Levels without a file in
data/levels are marked unavailable: they stay locked and say "Soon".

    tools/make_select_scenes.py            # writes the template and both scenes
    tools/make_select_scenes.py --check    # fails when one of them is out of date
"""
import argparse
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")

PAGES = 5
PER_PAGE = 20
COLUMNS = 4
ROWS = 5
BUTTON = 210          # level button size, canvas units
STEP_X = 240          # grid steps, canvas units
STEP_Y = 240
GRID_Y = 40           # grid centre above the canvas centre
HOME_INDEX = 3        # build index of "Home"
TEMPLATE = "LevelButton"

MODES = {
    "normal": {
        "scene": "SelectLevel",
        "title": "Normal Mode",
        "subtitle": "Take your time",
        "banner": "button_green",
        "backgrounds": ["bg_kitchen", "bg_garden", "bg_sky", "bg_lab", "bg_storm"],
        "tint": "#ffffff",
        "top": "#ffffff00",
    },
    "time": {
        "scene": "SelectLevel Time",
        "title": "Time Mode",
        "subtitle": "Beat the clock",
        "banner": "button",
        "backgrounds": ["bg_storm", "bg_lab", "bg_sky", "bg_garden", "bg_kitchen"],
        "tint": "#ffc9a0",
        "top": "#40200c66",
    },
}


def existing_levels():
    """1-based numbers of the levels that have a file."""
    out = set()
    for path in glob.glob(os.path.join(DATA, "levels", "*.json")):
        m = re.fullmatch(r"(\d{3})\.json", os.path.basename(path))
        if m:
            out.add(int(m.group(1)))
    return out


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot or (0.5, 0.5)), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, size, color, r, ident=None, active=True):
    o = {"name": name, "components": [r, {"type": "Text", "text": text, "fontSize": size,
                                             "alignment": "MiddleCenter", "color": color}]}
    if ident:
        o["id"] = ident
    if not active:
        o["active"] = False
    return o


def button_template():
    """The level button, data/templates/LevelButton.json: a tile with the level number,
    three star slots and a "Soon" label. Its ids are its own; each scene places one copy
    per level and overrides where it sits, its number and whether the level exists."""
    stars = []
    for i in range(3):
        stars.append({"name": f"Slot {i + 1}",
                      "components": [rect(pos=((i - 1) * 58, -66), size=(58, 58)),
                                     {"type": "Image", "sprite": "star_slot_empty", "color": "#ffffffb0",
                                      "raycastTarget": False}],
                      "children": [{"name": "Star", "id": f"star{i}", "active": True,
                                    "components": [stretch(), {"type": "Image", "sprite": "star_slot_full",
                                                               "raycastTarget": False}]}]})
    return {
        "name": "LevelButton", "id": "self",
        "components": [
            rect(size=(BUTTON, BUTTON)),
            {"type": "Image", "id": "image", "sprite": "level_open"},
            {"type": "Button", "id": "button", "disabledColor": "#ffffff",
             "onClick": [{"target": {"ref": "self"}, "method": "OnClick"}]},
            {"type": "CButton", "id": "look", "images": [{"ref": "image"}],
             "activeSprites": ["level_open"], "inactiveSprites": ["level_locked"],
             "activeTextColor": "#17365c", "inActiveTextColor": "#5a5f66",
             "button": {"ref": "button"}, "buttonText": {"ref": "number"}},
            {"type": "LevelButton", "starRoot": {"ref": "stars"}, "stars": [{"ref": f"star{i}"} for i in range(3)],
             "cButton": {"ref": "look"}, "comingSoon": {"ref": "soon"}},
        ],
        "children": [
            label("Number", "1", 88, "#17365c", rect(pos=(0, 22), size=(BUTTON, 120)), ident="number"),
            {"name": "Stars", "id": "stars", "components": [rect(pos=(0, 0), size=(BUTTON, BUTTON))],
             "children": stars},
            label("Soon", "Soon", 36, "#ffffff", rect(pos=(0, -72), size=(BUTTON, 50)), ident="soon",
                  active=False),
        ],
    }


def level_button(level, available):
    """One copy of the button template: its grid cell, its number, and "Soon" for a level
    without a file."""
    slot = (level - 1) % PER_PAGE
    col, row = slot % COLUMNS, slot // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * STEP_X
    y = GRID_Y + ((ROWS - 1) / 2 - row) * STEP_Y
    root = {"RectTransform": {"anchoredPosition": [x, y]}}
    if not available:
        root["LevelButton"] = {"available": False}
    return {"template": TEMPLATE, "name": f"Level {level}",
            "overrides": {"": root, "Number": {"Text": {"text": str(level)}}}}


def page(index, mode, levels):
    first = index * PER_PAGE + 1
    return {
        "name": f"Page {index + 1}",
        "components": [
            rect(anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5), pos=(1080 * index, 0), size=(1080, 0)),
            {"type": "Image", "sprite": mode["backgrounds"][index], "color": mode["tint"]},
        ],
        "children": [level_button(n, n in levels) for n in range(first, first + PER_PAGE)],
    }


def counter(name, icon, ident, y):
    return {"name": name,
            "components": [rect(anchor=(1, 1), pivot=(1, 1), pos=(-30, y), size=(250, 100)),
                           {"type": "Image", "color": "#2a1a0ec0", "raycastTarget": False}],
            "children": [
                {"name": "Icon", "components": [rect(anchor=(0, 0.5), pos=(55, 0), size=(76, 76)),
                                                {"type": "Image", "sprite": icon, "preserveAspect": True}]},
                label("Count", "0", 56, "#ffffff", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(100, 0),
                                                        size=(140, 90)), ident=ident),
            ]}


def look(name, ident, mode, active):
    """A mode's own decoration: the shading of the top bar and the title banner."""
    return {"name": name, "id": ident, "active": active,
            "components": [stretch()],
            "children": [
                {"name": "Top Shade",
                 "components": [rect(anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 260)),
                                {"type": "Image", "color": mode["top"], "raycastTarget": False}]},
                {"name": "Title",
                 "components": [rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-40, -40), size=(460, 184)),
                                {"type": "Image", "sprite": mode["banner"], "raycastTarget": False}],
                 "children": [label("Label", mode["title"], 58, "#ffffff", rect(pos=(0, 24), size=(440, 80))),
                              label("Hint", mode["subtitle"], 34, "#fff6dc", rect(pos=(0, -42), size=(440, 50)))]},
            ]}


def scene(mode_name, levels):
    mode = MODES[mode_name]
    dots = []
    for i in range(PAGES):
        dots.append({"name": f"Dot {i + 1}",
                     "components": [rect(pos=((i - (PAGES - 1) / 2) * 80, 0), size=(64, 64)),
                                    {"type": "Image", "sprite": "star_slot_empty", "raycastTarget": False}],
                     "children": [{"name": "On", "id": f"dot{i}", "active": i == 0,
                                   "components": [stretch(), {"type": "Image", "sprite": "star_slot_full",
                                                              "raycastTarget": False}]}]})
    ui = [
        {"name": "Scroll View", "id": "scroll",
         "components": [stretch(),
                        {"type": "ScrollRect", "content": {"ref": "content"}, "horizontal": True, "vertical": False,
                         "movementType": "Elastic", "elasticity": 0.1, "inertia": True},
                        {"type": "SnapScrollRect", "id": "snap", "screens": PAGES, "speed": 60,
                         "snapInVertical": False, "indicators": [{"ref": f"dot{i}"} for i in range(PAGES)],
                         "tabName": {"ref": "caption"}, "tabNamePrefix": "Page "}],
         "children": [{"name": "Content", "id": "content",
                       "components": [rect(anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                                           size=(1080 * PAGES, 0))],
                       "children": [page(i, mode, levels) for i in range(PAGES)]}]},
        {"name": "Back Button",
         "components": [rect(anchor=(0, 1), pivot=(0, 1), pos=(30, -40), size=(150, 150)),
                        {"type": "Image", "sprite": "btn_back"},
                        {"type": "ButtonGotoScene", "id": "back", "sceneIndex": HOME_INDEX, "useScreenFader": True},
                        {"type": "Button", "onClick": [{"target": {"ref": "back"}, "method": "LoadScene"}]}]},
        look("Normal Look", "normalLook", MODES["normal"], mode is MODES["normal"]),
        look("Time Look", "timeLook", MODES["time"], mode is MODES["time"]),
        counter("Star Counter", "star", "starText", -30),
        counter("Ruby Counter", "ruby", "rubyText", -140),
        {"name": "Page Bar",
         "components": [rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 40), size=(1000, 230)),
                        {"type": "Image", "color": "#2a1a0ea0", "raycastTarget": False}],
         "children": [
             label("Caption", "Page 1", 54, "#ffffff", rect(pos=(0, 50), size=(400, 80)), ident="caption"),
             {"name": "Dots", "components": [rect(pos=(0, -45), size=(420, 70))], "children": dots},
             {"name": "Previous Button",
              "components": [rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(30, 0), size=(160, 160)),
                             {"type": "Image", "sprite": "btn_back"},
                             {"type": "Button", "onClick": [{"target": {"ref": "snap"}, "method": "PreviousPage",
                                                             "argument": True}]}]},
             {"name": "Next Button",
              "components": [rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-30, 0), size=(160, 160)),
                             {"type": "Image", "sprite": "btn_play"},
                             {"type": "Button", "id": "next", "onClick": [{"target": {"ref": "snap"},
                                                                           "method": "NextPage",
                                                                           "argument": True}]}]},
         ]},
    ]
    return {
        "name": mode["scene"],
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Select Level Controller",
             "components": [{"type": "SelectLevelController", "donotDestroyOnLoad": "DonotDestroyOnLoad",
                             "sceneName": mode["scene"], "music": "Home", "scrollRect": {"ref": "snap"},
                             "numStarText": {"ref": "starText"}, "numRubyText": {"ref": "rubyText"},
                             "normalLook": {"ref": "normalLook"}, "timeLook": {"ref": "timeLook"}}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}, stretch()], "children": ui},
        ],
    }


def compact(obj, indent=0, lead=0, width=110):
    """JSON with every object or array that fits in `width` columns on one line; `lead` is
    what stands before it on its first line (a key)."""
    flat = json.dumps(obj, ensure_ascii=False)
    if indent + lead + len(flat) <= width or not isinstance(obj, (dict, list)) or not obj:
        return flat
    pad = " " * (indent + 1)
    if isinstance(obj, dict):
        items = []
        for k, v in obj.items():
            key = json.dumps(k, ensure_ascii=False) + ": "
            items.append(pad + key + compact(v, indent + 1, len(key), width))
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + compact(v, indent + 1, 0, width) for v in obj]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


def dump(obj):
    return compact(obj) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="fail when a scene file is out of date")
    args = ap.parse_args()
    levels = existing_levels()
    stale = []
    outputs = [(os.path.join(DATA, "templates", TEMPLATE + ".json"), button_template())]
    for mode_name, mode in MODES.items():
        outputs.append((os.path.join(DATA, "scenes", mode["scene"] + ".json"), scene(mode_name, levels)))
    for path, tree in outputs:
        text = dump(tree)
        if args.check:
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        print("out of date (run tools/make_select_scenes.py):", *stale, sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
