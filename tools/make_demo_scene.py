#!/usr/bin/env python3
"""Writes data/scenes/Demo.json, the engine's sandbox scene: a hinged chain holding a
ball under a static anchor with a max-distance joint, a trigger area that reports
enters and exits, an area effector that floats a second ball, and a button whose
click is bound in the data. Run it again after changing the numbers here."""
import json
import math
import os

ANCHOR = (-1.0, 4.0)
LINKS = 10
SPACING = 0.2
ANGLE = math.radians(-45)  # the chain starts swung out to the right


def obj(name, pos=(0, 0), components=(), children=(), **extra):
    o = {"name": name, "transform": {"position": [round(pos[0], 4), round(pos[1], 4)]},
         "components": list(components)}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def main():
    d = (math.sin(-ANGLE), -math.cos(ANGLE))  # unit vector down the chain
    links = []
    for i in range(LINKS):
        p = (ANCHOR[0] + d[0] * SPACING * (i + 1), ANCHOR[1] + d[1] * SPACING * (i + 1))
        comps = [{"type": "Rigidbody2D", "id": f"link{i + 1}"}, {"type": "CircleCollider2D", "radius": 0.05}]
        # Each link hangs from the one above it, hinged halfway between their centres.
        above = "anchorBody" if i == 0 else f"link{i}"
        comps.append({"type": "HingeJoint2D", "connectedBody": {"ref": above},
                      "anchor": [round(-d[0] * SPACING / 2, 4), round(-d[1] * SPACING / 2, 4)]})
        links.append(obj(f"chain {i + 1}", p, comps, tag="Rope2D"))
    rope_len = SPACING * (LINKS + 1)
    ball_pos = (ANCHOR[0] + d[0] * rope_len, ANCHOR[1] + d[1] * rope_len)
    ball = obj("Ball", ball_pos, [
        {"type": "Rigidbody2D", "id": "ball"},
        {"type": "CircleCollider2D", "radius": 0.3},
        {"type": "HingeJoint2D", "connectedBody": {"ref": f"link{LINKS}"},
         "anchor": [round(-d[0] * SPACING / 2, 4), round(-d[1] * SPACING / 2, 4)]},
        {"type": "DistanceJoint2D", "connectedBody": {"ref": "anchorBody"}, "autoConfigureDistance": False,
         "maxDistanceOnly": True, "distance": round(rope_len, 4)},
        {"type": "SpriteRenderer", "sprite": "ball", "color": "#ff5a36"},
    ], tag="Candy", id="ballObject")
    # Just under the chain's lowest reach, so that only the ball passes through it.
    bottom = (ANCHOR[0], ANCHOR[1] - rope_len - 0.25)
    scene = {
        "name": "Demo",
        "objects": [
            obj("Main Camera", (0, 0), [{"type": "Camera", "orthographicSize": 5}], tag="MainCamera"),
            obj("Anchor", ANCHOR, id="anchorObject", components=[{"type": "Rigidbody2D", "id": "anchorBody", "bodyType": "Static"},
                                   {"type": "SpriteRenderer", "sprite": "anchor"}]),
            obj("Rope", (0, 0), [
                {"type": "LineRenderer", "startWidth": 0.08, "endWidth": 0.08, "material": "rope",
                 "textureMode": "Tile"},
                {"type": "DemoChainLine", "start": {"ref": "anchorObject"}, "end": {"ref": "ballObject"}}], links),
            ball,
            obj("Swing Gate", bottom, [{"type": "BoxCollider2D", "isTrigger": True, "size": [0.6, 0.2]},
                                       {"type": "DemoTriggerLogger"}]),
            obj("Floater", (1.5, 3.0), [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25},
                                        {"type": "SpriteRenderer", "sprite": "ball", "color": "#3aa0ff"}]),
            obj("Updraft", (1.5, -1.5), [{"type": "BoxCollider2D", "isTrigger": True, "usedByEffector": True,
                                          "size": [1.6, 3.0]},
                                         {"type": "AreaEffector2D", "forceAngle": 90, "forceMagnitude": 14,
                                          "drag": 1.5},
                                         {"type": "DemoTriggerLogger"}]),
            obj("Ground", (0, -4.6), [{"type": "BoxCollider2D", "size": [6, 0.4]}]),
            obj("Canvas", (0, 0), [{"type": "Canvas"}, {"type": "RectTransform", "anchorMin": [0, 0],
                                                         "anchorMax": [1, 1]}], [
                obj("Press Button", (0, 0), [
                    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                     "anchoredPosition": [0, 100], "sizeDelta": [400, 160]},
                    {"type": "Image", "sprite": "button", "color": "#ffd23f"},
                    {"type": "Button", "onClick": [{"target": {"ref": "target"}, "method": "OnPressed",
                                                    "argument": 7}]},
                ], [obj("Label", (0, 0), [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                    {"type": "Text", "text": "Press", "fontSize": 64, "alignment": "MiddleCenter",
                     "color": "#3b2412"}])]),
            ]),
            obj("Button Target", (0, 0), [{"type": "DemoButtonTarget"}], id="target"),
        ],
    }
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "data", "scenes", "Demo.json")
    with open(out, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
