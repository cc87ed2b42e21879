#!/usr/bin/env python3
"""Writes data/scenes/Store.json, the skin store: a header with the back button, the
title and the ruby balance, two tabs (creatures and candy skins) and a list of five
cards per tab. Each card shows the item as it looks in a level, its name, and either
its select button or the "chosen" mark; StoreManager switches them.

    tools/make_store_scene.py            # writes the scene
    tools/make_store_scene.py --check    # fails when the scene is out of date
"""
import json
import os
import sys

CREATURES = [  # in the order of the level creature's children "Char01".."Char05"
    ("creature_round_idle", "Pudding", "Always hungry"),
    ("creature_eared_idle", "Floppy", "Hears every wrapper"),
    ("creature_horned_idle", "Bruno", "Tiny horns, big bites"),
    ("creature_tall_idle", "Stretch", "Reaches up high"),
    ("creature_wide_idle", "Chubs", "One bite, all gone"),
]
CANDIES = [  # in the order of the candy's skin list
    ("candy_stripes", "Stripes", "The classic"),
    ("candy_dots", "Dots", "Sprinkled all over"),
    ("candy_swirl", "Swirl", "Round and round"),
    ("candy_checks", "Checks", "A tidy treat"),
    ("candy_star", "Star", "Shines on the rope"),
]

INK = "#3b2412"      # dark brown text, as on the other screens
CARD_H = 236         # card height, canvas units
CARD_STEP = 258      # distance between card centres
LIST_TOP = -500      # centre of the first card below the canvas top


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def label(name, text, size, color, r, ident=None, alignment="MiddleCenter"):
    text_c = {"type": "Text", "text": text, "fontSize": size, "alignment": alignment, "color": color}
    if ident:
        text_c["id"] = ident
    return {"name": name, "components": [r, text_c]}


def image(name, sprite, r, color=None, sliced=False, aspect=False, hit=False, children=(), **extra):
    img = {"type": "Image", "sprite": sprite, "raycastTarget": hit}
    if color:
        img["color"] = color
    if aspect:
        img["preserveAspect"] = True
    o = {"name": name, "components": [r, img]}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def tab(name, title, method, select_id, deselect_id, x):
    """A tab: its open look (bright) and its closed look (muted); StoreManager shows one."""
    look = lambda ident, sprite, color, text_color, active: image(  # noqa: E731
        "Open" if active else "Closed", sprite, stretch(), color=color, sliced=True, hit=True, id=ident,
        children=[label("Label", title, 56, text_color, stretch())])
    return {"name": name, "components": [
                rect(anchor=(0.5, 1), pos=(x, -330), size=(470, 140)),
                {"type": "Button", "onClick": [{"target": {"ref": "store"}, "method": method}]}],
            "children": [look(select_id, "button_green", None, "#ffffff", True),
                         look(deselect_id, "button_blue", "#a9b8c8", "#e8eef5", False)]}


def card(group, index, sprite, title, blurb):
    """One item's card; `group` is "Char" or "Obj", `index` 1..5."""
    y = LIST_TOP - (index - 1) * CARD_STEP
    preview_size = (200, 200) if group == "Char" else (150, 150)
    select = {"name": "Select", "id": f"select{group}{index}", "components": [
                  rect(anchor=(1, 0.5), pos=(-170, 0), size=(270, 116)),
                  {"type": "Image", "sprite": "button_green"},
                  {"type": "Button", "onClick": [{"target": {"ref": "store"}, "method": f"Select{group}{index}"}]}],
              "children": [label("Label", "Select", 50, "#ffffff", stretch())]}
    chosen = image("Chosen", "panel", rect(anchor=(1, 0.5), pos=(-170, 0), size=(270, 116)), color="#ffd23f",
                   sliced=True, id=f"selected{group}{index}", active=False,
                   children=[image("Star", "star_slot_full", rect(anchor=(0, 0.5), pos=(52, 0), size=(72, 72)),
                                   aspect=True),
                             label("Label", "Chosen", 38, INK, rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(92, 0),
                                                                    size=(172, 80)))])
    return image(f"{group} {index}", "panel", rect(anchor=(0.5, 1), pos=(0, y), size=(960, CARD_H)),
                 color="#fffaf0", sliced=True, children=[
                     image("Halo", "shadow", rect(anchor=(0, 0.5), pos=(140, -6), size=(230, 230)),
                           color="#ffffff90"),
                     image("Preview", sprite, rect(anchor=(0, 0.5), pos=(140, 0), size=preview_size), aspect=True),
                     label("Name", title, 60, INK, rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(270, 28),
                                                      size=(380, 80)), alignment="MiddleLeft"),
                     label("Blurb", blurb, 32, "#7a5a3c", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(270, -38),
                                                             size=(400, 50)), alignment="MiddleLeft"),
                     select, chosen])


