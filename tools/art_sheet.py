#!/usr/bin/env python3
"""Draws the art through the game's own SVG rasteriser (SDL2_image) to PNG files for checking by eye:

  python3 tools/art_sheet.py [OUT_DIR]      (default /tmp/art_sheet)

writes sheet.png (every sprite of data/art/sprites.json on a grid, each at its size in world units
at half the 1080p scale, labelled when a font is found) and scene_N.png (a mock level on each
background: anchors, ropes, candy, creature poses, stars, ruby, bubble, ring, buttons), so the
readability of candy and rope can be judged against every background. Needs only the SDL2 and
SDL2_image (and for labels SDL2_ttf) shared libraries that the game itself uses.
"""
import ctypes
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "data", "art")


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Color(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


SP = ctypes.POINTER(Surface)
VP = ctypes.c_void_p


def load_libs():
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    img = ctypes.CDLL("libSDL2_image-2.0.so.0")
    sigs = [
        (sdl.SDL_RWFromFile, VP, [ctypes.c_char_p, ctypes.c_char_p]),
        (sdl.SDL_CreateRGBSurfaceWithFormat, SP, [ctypes.c_uint32, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_uint32]),
        (sdl.SDL_CreateSoftwareRenderer, VP, [SP]),
        (sdl.SDL_CreateTextureFromSurface, VP, [VP, SP]),
        (sdl.SDL_SetRenderDrawColor, ctypes.c_int, [VP, ctypes.c_uint8, ctypes.c_uint8, ctypes.c_uint8,
                                                   ctypes.c_uint8]),
        (sdl.SDL_RenderClear, ctypes.c_int, [VP]),
        (sdl.SDL_RenderFillRect, ctypes.c_int, [VP, ctypes.POINTER(Rect)]),
        (sdl.SDL_RenderCopyEx, ctypes.c_int, [VP, VP, ctypes.POINTER(Rect), ctypes.POINTER(Rect), ctypes.c_double,
                                              VP, ctypes.c_int]),
        (sdl.SDL_RenderPresent, None, [VP]),
        (sdl.SDL_DestroyTexture, None, [VP]),
        (sdl.SDL_FreeSurface, None, [SP]),
        (sdl.SDL_GetError, ctypes.c_char_p, []),
        (img.IMG_LoadSizedSVG_RW, SP, [VP, ctypes.c_int, ctypes.c_int]),
        (img.IMG_SavePNG, ctypes.c_int, [SP, ctypes.c_char_p]),
    ]
    for fn, res, args in sigs:
        fn.restype, fn.argtypes = res, args
    ttf = None
    try:
        ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
        ttf.TTF_Init.restype = ctypes.c_int
        ttf.TTF_OpenFont.restype, ttf.TTF_OpenFont.argtypes = VP, [ctypes.c_char_p, ctypes.c_int]
        ttf.TTF_RenderUTF8_Blended.restype = SP
        ttf.TTF_RenderUTF8_Blended.argtypes = [VP, ctypes.c_char_p, Color]
        if ttf.TTF_Init() != 0:
            ttf = None
    except OSError:
        ttf = None
    return sdl, img, ttf


RGBA32 = 0x16762004  # SDL_PIXELFORMAT_ABGR8888, bytes R G B A on little-endian machines


class Canvas:
    def __init__(self, libs, w, h):
        self.sdl, self.img, self.ttf = libs
        self.surface = self.sdl.SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, RGBA32)
        self.r = self.sdl.SDL_CreateSoftwareRenderer(self.surface)
        self.font = None
        if self.ttf:
            for path in ("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
                if os.path.exists(path):
                    self.font = self.ttf.TTF_OpenFont(path.encode(), 13)
                    break
        self.cache = {}

    def fill(self, rgb, rect=None):
        self.sdl.SDL_SetRenderDrawColor(self.r, rgb[0], rgb[1], rgb[2], 255)
        if rect is None:
            self.sdl.SDL_RenderClear(self.r)
        else:
            self.sdl.SDL_RenderFillRect(self.r, ctypes.byref(Rect(*[int(v) for v in rect])))

    def texture(self, file, w, h):
        key = (file, w, h)
        if key not in self.cache:
            rw = self.sdl.SDL_RWFromFile(os.path.join(ART, file).encode(), b"rb")
            surf = self.img.IMG_LoadSizedSVG_RW(rw, w, h) if rw else None
            if not surf:
                print("cannot draw", file, self.sdl.SDL_GetError().decode(), file=sys.stderr)
                self.cache[key] = None
            else:
                self.cache[key] = self.sdl.SDL_CreateTextureFromSurface(self.r, surf)
                self.sdl.SDL_FreeSurface(surf)
        return self.cache[key]

    def draw(self, file, cx, cy, w, h, angle=0.0):
        """Draws an SVG with its centre at (cx, cy), w x h pixels, turned by angle degrees clockwise."""
        w, h = max(1, round(w)), max(1, round(h))
        tex = self.texture(file, w, h)
        if tex:
            self.sdl.SDL_RenderCopyEx(self.r, tex, None, ctypes.byref(Rect(round(cx - w / 2), round(cy - h / 2), w, h)),
                                      angle, None, 0)

    def label(self, text, x, y):
        if not self.font:
            return
        surf = self.ttf.TTF_RenderUTF8_Blended(self.font, text.encode(), Color(26, 26, 46, 255))
        if surf:
            tex = self.sdl.SDL_CreateTextureFromSurface(self.r, surf)
            w, h = surf.contents.w, surf.contents.h
            self.sdl.SDL_RenderCopyEx(self.r, tex, None, ctypes.byref(Rect(int(x - w / 2), int(y), w, h)), 0, None, 0)
            self.sdl.SDL_DestroyTexture(tex)
            self.sdl.SDL_FreeSurface(surf)

    def save(self, path):
        self.sdl.SDL_RenderPresent(self.r)
        if self.img.IMG_SavePNG(self.surface, path.encode()) != 0:
            raise SystemExit("cannot write " + path)
        print("wrote", path)


def sheet(libs, sprites, out, scale):
    names = [n for n in sorted(sprites) if not n.startswith("bg_")]
    cols, cell = 10, 150
    rows = (len(names) + cols - 1) // cols
    c = Canvas(libs, cols * cell, rows * cell)
    c.fill((214, 208, 196))
    for i, name in enumerate(names):
        s = sprites[name]
        x, y = (i % cols) * cell, (i // cols) * cell
        if (i + i // cols) % 2:
            c.fill((200, 194, 182), (x, y, cell, cell))
        w, h = s["size"][0] * scale, s["size"][1] * scale
        k = min(1.0, (cell - 24) / max(w, h))
        c.draw(s["file"], x + cell / 2, y + (cell - 16) / 2, w * k, h * k)
        c.label(name, x + cell / 2, y + cell - 17)
    c.save(os.path.join(out, "sheet.png"))
    # backgrounds side by side
    bgs = [n for n in sorted(sprites) if n.startswith("bg_")]
    bw, bh = 270, 480
    c = Canvas(libs, bw * len(bgs) + 10 * (len(bgs) + 1), bh + 20)
    c.fill((60, 60, 70))
    for i, name in enumerate(bgs):
        c.draw(sprites[name]["file"], 10 + i * (bw + 10) + bw / 2, 10 + bh / 2, bw, bh)
    c.save(os.path.join(out, "backgrounds.png"))


def scene(libs, sprites, out, bg, skin, creature, index):
    """A mock level at 540 x 960 (half of 1080p): world x -2.81..2.81, y -5..5, y up."""
    u = 96.0
    W, H = 540, 960
    c = Canvas(libs, W, H)

    def at(x, y):
        return W / 2 + x * u, H / 2 - y * u

    def put(name, x, y, k=1.0, angle=0.0):
        s = sprites[name]
        w, h = s["size"][0] * u * k, s["size"][1] * u * k
        px, py = at(x, y)
        piv = s.get("pivot", [0.5, 0.5])
        # shift so that the pivot lands on (x, y)
        px += (0.5 - piv[0]) * w
        py -= (0.5 - piv[1]) * h
        c.draw(s["file"], px, py, w, h, angle)

    def rope(a, b):
        s = sprites["rope"]
        seg = s["size"][0] * u
        thick = 0.11 * u
        dx, dy = b[0] - a[0], b[1] - a[1]
        length = math.hypot(dx, dy) * u
        ang = -math.degrees(math.atan2(dy, dx))
        n = max(1, round(length / seg))
        for i in range(n):
            t = (i + 0.5) / n
            px, py = at(a[0] + dx * t, a[1] + dy * t)
            c.draw(s["file"], px, py, length / n + 1, thick, ang)

    put(bg, 0, 0)
    candy = (0.25, 1.6)
    for anchor in ((-1.3, 3.6), (1.4, 3.9)):
        rope(anchor, candy)
        put("anchor", *anchor)
    put("suspension_circle", -1.2, -0.4)
    put("bubble", 1.5, -0.6)
    put("candy_" + skin, 1.5, -0.6, 0.9)
    put("candy_" + skin, *candy)
    for i, (x, y) in enumerate(((0.25, 0.4), (0.0, -0.8), (-0.3, -2.0))):
        put("star", x, y)
    put("ruby", 1.9, 1.2)
    put("spikes", -1.6, -2.6)
    put("spikes", -0.6, -2.6)
    put("creature_%s_idle" % creature, 0, -3.4)
    for i, pose in enumerate(("eat", "sad", "blink")):
        put("creature_%s_%s" % (creature, pose), -2.1 + i * 0.9 + (0.6 if i else 0), -4.45, 0.45)
    put("btn_pause", -2.3, 4.5, 0.8)
    put("btn_replay", 2.3, 4.5, 0.8)
    c.save(os.path.join(out, "scene_%d.png" % index))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "/tmp/art_sheet"
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ART, "sprites.json")) as inp:
        sprites = json.load(inp)["sprites"]
    libs = load_libs()
    sheet(libs, sprites, out, 96)
    skins = ["stripes", "dots", "swirl", "checks", "star"]
    creatures = ["round", "tall", "wide", "horned", "eared"]
    for i, bg in enumerate(["bg_kitchen", "bg_garden", "bg_storm", "bg_lab", "bg_sky"]):
        if bg in sprites:
            scene(libs, sprites, out, bg, skins[i], creatures[i], i + 1)


if __name__ == "__main__":
    main()
