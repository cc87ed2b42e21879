#!/usr/bin/env python3
"""Draws the sample promotion picture of the leaderboard server's sample configuration
(server/sample/v1/promo_sky.png) from the game's own art: the sky background, a candy
floating in a bubble and the round creature waiting below. Rasterised with SDL2_image,
the library the game draws with.

    python3 tools/make_sample_promo.py
"""
import ctypes
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "data", "art")
OUT = os.path.join(ROOT, "server", "sample", "v1", "promo_sky.png")
W, H = 1200, 600


def inner(name, prefix):
    """The drawing of one art file without its <svg> element, its ids made unique."""
    text = open(os.path.join(ART, name)).read()
    body = re.sub(r"^<svg[^>]*>", "", text.strip())
    body = re.sub(r"</svg>\s*$", "", body)
    body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s_%s"' % (prefix, m.group(1)), body)
    return re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s_%s)" % (prefix, m.group(1)), body)


def svg():
    parts = [
        # The sky page, cut to the picture's wide shape.
        '<g transform="scale(1.111) translate(0,-700)">%s</g>' % inner("bg_sky.svg", "sky"),
        '<g transform="translate(290,90) scale(2.2)">%s</g>' % inner("bubble.svg", "bub"),
        '<g transform="translate(338,138) scale(1.9)">%s</g>' % inner("candy_swirl.svg", "candy"),
        '<g transform="translate(720,150) scale(1.45)">%s</g>' % inner("creature_round_idle.svg", "cre"),
    ]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (W, H, W, H, "".join(parts)))


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int)]


def main():
    sdl = ctypes.CDLL("libSDL2-2.0.so.0")
    img = ctypes.CDLL("libSDL2_image-2.0.so.0")
    sdl.SDL_RWFromConstMem.restype = ctypes.c_void_p
    sdl.SDL_RWFromConstMem.argtypes = [ctypes.c_char_p, ctypes.c_int]
    img.IMG_LoadSizedSVG_RW.restype = ctypes.POINTER(Surface)
    img.IMG_LoadSizedSVG_RW.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    img.IMG_SavePNG.argtypes = [ctypes.POINTER(Surface), ctypes.c_char_p]
    data = svg().encode()
    rw = sdl.SDL_RWFromConstMem(data, len(data))
    surf = img.IMG_LoadSizedSVG_RW(rw, W, H)
    if not surf:
        raise SystemExit("the picture could not be drawn")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    if img.IMG_SavePNG(surf, OUT.encode()) != 0:
        raise SystemExit("could not write " + OUT)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