def item_list(name, ident, group, items, active):
    return {"name": name, "id": ident, "active": active,
            "components": [stretch()],
            "children": [card(group, i + 1, *item) for i, item in enumerate(items)]}


def scene():
    refs = lambda prefix: [{"ref": f"{prefix}{i}"} for i in range(1, 6)]  # noqa: E731
    controller = {"name": "Store Controller", "components": [
        {"type": "BaseController", "donotDestroyOnLoad": "DonotDestroyOnLoad", "sceneName": "Store",
         "music": "Home"},
        {"type": "StoreManager", "id": "store",
         "charactersSelect": {"ref": "charsOpen"}, "charactersDeSelect": {"ref": "charsClosed"},
         "objectsSelect": {"ref": "objsOpen"}, "objectsDeSelect": {"ref": "objsClosed"},
         "characterScroll": {"ref": "charList"}, "objectScroll": {"ref": "objList"},
         "rubbiesText": {"ref": "rubbiesText"},
         "selectChar": refs("selectChar"), "selectedChar": refs("selectedChar"),
         "selectObj": refs("selectObj"), "selectedObj": refs("selectedObj")}]}
    header = [
        image("Top Shade", None, rect(anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 430)),
              color="#40200c40"),
        {"name": "Back Button", "components": [
            rect(anchor=(0, 1), pos=(120, -125), size=(150, 150)),
            {"type": "Image", "sprite": "btn_back"},
            {"type": "Button", "onClick": [{"target": {"ref": "store"}, "method": "BackButton"}]}]},
        image("Banner", "button", rect(anchor=(0.5, 1), pos=(0, -125), size=(520, 150)), sliced=True,
              children=[label("Title", "Skin Store", 72, "#ffffff", rect(pos=(0, 16), size=(500, 90))),
                        label("Hint", "Pick your favourites", 32, "#fff6dc", rect(pos=(0, -42), size=(500, 50)))]),
        image("Rubies", "panel", rect(anchor=(1, 1), pos=(-140, -125), size=(230, 110)), color="#fffaf0",
              sliced=True, children=[
                  image("Icon", "ruby", rect(anchor=(0, 0.5), pos=(55, 0), size=(70, 70)), aspect=True),
                  label("Count", "0", 56, INK, rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(100, 0), size=(120, 80)),
                        ident="rubbiesText", alignment="MiddleLeft")]),
        tab("Creatures Tab", "Creatures", "CharactersButton", "charsOpen", "charsClosed", -245),
        tab("Candies Tab", "Candies", "ObjectsButton", "objsOpen", "objsClosed", 245),
    ]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}, stretch()], "children": [
        image("Background", "bg_garden", stretch()),
        *header,
        label("Footer", "Your choice shows in every level", 40, "#ffffff",
              rect(anchor=(0.5, 0), pos=(0, 150), size=(960, 70))),
        item_list("Creature List", "charList", "Char", CREATURES, True),
        item_list("Candy List", "objList", "Obj", CANDIES, False),
    ]}
    return {"name": "Store", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 5}]},
        controller, canvas]}


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "scenes", "Store.json")
    text = json.dumps(scene(), indent=1) + "\n"
    if "--check" in sys.argv:
        with open(path) as f:
            if f.read() != text:
                sys.exit("data/scenes/Store.json is out of date: run tools/make_store_scene.py")
        return
    with open(path, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
