#!/usr/bin/env python3
"""Writes the game's art: every SVG in data/art/ and the sprite table data/art/sprites.json.

The pictures are drawn here from parametric shapes (circles, ellipses, rounded rectangles and
polygons clipped to circles) with gradients and outlines, in one style: Okabe-Ito colours, a dark
outline in a darkened tone of the fill, light from the top left. Only SVG features that the game's
rasteriser draws are used: paths, circles, ellipses, rects with rx, user-space linear and radial
gradients, fill, stroke, opacity and transforms (no filters, masks, clip paths, text or styles).

One world unit is 192 px at 1080 x 1920, so each file's width and height are its size in world
units times 192; nine-slice borders in sprites.json are in those pixels. Run it again after
changing anything here: python3 tools/make_art.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "data", "art")
PX = 192  # pixels per world unit at 1080p
LINE = 6  # outline width in pixels

# Okabe-Ito colours, the backbone of the palette
ORANGE = "#E69F00"
SKY = "#56B4E9"
GREEN = "#009E73"
YELLOW = "#F0E442"
BLUE = "#0072B2"
VERMILLION = "#D55E00"
PURPLE = "#CC79A7"
INK = "#1A1A2E"
CREAM = "#FFF7E6"
WHITE = "#FFFFFF"

SPRITES = {}  # name -> sprite table entry, in the order made


# ---------------------------------------------------------------- colour helpers

def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in t)


def mix(a, b, t):
    """Colour a moved a fraction t towards colour b."""
    ra, rb = rgb(a), rgb(b)
    return hexc([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def light(c, t=0.45):
    return mix(c, WHITE, t)


def dark(c, t=0.35):
    return mix(c, INK, t)


def outline(c):
    """The outline tone of a fill: the fill darkened towards near-black, never pure black."""
    return mix(c, INK, 0.62)


def grey(c, t=0.5):
    """The colour with some of its saturation taken out (for calm backgrounds)."""
    r, g, b = rgb(c)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return hexc([v + (y - v) * t for v in (r, g, b)])


# ---------------------------------------------------------------- geometry helpers

def f(v):
    """A coordinate written short: one decimal, no trailing zero."""
    s = "%.1f" % v
    return s[:-2] if s.endswith(".0") else ("0" if s == "-0" else s)


def poly(points):
    return "M" + " ".join("%s %s" % (f(x), f(y)) for x, y in points) + "Z"


def circle_path(cx, cy, r):
    """A circle as two arcs, so many dots fit in one short path."""
    return "M%s %sa%s %s 0 1 0 %s 0a%s %s 0 1 0 %s 0Z" % (f(cx - r), f(cy), f(r), f(r), f(2 * r), f(r), f(r),
                                                       f(-2 * r))


def circle_poly(cx, cy, r, n=72):
    return [(cx + r * math.cos(2 * math.pi * i / n), cy + r * math.sin(2 * math.pi * i / n)) for i in range(n)]


def clip(subject, clipper):
    """Sutherland-Hodgman: the part of a polygon inside a convex polygon whose points run clockwise on
    screen (y down), as circle_poly makes them."""
    def inside(p, a, b):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

    def cross(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / d
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = list(subject)
    for i in range(len(clipper)):
        a, b = clipper[i], clipper[(i + 1) % len(clipper)]
        src, out = out, []
        if not src:
            break
        for j in range(len(src)):
            p, q = src[j], src[(j + 1) % len(src)]
            if inside(q, a, b):
                if not inside(p, a, b):
                    out.append(cross(p, q, a, b))
                out.append(q)
            elif inside(p, a, b):
                out.append(cross(p, q, a, b))
    return out


def rotate(points, deg, cx, cy):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


def star_points(cx, cy, ro, ri, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(turn + 180 * i / n)
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, ro, ri, n=5, k=0.28):
    """A star path with rounded tips and rounded inner corners (quadratic curves at each point)."""
    pts = star_points(cx, cy, ro, ri, n)
    m = len(pts)
    d = ""
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = (p1[0] + (p0[0] - p1[0]) * k, p1[1] + (p0[1] - p1[1]) * k)
        b = (p1[0] + (p2[0] - p1[0]) * k, p1[1] + (p2[1] - p1[1]) * k)
        d += ("M" if i == 0 else "L") + "%s %s Q%s %s %s %s" % (f(a[0]), f(a[1]), f(p1[0]), f(p1[1]), f(b[0]), f(b[1]))
    return d + "Z"


# ---------------------------------------------------------------- SVG writing

class Svg:
    """One SVG file: gradients go to <defs>, shapes to the body, in drawing order."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs, self.body = [], []
        self.n = 0

    def _id(self):
        self.n += 1
        return "g%d" % self.n

    def linear(self, x1, y1, x2, y2, stops):
        gid = self._id()
        s = "".join(_stop(o, c) for o, c in stops)
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                         '</linearGradient>' % (gid, f(x1), f(y1), f(x2), f(y2), s))
        return "url(#%s)" % gid

    def radial(self, cx, cy, r, stops):
        gid = self._id()
        s = "".join(_stop(o, c) for o, c in stops)
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s'
                         '</radialGradient>' % (gid, f(cx), f(cy), f(r), s))
        return "url(#%s)" % gid

    def ball(self, cx, cy, r, c):
        """The standard shading of a round object lit from the top left."""
        return self.radial(cx - 0.35 * r, cy - 0.4 * r, 1.45 * r, [(0, light(c, 0.45)), (0.45, c), (1, dark(c, 0.3))])

    def add(self, tag, **attrs):
        self.body.append(_tag(tag, attrs))

    def raw(self, text):
        self.body.append(text)

    def circle(self, cx, cy, r, **a):
        self.add("circle", cx=cx, cy=cy, r=r, **a)

    def ellipse(self, cx, cy, rx, ry, **a):
        self.add("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **a)

    def rect(self, x, y, w, h, rx=0, **a):
        self.add("rect", x=x, y=y, width=w, height=h, rx=rx, **a)

    def path(self, d, **a):
        self.add("path", d=d, **a)

    def shadow(self, cx, cy, rx, ry, strength=0.22):
        """A faint soft drop shadow: an ellipse fading out at its rim."""
        g = self.radial(cx, cy, max(rx, ry), [(0, _rgba(INK, strength)), (0.6, _rgba(INK, strength * 0.7)),
                                             (1, _rgba(INK, 0))])
        if abs(rx - ry) < 0.01:
            self.circle(cx, cy, rx, fill=g)
        else:
            # the gradient is round; squash the ellipse through a transform around its centre
            sy = ry / rx
            self.raw('<g transform="translate(0 %s) scale(1 %s)">%s</g>' % (
                f(cy * (1 - sy)), "%.3f" % sy, _tag("circle", dict(cx=cx, cy=cy, r=rx, fill=g))))

    def highlight(self, cx, cy, rx, ry, deg=-35, opacity=0.55):
        self.ellipse(0, 0, rx, ry, fill=WHITE, opacity=opacity,
                     transform="translate(%s %s) rotate(%s)" % (f(cx), f(cy), f(deg)))

    def text(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
                % (round(self.w), round(self.h), f(self.w), f(self.h)))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "".join(self.body) + "</svg>\n"


def _rgba(c, a):
    return (c, a)


def _stop(o, c):
    if isinstance(c, tuple):
        return '<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o) if o not in (0, 1) else o, c[0],
                                                                          "%.2f" % c[1])
    return '<stop offset="%s" stop-color="%s"/>' % ("%.2f" % o if o not in (0, 1) else o, c)


def _tag(tag, attrs):
    parts = []
    for k, v in attrs.items():
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        parts.append('%s="%s"' % (k, v))
    return "<%s %s/>" % (tag, " ".join(parts))


def save(name, svg, size=None, pivot=None, border=None, file=None):
    """Writes name.svg (or file) and adds its sprite table entry; size in world units."""
    file = file or name + ".svg"
    with open(os.path.join(ART, file), "w") as out:
        out.write(svg.text())
    entry = {"file": file, "size": [round(v, 4) for v in (size or (svg.w / PX, svg.h / PX))]}
    if pivot:
        entry["pivot"] = pivot
    if border:
        entry["border"] = border
    SPRITES[name] = entry


def stroke(c, w=LINE):
    return dict(stroke=outline(c), stroke_width=w, stroke_linejoin="round", stroke_linecap="round")


# ---------------------------------------------------------------- candies

CANDY_PX = 128  # canvas; the candy's radius is 55 px (0.29 units) plus its outline
CANDY_R = 55


def candy_pattern(kind, cx, cy, r):
    """Pattern polygons (already clipped to the candy) for one skin."""
    rim = circle_poly(cx, cy, r - 1)
    shapes = []
    if kind == "stripes":
        for k in range(-3, 4):
            x0 = cx + k * 26
            band = [(x0, cy - 2 * r), (x0 + 12, cy - 2 * r), (x0 + 12, cy + 2 * r), (x0, cy + 2 * r)]
            shapes.append(clip(rotate(band, 35, cx, cy), rim))
    elif kind == "dots":
        for (dx, dy, dr) in [(0, 0, 11), (-27, -24, 9), (27, -24, 9), (-34, 12, 9), (34, 12, 9), (0, 35, 9),
                             (-14, -45, 6), (14, -45, 6), (-50, -8, 5), (50, -8, 5), (-26, 42, 6), (26, 42, 6)]:
            shapes.append(clip(circle_poly(cx + dx, cy + dy, dr, 24), rim))
    elif kind == "swirl":
        arms, twist = 6, 1.1
        for k in range(arms):
            a0 = 2 * math.pi * k / arms
            w = 0.6 * math.pi / arms
            outer, inner = [], []
            for i in range(0, 25):
                rho = r * 1.15 * i / 24
                t = twist * rho / r
                outer.append((cx + rho * math.cos(a0 + t), cy + rho * math.sin(a0 + t)))
                inner.append((cx + rho * math.cos(a0 + w + t * 1.25), cy + rho * math.sin(a0 + w + t * 1.25)))
            shapes.append(clip(outer + inner[::-1], rim))
    elif kind == "checks":
        s = 26
        for i in range(-3, 3):
            for j in range(-3, 3):
                if (i + j) % 2 == 0:
                    sq = [(cx + i * s, cy + j * s), (cx + (i + 1) * s, cy + j * s),
                          (cx + (i + 1) * s, cy + (j + 1) * s), (cx + i * s, cy + (j + 1) * s)]
                    shapes.append(clip(rotate(sq, 45, cx, cy), rim))
    return [s for s in shapes if len(s) >= 3]


def candy(kind, base, pattern_colour):
    s = Svg(CANDY_PX, CANDY_PX)
    cx = cy = CANDY_PX / 2
    r = CANDY_R
    s.circle(cx, cy, r, fill=s.ball(cx, cy, r, base))
    if kind == "star":
        # a rounded star in a light ring
        s.circle(cx, cy, r - 9, fill="none", stroke=pattern_colour, stroke_width=5, opacity=0.85)
        s.path(rounded_star(cx, cy + 2, 36, 16), fill=pattern_colour, stroke=outline(base), stroke_width=3,
               stroke_linejoin="round")
    else:
        d = "".join(poly(p) for p in candy_pattern(kind, cx, cy, r))
        s.path(d, fill=pattern_colour, opacity=0.92)
    # soft shade on the lower right over the pattern, then the highlight and the outline
    s.circle(cx, cy, r, fill=s.radial(cx - 0.3 * r, cy - 0.35 * r, 1.35 * r,
                                      [(0, _rgba(INK, 0)), (0.62, _rgba(INK, 0)), (1, _rgba(INK, 0.35))]))
    s.highlight(cx - 22, cy - 25, 17, 10, -40, 0.6)
    s.circle(cx - 36, cy - 10, 4, fill=WHITE, opacity=0.55)
    s.circle(cx, cy, r, fill="none", **stroke(base))
    return s


CANDIES = [
    ("stripes", ORANGE, CREAM),
    ("dots", PURPLE, CREAM),
    ("swirl", VERMILLION, CREAM),
    ("checks", SKY, WHITE),
    ("star", GREEN, YELLOW),
]


def make_candies():
    for kind, base, pat in CANDIES:
        save("candy_" + kind, candy(kind, base, pat))
    # the demo scene's ball: a plain candy in the first skin's colour
    s = Svg(115.2, 115.2)
    c = 57.6
    s.circle(c, c, 50, fill=s.ball(c, c, 50, ORANGE))
    s.highlight(c - 19, c - 22, 15, 9, -40, 0.6)
    s.circle(c, c, 50, fill="none", **stroke(ORANGE))
    save("ball", s, size=(0.6, 0.6))
    # the candy breaking: rounded chunks and crumbs flying out (one picture; the animator scales,
    # turns and fades it)
    s = Svg(0.8 * PX, 0.8 * PX)
    c = 0.4 * PX
    rng_angles = [0.1, 0.95, 1.8, 2.6, 3.5, 4.3, 5.2]
    for i, a in enumerate(rng_angles):
        d = 42 + (i % 3) * 8
        x, y = c + d * math.cos(a), c + d * math.sin(a)
        col = (ORANGE, CREAM, VERMILLION, PURPLE, CREAM, SKY, GREEN)[i]
        chunk = rotate([(x - 12, y - 8), (x + 10, y - 11), (x + 13, y + 7), (x - 2, y + 12), (x - 13, y + 5)],
                       math.degrees(a) * 1.7, x, y)
        s.path(poly(chunk), fill=col, stroke=outline(col if col != CREAM else ORANGE), stroke_width=4,
               stroke_linejoin="round")
        s.circle(x - 3, y - 3, 3, fill=WHITE, opacity=0.6)
    for i in range(10):
        a = 0.45 + i * 0.63
        d = 60 + (i % 2) * 8
        s.circle(c + d * math.cos(a), c + d * math.sin(a), 4 + (i % 3), fill=CREAM, stroke=outline(ORANGE),
                 stroke_width=2)
    sparkle(s, c, c, 22, WHITE, 0.9)
    save("candy_burst", s)
    # a round soft shadow for anything that floats (place it a little below and right)
    s = Svg(128, 128)
    s.shadow(64, 64, 60, 60, 0.3)
    save("shadow", s)


# ---------------------------------------------------------------- creatures

CW, CH = 240, 288  # canvas; the object's origin is at (120, 216): pivot [0.5, 0.25]
OX, OY = 120, 216
MOUTH_Y = OY - 0.35 * PX  # the mouth sits 0.35 units above the origin


class Body:
    """A creature's silhouette and where its face goes."""

    def __init__(self, colour, eye_y, eye_dx, eye_r, mouth_y, mouth_w, draw):
        self.colour, self.eye_y, self.eye_dx, self.eye_r = colour, eye_y, eye_dx, eye_r
        self.mouth_y, self.mouth_w, self.draw = mouth_y, mouth_w, draw


def feet(s, c, xs, y):
    for x in xs:
        s.ellipse(x, y, 24, 13, fill=s.ball(x, y, 24, dark(c, 0.12)), **stroke(c))


def draw_round(s, c):
    feet(s, c, (OX - 45, OX + 45), 252)
    cy, r = 160, 92
    s.circle(OX, cy, r, fill=s.ball(OX, cy, r, c), **stroke(c))
    s.ellipse(OX, cy + 40, 52, 38, fill=light(c, 0.35), opacity=0.55)
    s.highlight(OX - 48, cy - 52, 22, 12, -40, 0.45)


def draw_tall(s, c):
    feet(s, c, (OX - 32, OX + 32), 254)
    # a capsule: a tall rounded rectangle
    x, y, w, h = OX - 66, 30, 132, 224
    s.rect(x, y, w, h, rx=66, fill=s.radial(OX - 26, 80, 190, [(0, light(c, 0.45)), (0.45, c), (1, dark(c, 0.3))]),
           **stroke(c))
    s.ellipse(OX, 200, 40, 42, fill=light(c, 0.35), opacity=0.55)
    s.highlight(OX - 36, 70, 18, 12, -30, 0.45)
    # a tuft of hair on top
    s.path("M%s 36 Q%s 6 %s 14 Q%s 24 %s 36" % (f(OX - 14), f(OX - 6), f(OX + 8), f(OX + 8), f(OX + 10)),
           fill=c, **stroke(c))


def draw_wide(s, c):
    feet(s, c, (OX - 62, OX + 62), 254)
    cy = 180
    # eye bumps on top, drawn under the body so the outline joins them
    for dx in (-52, 52):
        s.circle(OX + dx, 122, 36, fill=s.ball(OX + dx, 122, 36, c), **stroke(c))
    s.ellipse(OX, cy, 112, 72, fill=s.radial(OX - 40, cy - 40, 150, [(0, light(c, 0.45)), (0.45, c),
                                                                     (1, dark(c, 0.3))]), **stroke(c))
    for dx in (-52, 52):  # hide the bumps' lower outline inside the body
        s.circle(OX + dx, 124, 30, fill=s.ball(OX + dx, 122, 36, c))
    s.ellipse(OX, cy + 36, 70, 28, fill=light(c, 0.35), opacity=0.55)
    s.highlight(OX - 76, cy - 30, 16, 9, -35, 0.4)


def draw_horned(s, c):
    feet(s, c, (OX - 44, OX + 44), 252)
    for side in (-1, 1):
        # a horn that sweeps out and up, narrowing to a rounded tip (only hazards are pointed)
        base, ctrl, tip = (OX + side * 56, 104), (OX + side * 104, 84), (OX + side * 84, 30)
        def off(p, d, ux, uy):
            return (p[0] + d * ux, p[1] + d * uy)
        bx, by = tip[0] - base[0], tip[1] - base[1]
        ln = math.hypot(bx, by)
        ux, uy = -by / ln, bx / ln  # across the horn
        bl, br = off(base, -24, ux, uy), off(base, 24, ux, uy)
        cl, cr = off(ctrl, -14, ux, uy), off(ctrl, 14, ux, uy)
        tl, tr = off(tip, -7, ux, uy), off(tip, 7, ux, uy)
        d = "M%s %s Q%s %s %s %s A7 7 0 0 %d %s %s Q%s %s %s %sZ" % (
            f(bl[0]), f(bl[1]), f(cl[0]), f(cl[1]), f(tl[0]), f(tl[1]), 1, f(tr[0]), f(tr[1]),
            f(cr[0]), f(cr[1]), f(br[0]), f(br[1]))
        s.path(d, fill=s.linear(0, 30, 0, 104, [(0, WHITE), (1, mix(CREAM, ORANGE, 0.45))]), **stroke(ORANGE))
        for k in (0.35, 0.6):  # ridges across the horn
            px = (1 - k) ** 2 * base[0] + 2 * k * (1 - k) * ctrl[0] + k * k * tip[0]
            py = (1 - k) ** 2 * base[1] + 2 * k * (1 - k) * ctrl[1] + k * k * tip[1]
            w = 20 * (1 - k) + 6
            s.path("M%s %s L%s %s" % (f(px - w * ux), f(py - w * uy), f(px + w * ux), f(py + w * uy)),
                   stroke=mix(CREAM, ORANGE, 0.6), stroke_width=3, stroke_linecap="round", opacity=0.7)
    cy = 164
    s.ellipse(OX, cy, 92, 90, fill=s.ball(OX, cy, 92, c), **stroke(c))
    s.ellipse(OX, cy + 40, 52, 36, fill=light(c, 0.35), opacity=0.55)
    s.highlight(OX - 48, cy - 52, 22, 12, -40, 0.45)


def draw_eared(s, c):
    feet(s, c, (OX - 44, OX + 44), 252)
    for side in (-1, 1):
        ex, ey = OX + side * 70, 76
        s.circle(ex, ey, 42, fill=s.ball(ex, ey, 42, c), **stroke(c))
        s.circle(ex + side * 2, ey + 2, 24, fill=light(PURPLE, 0.35))
    cy, r = 164, 90
    s.circle(OX, cy, r, fill=s.ball(OX, cy, r, c), **stroke(c))
    s.ellipse(OX, cy + 40, 50, 36, fill=light(c, 0.35), opacity=0.55)
    s.highlight(OX - 46, cy - 50, 22, 12, -40, 0.45)


CREATURES = [
    ("round", Body(GREEN, 128, 34, 24, MOUTH_Y + 12, 60, draw_round)),
    ("tall", Body(SKY, 104, 30, 22, MOUTH_Y + 8, 52, draw_tall)),
    ("wide", Body(ORANGE, 120, 52, 24, MOUTH_Y + 30, 84, draw_wide)),
    ("horned", Body(PURPLE, 136, 34, 24, MOUTH_Y + 18, 60, draw_horned)),
    ("eared", Body(BLUE, 136, 34, 24, MOUTH_Y + 18, 60, draw_eared)),
]


def eyes(s, b, pose):
    for side in (-1, 1):
        x, y, r = OX + side * b.eye_dx, b.eye_y, b.eye_r
        if pose == "blink":
            s.path("M%s %s Q%s %s %s %s" % (f(x - r), f(y), f(x), f(y + r * 0.7), f(x + r), f(y)),
                   fill="none", stroke=INK, stroke_width=6, stroke_linecap="round")
            continue
        s.ellipse(x, y, r, r * 1.12, fill=WHITE, stroke=outline(b.colour), stroke_width=5)
        look = (0, -0.3) if pose in ("idle", "eat") else (side * -0.15, 0.35)
        px, py = x + look[0] * r, y + look[1] * r
        pr = r * (0.55 if pose != "eat" else 0.6)
        s.circle(px, py, pr, fill=INK)
        s.circle(px - pr * 0.35, py - pr * 0.4, pr * 0.33, fill=WHITE)
        if pose == "sad":
            # brows tilted up towards the middle, and a lid over the top of the eye
            s.path("M%s %s Q%s %s %s %s" % (f(x - r * 1.1), f(y - r * 0.5), f(x), f(y - r * 0.75),
                                           f(x + r * 1.1), f(y - r * 0.5)), fill=b.colour, stroke=outline(b.colour),
                   stroke_width=4)
            bx0, bx1 = x + side * r * 0.9, x - side * r * 0.6
            s.path("M%s %s L%s %s" % (f(bx0), f(y - r * 1.35), f(bx1), f(y - r * 1.75)), fill="none", stroke=INK,
                   stroke_width=6, stroke_linecap="round")
    if pose == "idle" or pose == "blink":
        for side in (-1, 1):  # cheeks
            s.ellipse(OX + side * (b.eye_dx + b.eye_r * 0.9), b.eye_y + b.eye_r * 1.6, 12, 7, fill=PURPLE,
                      opacity=0.45)


def mouth(s, b, pose):
    x, y, w = OX, b.mouth_y, b.mouth_w
    inside = "#4A1530"
    tongue = "#F28CB1"
    if pose == "eat":
        h = w * 0.95
        s.ellipse(x, y + 4, w * 0.72, h * 0.66, fill=inside, stroke=outline(b.colour), stroke_width=5)
        s.ellipse(x, y + 4 + h * 0.36, w * 0.42, h * 0.24, fill=tongue)
        for side in (-1, 1):  # two front teeth
            s.rect(x + side * 10 - 8, y + 4 - h * 0.64, 16, 15, rx=5, fill=WHITE, stroke=outline(b.colour),
                   stroke_width=2)
    elif pose == "sad":
        s.path("M%s %s Q%s %s %s %s" % (f(x - w * 0.35), f(y + 12), f(x), f(y - 10), f(x + w * 0.35), f(y + 12)),
               fill="none", stroke=INK, stroke_width=6, stroke_linecap="round")
        # a tear under one eye
        tx, ty = OX - b.eye_dx - b.eye_r * 0.4, b.eye_y + b.eye_r * 1.5
        s.path("M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(tx), f(ty), f(tx + 9), f(ty + 14), f(tx), f(ty + 18),
                                                      f(tx - 9), f(ty + 14), f(tx), f(ty)),
               fill=light(SKY, 0.2), stroke=BLUE, stroke_width=2.5)
    else:
        # a happy D-shaped smile with a little tongue
        hw = w * 0.42
        d = "M%s %s Q%s %s %s %s Q%s %s %s %sZ" % (f(x - hw), f(y - 6), f(x), f(y + 2), f(x + hw), f(y - 6),
                                                   f(x), f(y + 34), f(x - hw), f(y - 6))
        s.path(d, fill=inside, stroke=INK, stroke_width=5, stroke_linejoin="round")
        s.ellipse(x, y + 14, hw * 0.45, 6, fill=tongue)


def make_creatures():
    for name, b in CREATURES:
        for pose in ("idle", "eat", "sad", "blink"):
            s = Svg(CW, CH)
            s.shadow(OX, 262, 96, 16, 0.3)
            b.draw(s, b.colour)
            eyes(s, b, pose)
            mouth(s, b, pose)
            save("creature_%s_%s" % (name, pose), s, pivot=[0.5, 0.25])


# ---------------------------------------------------------------- rope, anchor, ring

ROPE = "#E8C48E"


def make_rope():
    # a tileable strip: u runs along the rope, v across it; twists repeat every 32 px
    w, h = 64, 24
    s = Svg(w, h)
    s.rect(0, 2, w, h - 4, fill=s.linear(0, 2, 0, h - 2, [(0, light(ROPE, 0.35)), (0.5, ROPE), (1, dark(ROPE, 0.2))]))
    band = dark(ROPE, 0.22)
    box = [(w, 3), (w, h - 3), (0, h - 3), (0, 3)]
    d = ""
    for k in range(-1, 4):
        x0 = k * 32
        strand = [(x0, h), (x0 + 12, h), (x0 + 26, 0), (x0 + 14, 0)]
        c = clip(strand, box)
        if len(c) >= 3:
            d += poly(c)
    s.path(d, fill=band, opacity=0.85)
    s.rect(0, 6, w, 3, fill=WHITE, opacity=0.3)
    rim = "#5C3B1E"  # a warm dark brown reads better against the tan than the cool outline tone
    s.rect(0, 0, w, 3.5, fill=rim)
    s.rect(0, h - 3.5, w, 3.5, fill=rim)
    save("rope", s)


def make_anchor():
    steel = "#8C9BAE"
    s = Svg(69.12, 69.12)
    c, r = 34.56, 24
    s.shadow(c + 4, c + 6, r + 6, r + 6, 0.25)
    s.circle(c, c, r, fill=s.ball(c, c, r, steel), **stroke(steel))
    s.circle(c, c, 9, fill=dark(steel, 0.45), stroke=outline(steel), stroke_width=3)
    s.circle(c - 2, c - 2, 3.5, fill=light(steel, 0.4))
    s.highlight(c - 10, c - 12, 7, 4, -40, 0.7)
    save("anchor", s, size=(0.36, 0.36))


def make_ring():
    # the suspension circle: a sky-blue ring whose centre line has a radius of 0.6 units
    size = 1.4
    s = Svg(size * PX, size * PX)
    c = size * PX / 2
    r = 0.6 * PX
    s.circle(c, c, r + 14, fill="none", stroke=outline(SKY), stroke_width=4, opacity=0.9)
    s.circle(c, c, r, fill="none", stroke=s.radial(c - 0.4 * r, c - 0.4 * r, 2 * r,
                                                   [(0, light(SKY, 0.5)), (0.5, SKY), (1, dark(SKY, 0.2))]),
             stroke_width=22)
    s.circle(c, c, r - 14, fill="none", stroke=outline(SKY), stroke_width=4, opacity=0.9)
    s.circle(c, c, r - 16, fill=SKY, opacity=0.08)
    for i in range(12):  # little studs round the ring
        a = 2 * math.pi * i / 12
        x, y = c + r * math.cos(a), c + r * math.sin(a)
        s.circle(x, y, 4.5, fill=WHITE, opacity=0.85)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.94), f(c - r * 0.34), f(r), f(r), f(c - r * 0.34),
                                          f(c - r * 0.94)), fill="none", stroke=WHITE, stroke_width=6,
           stroke_linecap="round", opacity=0.6)
    save("suspension_circle", s)


# ---------------------------------------------------------------- star, ruby, bubble

def star_shape(s, cx, cy, ro, colour=YELLOW, shadow=True):
    if shadow:
        s.shadow(cx + 5, cy + 8, ro * 0.95, ro * 0.95, 0.22)
    s.path(rounded_star(cx, cy, ro, ro * 0.5), fill=s.radial(cx - ro * 0.4, cy - ro * 0.5, ro * 1.6,
                                                             [(0, light(colour, 0.6)), (0.4, colour),
                                                              (1, mix(colour, ORANGE, 0.55))]),
           stroke=outline(ORANGE), stroke_width=LINE, stroke_linejoin="round")
    s.path(rounded_star(cx - ro * 0.06, cy - ro * 0.06, ro * 0.55, ro * 0.27), fill=WHITE, opacity=0.35)
    s.highlight(cx - ro * 0.28, cy - ro * 0.3, ro * 0.18, ro * 0.1, -40, 0.8)


def sparkle(s, x, y, r, colour=WHITE, opacity=1.0):
    d = "M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %sZ" % (
        f(x), f(y - r), f(x + r * 0.15), f(y - r * 0.15), f(x + r), f(y), f(x + r * 0.15), f(y + r * 0.15),
        f(x), f(y + r), f(x - r * 0.15), f(y + r * 0.15), f(x - r), f(y), f(x - r * 0.15), f(y - r * 0.15), f(x),
        f(y - r))
    s.path(d, fill=colour, opacity=opacity)


def make_star():
    s = Svg(110, 110)
    star_shape(s, 55, 54, 44)
    sparkle(s, 88, 20, 10, WHITE, 0.9)
    save("star", s)
    # the collected burst, three frames growing and fading (0.75 units across)
    for i, t in enumerate((0.35, 0.65, 1.0), 1):
        size = 144
        s = Svg(size, size)
        c = size / 2
        s.circle(c, c, 20 + 44 * t, fill="none", stroke=YELLOW, stroke_width=10 * (1.1 - t) + 3, opacity=1 - 0.5 * t)
        for k in range(8):
            a = 2 * math.pi * k / 8 + 0.2
            rr = 22 + 44 * t
            col = YELLOW if k % 2 == 0 else WHITE
            sparkle(s, c + rr * math.cos(a), c + rr * math.sin(a), 14 * (1.15 - t * 0.5), col, 1 - 0.4 * t)
        if i == 1:
            star_shape(s, c, c, 30, shadow=False)
        else:
            s.circle(c, c, 22 * (1 - t) + 4, fill=WHITE, opacity=0.8 * (1 - t) + 0.1)
        save("star_burst_%d" % i, s)


def make_ruby():
    s = Svg(90, 90)
    cx, cy = 45, 46
    s.shadow(cx + 4, cy + 8, 34, 34, 0.22)
    # a cushion-cut gem seen from above: an outer octagon, a table in the middle, facets between
    outer = [(cx - 18, cy - 32), (cx + 18, cy - 32), (cx + 34, cy - 12), (cx + 34, cy + 8), (cx, cy + 36),
             (cx - 34, cy + 8), (cx - 34, cy - 12)]
    table = [(cx - 12, cy - 20), (cx + 12, cy - 20), (cx + 20, cy - 8), (cx, cy + 18), (cx - 20, cy - 8)]
    s.path(poly(outer), fill=s.radial(cx - 12, cy - 18, 70, [(0, light(PURPLE, 0.35)), (0.5, PURPLE),
                                                             (1, dark(PURPLE, 0.35))]), **stroke(PURPLE))
    facets = [(outer[0], outer[1], table[1], table[0], light(PURPLE, 0.5)),
              (outer[1], outer[2], table[2], table[1], light(PURPLE, 0.2)),
              (outer[6], outer[0], table[0], table[4], light(PURPLE, 0.3)),
              (outer[2], outer[3], outer[4], table[3], dark(PURPLE, 0.2)),
              (outer[4], outer[5], table[4], table[3], dark(PURPLE, 0.08)),
              (outer[5], outer[6], table[4], table[4], PURPLE)]
    for a, b, c, d, col in facets:
        s.path(poly([a, b, c, d]), fill=col, opacity=0.85)
    s.path(poly(table), fill=s.linear(cx - 12, cy - 20, cx + 10, cy + 18, [(0, light(PURPLE, 0.6)),
                                                                            (1, PURPLE)]),
           stroke=dark(PURPLE, 0.25), stroke_width=2, stroke_linejoin="round")
    s.path(poly(outer), fill="none", **stroke(PURPLE))
    sparkle(s, cx - 10, cy - 14, 9, WHITE, 0.95)
    sparkle(s, cx + 30, cy - 30, 7, WHITE, 0.85)
    save("ruby", s)


def make_bubble():
    size = 0.8 * PX
    s = Svg(size, size)
    c = size / 2
    r = c - 6
    s.circle(c, c, r, fill=s.radial(c, c, r, [(0, _rgba(SKY, 0.08)), (0.7, _rgba(SKY, 0.18)), (1, _rgba(SKY, 0.5))]))
    s.circle(c, c, r, fill="none", stroke=BLUE, stroke_width=4, opacity=0.8)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.78), f(c - r * 0.2), f(r * 0.8), f(r * 0.8), f(c - r * 0.2),
                                          f(c - r * 0.78)), fill="none", stroke=WHITE, stroke_width=9,
           stroke_linecap="round", opacity=0.8)
    s.circle(c - r * 0.62, c + r * 0.05, 5, fill=WHITE, opacity=0.7)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(c + r * 0.8), f(c + r * 0.2), f(r * 0.82), f(r * 0.82), f(c + r * 0.2),
                                          f(c + r * 0.8)), fill="none", stroke=WHITE, stroke_width=4,
           stroke_linecap="round", opacity=0.45)
    save("bubble", s)
    s = Svg(size, size)  # the pop: a broken ring of droplets
    for k in range(10):
        a = 2 * math.pi * k / 10
        x, y = c + r * 0.95 * math.cos(a), c + r * 0.95 * math.sin(a)
        s.circle(x, y, 7 if k % 2 else 5, fill=light(SKY, 0.3), stroke=BLUE, stroke_width=2.5)
        x2, y2 = c + r * 0.7 * math.cos(a + 0.3), c + r * 0.7 * math.sin(a + 0.3)
        s.path("M%s %s L%s %s" % (f(x2), f(y2), f(c + r * 0.55 * math.cos(a + 0.3)),
                                  f(c + r * 0.55 * math.sin(a + 0.3))), stroke=WHITE, stroke_width=4,
               stroke_linecap="round", opacity=0.8)
    save("bubble_pop", s)
    # what a waiting bubble sits on: a faint drop shadow to the lower right and a soft blue glow
    # around it (1 unit across); left behind when the bubble catches the candy, where it fades away
    size = 1.0 * PX
    s = Svg(size, size)
    c = size / 2
    s.shadow(c + 10, c + 14, r * 0.95, r * 0.95, 0.08)
    s.circle(c, c, c - 2, fill=s.radial(c, c, c - 2, [(0, _rgba(SKY, 0)), (0.62, _rgba(SKY, 0.05)),
                                                         (0.8, _rgba(SKY, 0.4)), (1, _rgba(SKY, 0))]))
    for k, (a, d, rr) in enumerate(((-2.4, 0.9, 4.5), (-0.3, 0.93, 3.5), (1.9, 0.88, 3))):
        sparkle(s, c + c * d * math.cos(a), c + c * d * math.sin(a), rr * 2.2, WHITE, 0.7)
    save("bubble_back", s)


# ---------------------------------------------------------------- hazards and helpers from the level plan

def make_hazards():
    # spikes: a tileable strip of vermillion and yellow teeth on a dark bar (the only pointed shape)
    w, h = 96, 48
    s = Svg(w, h)
    s.rect(0, 30, w, 18, rx=6, fill=s.linear(0, 30, 0, 48, [(0, light(INK, 0.35)), (1, INK)]),
           stroke=INK, stroke_width=3)
    for k in range(4):
        x = k * 24
        s.path(poly([(x + 1, 34), (x + 12, 3), (x + 23, 34)]),
               fill=s.linear(x, 3, x, 34, [(0, YELLOW), (0.55, ORANGE), (1, VERMILLION)]),
               stroke=outline(VERMILLION), stroke_width=3, stroke_linejoin="miter")
        s.path(poly([(x + 9, 26), (x + 12, 10), (x + 14, 26)]), fill=WHITE, opacity=0.5)
    save("spikes", s)
    make_spike_pieces()
    # spider: a dark round body with legs, friendly eyes (0.55 units); "spider_step" is the other
    # half of its walk (the "move" animation flips between the two), legs swapped up and down
    for name, phase in (("spider", 0), ("spider_step", 1)):
        save(name, spider_art(phase))
    # lightning bolt tile (yellow and vermillion, jagged)
    s = Svg(64, 128)
    bolt = [(38, 2), (12, 66), (30, 66), (20, 126), (54, 50), (34, 50), (48, 2)]
    s.path(poly(bolt), fill=s.linear(0, 0, 0, 128, [(0, light(YELLOW, 0.4)), (1, YELLOW)]),
           stroke=VERMILLION, stroke_width=5, stroke_linejoin="round")
    save("lightning", s)


LIGHTNING_LEN = 2.0  # world units between the two emitter posts of a lightning band


def lightning_zigzag(x0, x1, cy, amp, n, seed):
    """A jagged line from x0 to x1 about cy: n kinks alternating up and down, jittered."""
    pts = [(x0, cy)]
    for k in range(1, n):
        x = x0 + (x1 - x0) * k / n + ((seed * (k + 3)) % 7 - 3) * 1.5
        pts.append((x, cy + (amp if k % 2 else -amp) * (0.7 + 0.3 * ((seed + k) % 3) / 2)))
    pts.append((x1, cy))
    return pts


def lightning_posts(s, w, cy, lit):
    """The two emitter posts at the band's ends: dark metal with a lamp, lit yellow when on."""
    metal = "#4A4560"
    for x in (0.15 * PX, w - 0.15 * PX):
        s.circle(x, cy, 25, fill=s.ball(x, cy, 25, metal), **stroke(metal))
        lamp = YELLOW if lit else grey(ORANGE, 0.55)
        s.circle(x, cy, 12, fill=s.ball(x, cy, 12, lamp), stroke=outline(VERMILLION), stroke_width=3)
        s.highlight(x - 8, cy - 9, 7, 4, -40, 0.45)


def make_lightning():
    # a lightning band: two emitter posts LIGHTNING_LEN apart with the bolt between them. The
    # off look (posts with dark lamps and a faint dashed line: "a band sits here") is always
    # drawn; the on look (a glowing jagged bolt with lit lamps) lies over it while it is on.
    w, h = (LIGHTNING_LEN + 0.3) * PX, 0.5 * PX
    cy = h / 2
    x0, x1 = 0.15 * PX, w - 0.15 * PX
    s = Svg(w, h)
    s.shadow(w / 2 + 5, cy + 8, w * 0.46, h * 0.18, 0.12)
    s.path("M%s %sH%s" % (f(x0), f(cy), f(x1)), stroke=dark(grey(YELLOW, 0.4), 0.25), stroke_width=6, opacity=0.8,
           stroke_dasharray="10 16", stroke_linecap="round", fill="none")
    lightning_posts(s, w, cy, False)
    save("lightning_rail", s)
    # two shapes of the bolt, the same brightness, swapped slowly by its animation (no flashing)
    for name, seed in (("lightning_band", 5), ("lightning_band2", 8)):
        s = Svg(w, h)
        s.rect(x0, cy - 0.13 * PX, x1 - x0, 0.26 * PX, rx=0.13 * PX,
               fill=s.linear(0, cy - 0.13 * PX, 0, cy + 0.13 * PX,
                             [(0, _rgba(YELLOW, 0)), (0.5, _rgba(YELLOW, 0.6)), (1, _rgba(YELLOW, 0))]))
        zig = lightning_zigzag(x0 + 20, x1 - 20, cy, 0.12 * PX, 12, seed)
        line = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in zig)
        s.path(line, fill="none", stroke=outline(VERMILLION), stroke_width=17, stroke_linejoin="round",
               stroke_linecap="round")
        s.path(line, fill="none", stroke=VERMILLION, stroke_width=12, stroke_linejoin="round", stroke_linecap="round")
        s.path(line, fill="none", stroke=YELLOW, stroke_width=7, stroke_linejoin="round", stroke_linecap="round")
        s.path(line, fill="none", stroke=WHITE, stroke_width=2.5, stroke_linejoin="round", stroke_linecap="round",
               opacity=0.85)
        lightning_posts(s, w, cy, True)
        save(name, s)


def spider_art(phase):
    """The spider seen from the front, its legs in one of two walking poses (phase 0 or 1): in the
    second, the legs the first lifts are down and the others lifted, and the body bobs a little."""
    s = Svg(106, 106)
    c = 53
    bob = 1.5 if phase else 0
    for side in (-1, 1):
        for k, (dy, reach) in enumerate(((-14, 40), (-2, 46), (10, 44), (22, 36))):
            lift = (5 if (k + (side > 0)) % 2 == phase else -3)
            x0, y0 = c + side * 14, c + dy * 0.6 + bob
            knee = (c + side * reach * 0.7, c + dy - 14 - lift)
            foot = (c + side * (reach - abs(lift) * 0.4), c + dy + 14 - lift)
            s.path("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f(knee[0]), f(knee[1]), f(foot[0]), f(foot[1])),
                   fill="none", stroke=INK, stroke_width=5, stroke_linecap="round")
    body = "#3D3552"
    s.shadow(c + 5, c + 9 + bob, 24, 20, 0.12)
    s.ellipse(c, c + 2 + bob, 26, 24, fill=s.ball(c, c + bob, 26, body), stroke=INK, stroke_width=LINE)
    for side in (-1, 1):
        s.circle(c + side * 9, c - 4 + bob, 7.5, fill=WHITE, stroke=INK, stroke_width=2)
        s.circle(c + side * 9, c - 2 + bob, 4, fill=INK)
        s.circle(c + side * 9 - 1.5, c - 3.5 + bob, 1.5, fill=WHITE)
    s.path("M%s %s Q%s %s %s %s" % (f(c - 6), f(c + 12 + bob), f(c), f(c + 16 + bob), f(c + 6), f(c + 12 + bob)),
           fill="none", stroke=VERMILLION, stroke_width=3, stroke_linecap="round")
    return s

def spike_teeth(s, x0, x1, y_base, y_tip, n):
    """A row of n pointed teeth between x0 and x1, their bases on y_base and tips at y_tip."""
    w = (x1 - x0) / n
    up = y_tip < y_base
    for k in range(n):
        x = x0 + k * w
        s.path(poly([(x + 0.5, y_base), (x + w / 2, y_tip), (x + w - 0.5, y_base)]),
               fill=s.linear(0, y_tip, 0, y_base, [(0, YELLOW), (0.55, ORANGE), (1, VERMILLION)]),
               stroke=outline(VERMILLION), stroke_width=3, stroke_linejoin="miter")
        # a glint on the lit (left) flank
        g = 0.32 if up else 0.68
        s.path(poly([(x + w * 0.38, y_base + (y_tip - y_base) * 0.2), (x + w * 0.49, y_base + (y_tip - y_base) * 0.8),
                     (x + w * 0.52, y_base + (y_tip - y_base) * 0.2)]), fill=WHITE, opacity=0.45 if up else 0.25)


def spike_bar(name, length, hub=False):
    """A dark rounded bar with teeth along both long sides (deadly from every side), `length`
    world units long and 0.36 high; the spinner has a bolt in its middle."""
    w, h = length * PX, 0.36 * PX
    s = Svg(w, h)
    cy = h / 2
    s.shadow(w / 2 + 5, cy + 7, w * 0.48, h * 0.3, 0.16)
    n = max(2, int(round(length / 0.17)))
    spike_teeth(s, 8, w - 8, cy - 4, 2, n)
    spike_teeth(s, 8, w - 8, cy + 4, h - 2, n)
    metal = "#4A4560"
    s.rect(3, cy - 9, w - 6, 18, rx=9, fill=s.linear(0, cy - 9, 0, cy + 9, [(0, light(metal, 0.35)), (1, dark(metal, 0.3))]),
           **stroke(metal))
    s.rect(14, cy - 5, w * 0.4, 3, rx=1.5, fill=WHITE, opacity=0.35)
    if hub:
        s.circle(w / 2, cy, 17, fill=s.ball(w / 2, cy, 17, light(metal, 0.15)), **stroke(metal))
        s.circle(w / 2, cy, 6, fill=dark(metal, 0.4))
    save(name, s)


def make_spike_pieces():
    # the standing spike bar, 1 unit (levels scale it for longer walls) and the spinning bar
    spike_bar("spike_bar", 1.0)
    spike_bar("spike_spinner", 1.7, hub=True)
    # the gliding spike: a round hub with teeth all round (0.6 units)
    size = 0.6 * PX
    s = Svg(size, size)
    c = size / 2
    s.shadow(c + 5, c + 7, 34, 34, 0.18)
    n, ro, ri = 10, c - 3, 30
    for k in range(n):
        a0 = 2 * math.pi * (k - 0.5) / n - math.pi / 2
        a1 = 2 * math.pi * (k + 0.5) / n - math.pi / 2
        am = (a0 + a1) / 2
        pts = [(c + ri * math.cos(a0), c + ri * math.sin(a0)), (c + ro * math.cos(am), c + ro * math.sin(am)),
               (c + ri * math.cos(a1), c + ri * math.sin(a1))]
        s.path(poly(pts), fill=s.linear(c + ro * math.cos(am), c + ro * math.sin(am), c, c,
                                        [(0, YELLOW), (0.5, ORANGE), (1, VERMILLION)]),
               stroke=outline(VERMILLION), stroke_width=3, stroke_linejoin="miter")
    metal = "#4A4560"
    s.circle(c, c, 27, fill=s.ball(c, c, 27, metal), **stroke(metal))
    s.circle(c, c, 9, fill=s.ball(c, c, 9, VERMILLION), stroke=outline(VERMILLION), stroke_width=3)
    s.highlight(c - 10, c - 12, 9, 5, -40, 0.45)
    save("spike_ball", s)
    # a dust piece of a moving object's track: a small soft dot, calm on every background
    size = 0.14 * PX
    s = Svg(size, size)
    c = size / 2
    s.circle(c, c, c - 1, fill=s.radial(c, c, c - 1, [(0, _rgba(CREAM, 0.95)), (0.55, _rgba(CREAM, 0.75)),
                                                     (1, _rgba("#8A7A66", 0.0))]))
    s.circle(c, c, c * 0.45, fill="#B9A68C", opacity=0.75)
    save("dust", s)


def make_helpers():
    # blower: a round blue fan housing with a nozzle pointing right
    s = Svg(176, 144)
    cx, cy = 66, 72
    s.shadow(cx + 6, cy + 8, 58, 58, 0.22)
    s.rect(cx + 20, cy - 34, 78, 68, rx=22, fill=s.linear(0, cy - 34, 0, cy + 34, [(0, light(BLUE, 0.4)),
                                                                                     (1, dark(BLUE, 0.15))]),
           **stroke(BLUE))
    s.rect(cx + 86, cy - 40, 20, 80, rx=9, fill=light(BLUE, 0.25), **stroke(BLUE))
    s.circle(cx, cy, 54, fill=s.ball(cx, cy, 54, BLUE), **stroke(BLUE))
    s.circle(cx, cy, 34, fill=dark(BLUE, 0.35))
    for k in range(3):
        a = 2 * math.pi * k / 3
        x, y = cx + 22 * math.cos(a), cy + 22 * math.sin(a)
        s.ellipse(0, 0, 16, 8, fill=light(SKY, 0.3), transform="translate(%s %s) rotate(%s)" % (
            f(x), f(y), f(math.degrees(a) + 60)))
    s.circle(cx, cy, 8, fill=light(SKY, 0.5), stroke=outline(BLUE), stroke_width=3)
    s.highlight(cx - 24, cy - 28, 14, 8, -40, 0.5)
    save("blower", s)
    # the blower's puff: a small white cloud streaming to the right, with two speed lines behind it
    s = Svg(0.6 * PX, 0.45 * PX)
    w, h = s.w, s.h
    for x, y, r in ((w * 0.34, h * 0.56, 24), (w * 0.56, h * 0.4, 27), (w * 0.74, h * 0.58, 22)):
        s.circle(x, y, r, fill=light(SKY, 0.8), **stroke(SKY, 5))
    for x, y, r in ((w * 0.34, h * 0.56, 24), (w * 0.56, h * 0.4, 27), (w * 0.74, h * 0.58, 22)):
        s.circle(x, y, r - 2.5, fill=s.radial(x - r * 0.3, y - r * 0.35, r * 1.3, [(0, WHITE), (0.6, WHITE),
                                                                                (1, light(SKY, 0.6))]))
    s.highlight(w * 0.5, h * 0.3, 10, 5, -25, 0.9)
    for y, x0, x1 in ((h * 0.3, 6, w * 0.22), (h * 0.72, 10, w * 0.18)):
        s.path("M%s %s L%s %s" % (f(x0), f(y), f(x1), f(y)), stroke=light(SKY, 0.2), stroke_width=5,
               stroke_linecap="round", opacity=0.8)
    save("blower_puff", s)
    # float: a springy bumper bar in bluish green, 1 unit long (levels stretch it along x); its
    # lighter top band is the bouncing face, the darker base sits under it
    s = Svg(192, 60)
    s.shadow(100, 44, 90, 12, 0.18)
    s.rect(4, 8, 184, 40, rx=20, fill=s.linear(0, 8, 0, 48, [(0, light(GREEN, 0.5)), (0.45, GREEN),
                                                             (1, dark(GREEN, 0.3))]), **stroke(GREEN))
    s.rect(12, 13, 168, 13, rx=6.5, fill=light(GREEN, 0.62), opacity=0.85)
    s.rect(22, 15, 104, 5, rx=2.5, fill=WHITE, opacity=0.6)
    for x in (30, 96, 162):
        s.circle(x, 37, 3.5, fill=dark(GREEN, 0.35), opacity=0.7)
    save("float", s)
    # portal: concentric rings in blue and reddish purple
    s = Svg(154, 154)
    c = 77
    s.circle(c, c, 68, fill=s.radial(c, c, 68, [(0, INK), (0.55, dark(BLUE, 0.3)), (1, SKY)]), **stroke(BLUE))
    for r, col in ((50, PURPLE), (34, SKY), (18, WHITE)):
        s.circle(c, c, r, fill="none", stroke=col, stroke_width=6, opacity=0.8, stroke_dasharray="18 10")
    s.highlight(c - 30, c - 34, 16, 8, -40, 0.35)
    save("portal", s)


# ---------------------------------------------------------------- portals and the gravity switch

def make_portal():
    """A portal in three layers, 1 unit across, its open face pointing up (the object's y axis):
    portal_back is the closed metal cup on the lower side with the dark hole, portal_swirl the
    spiral that the animator spins inside it, portal_rim the glowing ring with three chevrons
    pointing out of the face. portal_sparks is the effect that flies in and out of the face."""
    size = PX
    c = size / 2
    r = 0.42 * PX
    s = Svg(size, size)
    s.shadow(c + 6, c + 10, r * 1.02, r * 1.02, 0.22)
    # the cup: a thick dark crescent round the lower half (the closed back of the door)
    metal = mix(BLUE, INK, 0.45)
    s.circle(c, c, r, fill=s.linear(0, c - r, 0, c + r, [(0, dark(BLUE, 0.2)), (1, metal)]), **stroke(metal))
    s.path("M%s %s A%s %s 0 0 0 %s %s A%s %s 0 0 1 %s %sZ" % (
        f(c - r + 3), f(c + 4), f(r - 3), f(r - 3), f(c + r - 3), f(c + 4), f(r * 0.86), f(r * 0.62),
        f(c - r + 3), f(c + 4)), fill=mix(metal, WHITE, 0.12))
    for a in (150, 120, 90, 60, 30):  # rivets along the cup
        x, y = c + (r - 11) * math.cos(math.radians(a)), c + (r - 11) * math.sin(math.radians(a))
        s.circle(x, y, 4, fill=light(metal, 0.35))
    # the hole
    s.circle(c, c - 10, r * 0.72, fill=s.radial(c, c - 10, r * 0.72, [(0, INK), (0.7, dark(PURPLE, 0.55)),
                                                                     (1, PURPLE)]))
    save("portal_back", s)
    s = Svg(size, size)
    arms = ""
    for k in range(3):
        a0 = 2 * math.pi * k / 3
        pts = []
        for i in range(14):
            t = i / 13
            rr = r * 0.64 * (0.12 + 0.88 * t)
            a = a0 + 2.2 * t
            pts.append((c + rr * math.cos(a), c - 10 + rr * math.sin(a)))
        arms += "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    s.path(arms, fill="none", stroke=light(SKY, 0.25), stroke_width=9, stroke_linecap="round", opacity=0.75)
    s.path(arms, fill="none", stroke=WHITE, stroke_width=3, stroke_linecap="round", opacity=0.6)
    s.circle(c, c - 10, 9, fill=WHITE, opacity=0.8)
    save("portal_swirl", s)
    s = Svg(size, size)
    s.circle(c, c - 10, r * 0.72 + 4, fill="none", stroke=SKY, stroke_width=9, opacity=0.95)
    s.circle(c, c - 10, r * 0.72 + 4, fill="none", stroke=WHITE, stroke_width=3, opacity=0.55)
    # the face side glows brighter: a bright arc over the top
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(c - r * 0.7), f(c - 18), f(r * 0.72 + 4), f(r * 0.72 + 4),
                                          f(c + r * 0.7), f(c - 18)), fill="none", stroke=WHITE,
           stroke_width=6, stroke_linecap="round", opacity=0.8)
    for dx in (-0.5, 0, 0.5):  # chevrons pointing out of the face
        x = c + dx * r
        y = c - r - 4 + abs(dx) * 16
        s.path("M%s %s L%s %s L%s %s" % (f(x - 11), f(y + 7), f(x), f(y - 4), f(x + 11), f(y + 7)), fill="none",
               stroke=WHITE, stroke_width=7, stroke_linecap="round", stroke_linejoin="round", opacity=0.9)
    s.highlight(c - r * 0.55, c - r * 0.55, 12, 6, -40, 0.45)
    save("portal_rim", s)
    # the effect: a ring of small sparkles in sky blue and purple
    size = 0.7 * PX
    s = Svg(size, size)
    c = size / 2
    for k in range(8):
        a = 2 * math.pi * k / 8
        x, y = c + c * 0.7 * math.cos(a), c + c * 0.7 * math.sin(a)
        sparkle(s, x, y, 13 if k % 2 else 9, light(SKY, 0.3) if k % 2 else light(PURPLE, 0.3), 0.95)
    s.circle(c, c, c * 0.38, fill="none", stroke=WHITE, stroke_width=4, opacity=0.6, stroke_dasharray="10 8")
    save("portal_sparks", s)


def make_gravity_switch():
    """The gravity switch, a round button 0.85 units across: gravity_down (normal gravity, bluish
    green, the arrow pointing down onto a floor bar) and gravity_up (flipped, orange, the arrow up
    under a ceiling bar), so the two looks differ by icon as well as colour."""
    size = 0.85 * PX
    c = size / 2
    r = c - 8
    for name, col, up in (("gravity_down", GREEN, False), ("gravity_up", ORANGE, True)):
        s = Svg(size, size)
        s.shadow(c + 5, c + 8, r, r, 0.24)
        s.circle(c, c, r, fill=s.ball(c, c, r, col), **stroke(col))
        s.circle(c, c, r * 0.74, fill=dark(col, 0.12), opacity=0.55)
        k = -1 if up else 1  # +1: the arrow points down (screen y grows downwards)
        tip = c + k * r * 0.42
        tail = c - k * r * 0.42
        arrow = "M%s %s L%s %s L%s %s L%s %s L%s %s L%s %s L%s %sZ" % (
            f(c - 10), f(tail), f(c + 10), f(tail), f(c + 10), f(c + k * 2), f(c + 24), f(c + k * 2),
            f(c), f(tip), f(c - 24), f(c + k * 2), f(c - 10), f(c + k * 2))
        s.path(arrow, fill=WHITE, stroke=outline(col), stroke_width=4, stroke_linejoin="round")
        bar_y = tip + k * 8
        s.rect(c - 30, bar_y - 4, 60, 8, rx=4, fill=WHITE, stroke=outline(col), stroke_width=3)
        s.highlight(c - r * 0.45, c - r * 0.5, r * 0.22, r * 0.12, -40, 0.55)
        save(name, s)


def make_slide():
    # slide rail: a steel groove 3.9 units between its end stops, which stand a little beyond
    # (sprite 4.3 units); the handle runs along its middle line
    steel = "#8C9BAE"
    length = 4.3 * PX
    s = Svg(length, 0.3 * PX)
    w, h = s.w, s.h
    cy = h / 2
    s.shadow(w / 2 + 5, cy + 8, w / 2 - 20, 12, 0.18)
    s.rect(14, cy - 15, w - 28, 30, rx=15, fill=s.linear(0, cy - 15, 0, cy + 15, [(0, light(steel, 0.35)), (0.5, steel),
                                                                               (1, dark(steel, 0.25))]),
           **stroke(steel))
    s.rect(28, cy - 4, w - 56, 8, rx=4, fill=dark(steel, 0.5))
    s.rect(30, cy - 11, w - 60, 3.5, rx=1.75, fill=WHITE, opacity=0.35)
    for x in (22, w - 22):  # the end stops
        s.circle(x, cy, 24, fill=s.ball(x, cy, 24, BLUE), **stroke(BLUE))
        s.highlight(x - 7, cy - 9, 8, 4, -40, 0.55)
    save("slide_rail", s)
    # slide handle: a round blue grip with arrows pointing along the rail; the rope's anchor pin
    # sits on its middle
    s = Svg(0.62 * PX, 0.62 * PX)
    c, r = s.w / 2, 0.26 * PX
    s.shadow(c + 5, c + 7, r + 4, r + 4, 0.25)
    s.circle(c, c, r, fill=s.ball(c, c, r, SKY), **stroke(BLUE))
    s.circle(c, c, r - 13, fill="none", stroke=light(SKY, 0.45), stroke_width=4, opacity=0.8)
    for k in (-1, 1):  # arrows along the rail
        tip, base = c + k * (r - 6), c + k * (r - 20)
        s.path("M%s %s L%s %s L%s %s Z" % (f(tip), f(c), f(base), f(c - 10), f(base), f(c + 10)),
               fill=WHITE, stroke=outline(BLUE), stroke_width=3, stroke_linejoin="round", opacity=0.95)
    s.highlight(c - r * 0.4, c - r * 0.5, r * 0.3, r * 0.16, -40, 0.6)
    save("slide_handle", s)


# ---------------------------------------------------------------- backgrounds

BG_W, BG_H = 5.625 * PX, 10 * PX


def bg_base(top, bottom):
    s = Svg(BG_W, BG_H)
    s.rect(0, 0, BG_W, BG_H, fill=s.linear(0, 0, 0, BG_H, [(0, top), (1, bottom)]))
    return s


def vignette(s, strength=0.22):
    s.rect(0, 0, BG_W, BG_H, fill=s.radial(BG_W / 2, BG_H * 0.45, BG_H * 0.62,
                                           [(0, _rgba(INK, 0)), (0.7, _rgba(INK, 0)), (1, _rgba(INK, strength))]))


def make_backgrounds():
    W, H = BG_W, BG_H
    # 1. Kitchen Table: a soft wallpaper of faint dots above a warm wooden table edge
    s = bg_base(grey("#F3E3C8", 0.3), grey("#E9CFA6", 0.3))
    dots = []
    for j in range(0, 26):
        for i in range(0, 16):
            x, y = i * 72 + (36 if j % 2 else 0), j * 60 + 20
            if abs(x - W / 2) > 300 or y < 160:  # keep the middle clear
                dots.append(circle_path(x, y, 6))
    s.path("".join(dots), fill=grey(ORANGE, 0.6), opacity=0.16)
    s.rect(0, H - 250, W, 250, fill=s.linear(0, H - 250, 0, H, [(0, grey("#C9965E", 0.35)),
                                                               (1, grey("#9C6B3C", 0.35))]))
    s.rect(0, H - 262, W, 22, fill=grey("#DDB07A", 0.3))
    for y in (H - 170, H - 90):
        s.rect(0, y, W, 4, fill=grey("#7A5230", 0.4), opacity=0.35)
    s.rect(0, H - 266, W, 6, fill=grey("#7A5230", 0.4), opacity=0.5)
    vignette(s)
    save("bg_kitchen", s)
    # 2. Windy Garden: pale sky, a few soft clouds at the top, rolling hills at the bottom
    s = bg_base(grey("#CFE8F5", 0.35), grey("#EAF4EA", 0.35))
    for (x, y, k) in ((180, 170, 1.0), (820, 300, 0.8), (560, 110, 0.6)):
        for dx, dy, r in ((-60, 10, 50), (0, -10, 70), (70, 8, 52), (130, 22, 36), (-110, 24, 34)):
            s.circle(x + dx * k, y + dy * k, r * k, fill=mix(WHITE, grey("#CFE8F5", 0.35), 0.3))
    s.path("M0 %s Q%s %s %s %s T%s %s V%s H0Z" % (f(H - 330), f(W * 0.25), f(H - 420), f(W * 0.55), f(H - 320),
                                                   f(W), f(H - 360), f(H)), fill=grey("#9CCB8A", 0.45))
    s.path("M0 %s Q%s %s %s %s T%s %s V%s H0Z" % (f(H - 200), f(W * 0.3), f(H - 280), f(W * 0.6), f(H - 210),
                                                   f(W), f(H - 250), f(H)), fill=grey("#7DB56E", 0.45))
    for x in (90, 300, 760, 990):
        s.circle(x, H - 120, 10, fill=grey(YELLOW, 0.3), opacity=0.7)
        s.circle(x, H - 120, 4, fill=grey(ORANGE, 0.3), opacity=0.7)
    vignette(s)
    save("bg_garden", s)
    # 3. Storm Works: slate blue-grey, pipes and rivets along the sides, dark clouds at the top
    s = bg_base(grey("#8A98AA", 0.4), grey("#B9C3CC", 0.4))
    for (x, y, k) in ((150, 90, 1.1), (700, 60, 1.2), (1000, 180, 0.8)):
        for dx, dy, r in ((-60, 10, 55), (0, -10, 75), (70, 8, 58), (130, 22, 40)):
            s.circle(x + dx * k, y + dy * k, r * k, fill=mix(grey("#6B7789", 0.3), grey("#8A98AA", 0.4), 0.45))
    pipe = grey("#7E8C99", 0.3)
    for x in (40, W - 40):
        s.rect(x - 22, 0, 44, H, fill=pipe, opacity=0.6)
        s.rect(x - 12, 0, 8, H, fill=WHITE, opacity=0.12)
        for y in range(120, int(H), 300):
            s.rect(x - 30, y, 60, 24, rx=8, fill=grey("#65727F", 0.3), opacity=0.7)
    s.rect(0, H - 160, W, 160, fill=grey("#6E7B88", 0.3), opacity=0.6)
    for x in range(30, int(W), 90):
        s.circle(x, H - 130, 6, fill=grey("#4F5A66", 0.3), opacity=0.5)
    vignette(s, 0.28)
    save("bg_storm", s)
    # 4. Star Lab: muted indigo with faint stars and a soft grid far from the middle
    s = bg_base(grey("#3C4470", 0.35), grey("#5A5F86", 0.35))
    grid = ""
    for x in range(0, int(W) + 1, 120):
        grid += "M%s 0V%s" % (x, f(H))
    for y in range(0, int(H) + 1, 120):
        grid += "M0 %sH%s" % (y, f(W))
    s.path(grid, fill="none", stroke=WHITE, stroke_width=1.5, opacity=0.05)
    seed = 7
    for k in range(60):
        seed = (seed * 1103515245 + 12345) % 2 ** 31  # a fixed pseudo-random scatter
        x = seed % int(W)
        seed = (seed * 1103515245 + 12345) % 2 ** 31
        y = seed % int(H)
        if abs(x - W / 2) < 260 and 300 < y < H - 300:
            continue
        s.circle(x, y, 2 + (k % 3), fill=WHITE, opacity=0.25 + 0.1 * (k % 3))
    # a faint ringed planet low in the left corner, clear of the score and buttons at the top
    px, py = 120, H - 250
    s.circle(px, py, 62, fill=s.radial(px - 24, py - 26, 90, [(0, grey("#D9C9F0", 0.3)), (1, grey("#7D6FA8", 0.3))]),
             opacity=0.45)
    s.ellipse(0, 0, 104, 22, fill="none", stroke=grey("#D9C9F0", 0.3), stroke_width=7, opacity=0.4,
              transform="translate(%s %s) rotate(-18)" % (f(px), f(py)))
    vignette(s, 0.3)
    save("bg_lab", s)
    # 5. Sky Fort: high pale sky with cloud banks and two towers at the lower corners
    s = bg_base(grey("#A9D3EE", 0.35), grey("#F4E9DA", 0.3))
    for (x, y, k) in ((120, 260, 1.0), (960, 420, 1.0), (540, 140, 0.7)):
        for dx, dy, r in ((-70, 10, 55), (0, -12, 78), (80, 8, 60), (150, 24, 40), (-130, 26, 38)):
            s.circle(x + dx * k, y + dy * k, r * k, fill=mix(WHITE, grey("#A9D3EE", 0.35), 0.3))
    stone = grey("#C7B9A6", 0.35)
    for x0 in (0, W - 170):
        s.rect(x0, H - 520, 170, 520, fill=stone)
        for i in range(4):
            s.rect(x0 + i * 44, H - 560, 32, 48, rx=4, fill=stone)
        for y in range(int(H - 470), int(H), 70):
            s.rect(x0, y, 170, 3, fill=grey("#9C8E7C", 0.3), opacity=0.5)
        s.rect(x0 + 62, H - 420, 46, 70, rx=23, fill=grey("#7C6F60", 0.3), opacity=0.6)
    s.rect(0, H - 140, W, 140, fill=WHITE, opacity=0.45)
    for x in range(0, int(W) + 120, 120):
        s.circle(x, H - 140, 60, fill=WHITE, opacity=0.55)
    vignette(s)
    save("bg_sky", s)


# ---------------------------------------------------------------- interface

ICON = 96  # icon canvas in pixels (0.5 units)


def icon_glyph(s, name, c, k=1.0, colour=WHITE, line=None):
    """Draws one interface glyph centred at c (pixels), k = scale from the 96 px design."""
    ol = line or INK
    st = dict(stroke=ol, stroke_width=5 * k, stroke_linejoin="round", stroke_linecap="round")
    x, y = c

    def P(pts):
        return poly([(x + px * k, y + py * k) for px, py in pts])

    if name == "pause":
        for dx in (-14, 14):
            s.rect(x + (dx - 8) * k, y - 24 * k, 16 * k, 48 * k, rx=6 * k, fill=colour, **st)
    elif name == "play":
        s.path(P([(-14, -26), (26, 0), (-14, 26)]), fill=colour, **st)
    elif name == "next":
        s.path(P([(-26, -24), (6, 0), (-26, 24)]), fill=colour, **st)
        s.path(P([(2, -24), (30, 0), (2, 24)]), fill=colour, **st)
    elif name == "back":
        s.path(P([(8, -26), (-24, 0), (8, 26)]), fill=colour, **st)
        s.rect(x - 4 * k, y - 10 * k, 30 * k, 20 * k, rx=6 * k, fill=colour, **st)
        s.path(P([(6, -22), (-20, 0), (6, 22)]), fill=colour)
    elif name == "replay":
        r = 22 * k
        s.path("M%s %s A%s %s 0 1 0 %s %s" % (f(x + r * 0.7), f(y - r * 0.7), f(r), f(r), f(x + r), f(y + 2 * k)),
               fill="none", stroke=ol, stroke_width=17 * k, stroke_linecap="round")
        s.path("M%s %s A%s %s 0 1 0 %s %s" % (f(x + r * 0.7), f(y - r * 0.7), f(r), f(r), f(x + r), f(y + 2 * k)),
               fill="none", stroke=colour, stroke_width=8 * k, stroke_linecap="round")
        s.path(P([(6, -34), (26, -20), (4, -8)]), fill=colour, **st)
    elif name == "menu":
        for dy in (-18, 0, 18):
            s.rect(x - 26 * k, y + (dy - 6) * k, 52 * k, 12 * k, rx=6 * k, fill=colour, **st)
    elif name in ("sound_on", "sound_off"):
        s.path(P([(-30, -10), (-17, -10), (-2, -25), (-2, 25), (-17, 10), (-30, 10)]), fill=colour, **st)
        if name == "sound_on":
            for r in (15, 27):
                a = math.radians(48)
                d = "M%s %s A%s %s 0 0 1 %s %s" % (f(x + (-4 + r * math.cos(a)) * k), f(y - r * math.sin(a) * k),
                                                  f(r * k), f(r * k), f(x + (-4 + r * math.cos(a)) * k),
                                                  f(y + r * math.sin(a) * k))
                s.path(d, fill="none", stroke=ol, stroke_width=12 * k, stroke_linecap="round")
                s.path(d, fill="none", stroke=colour, stroke_width=5 * k, stroke_linecap="round")
    elif name in ("music_on", "music_off"):
        s.path(P([(-20, -18), (22, -28), (22, -16), (-20, -6)]), fill=colour, **st)
        s.rect(x - 20 * k, y - 14 * k, 8 * k, 34 * k, fill=colour, **st)
        s.rect(x + 14 * k, y - 24 * k, 8 * k, 34 * k, fill=colour, **st)
        s.ellipse(x - 24 * k, y + 20 * k, 11 * k, 9 * k, fill=colour, **st)
        s.ellipse(x + 10 * k, y + 10 * k, 11 * k, 9 * k, fill=colour, **st)
        s.rect(x - 19 * k, y - 12 * k, 6 * k, 30 * k, fill=colour)
        s.rect(x + 15 * k, y - 22 * k, 6 * k, 30 * k, fill=colour)
    elif name == "settings":
        # a cog: eight rounded teeth around a wheel with a hole
        for i in range(8):
            a = math.radians(i * 45)
            ca, sa = math.cos(a), math.sin(a)
            tooth = [(-7, 18), (7, 18), (6, 31), (-6, 31)]
            s.path(P([(px * ca - py * sa, px * sa + py * ca) for px, py in tooth]), fill=colour, **st)
        s.circle(x, y, 22 * k, fill=colour, **st)
        s.circle(x, y, 9 * k, fill=ol)
    elif name == "lock":
        s.path("M%s %s V%s A%s %s 0 0 1 %s %s V%s" % (f(x - 14 * k), f(y - 2 * k), f(y - 14 * k), f(14 * k),
                                                    f(14 * k), f(x + 14 * k), f(y - 14 * k), f(y - 2 * k)),
               fill="none", stroke=ol, stroke_width=15 * k, stroke_linecap="round")
        s.path("M%s %s V%s A%s %s 0 0 1 %s %s V%s" % (f(x - 14 * k), f(y - 2 * k), f(y - 14 * k), f(14 * k),
                                                    f(14 * k), f(x + 14 * k), f(y - 14 * k), f(y - 2 * k)),
               fill="none", stroke=light(INK, 0.7), stroke_width=6 * k, stroke_linecap="round")
        s.rect(x - 24 * k, y - 6 * k, 48 * k, 36 * k, rx=8 * k, fill=s.linear(0, y - 6 * k, 0, y + 30 * k, [
            (0, light(ORANGE, 0.3)), (1, ORANGE)]), **st)
        s.circle(x, y + 8 * k, 5 * k, fill=INK)
        s.rect(x - 2.5 * k, y + 8 * k, 5 * k, 12 * k, rx=2 * k, fill=INK)
    if name.endswith("_off"):
        # a slash across, drawn dark under light so it reads on any button
        s.path("M%s %s L%s %s" % (f(x - 26 * k), f(y - 26 * k), f(x + 26 * k), f(y + 26 * k)), stroke=ol,
               stroke_width=16 * k, stroke_linecap="round")
        s.path("M%s %s L%s %s" % (f(x - 26 * k), f(y - 26 * k), f(x + 26 * k), f(y + 26 * k)),
               stroke=VERMILLION, stroke_width=7 * k, stroke_linecap="round")


ICONS = ["pause", "play", "next", "back", "replay", "menu", "sound_on", "sound_off", "music_on", "music_off",
         "lock", "settings"]


def round_button(s, c, r, colour):
    x, y = c
    s.circle(x + 3, y + 7, r, fill=INK, opacity=0.25)
    s.circle(x, y, r, fill=s.ball(x, y, r, colour), stroke=outline(colour), stroke_width=LINE)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (f(x - r * 0.72), f(y - r * 0.3), f(r * 0.78), f(r * 0.78),
                                          f(x - r * 0.15), f(y - r * 0.76)), fill="none", stroke=WHITE,
           stroke_width=r * 0.12, stroke_linecap="round", opacity=0.5)


BUTTON_COLOURS = {"play": GREEN, "next": GREEN, "replay": ORANGE, "back": ORANGE}


def make_interface():
    for name in ICONS:
        s = Svg(ICON, ICON)
        icon_glyph(s, name, (ICON / 2, ICON / 2))
        save("icon_" + name, s)
        # the same glyph on a ready-made round button (0.75 units: a 48 dp touch target)
        size = 144
        s = Svg(size, size)
        round_button(s, (size / 2 - 2, size / 2 - 4), 60, BUTTON_COLOURS.get(name, SKY))
        icon_glyph(s, name, (size / 2 - 2, size / 2 - 4), 1.05)
        save("btn_" + name, s)
    for colour_name, colour in (("blue", SKY), ("orange", ORANGE), ("green", GREEN)):
        s = Svg(144, 144)
        round_button(s, (70, 68), 60, colour)
        save("button_round_" + colour_name, s)
    # star slots: empty (a dark hollow star) and full
    s = Svg(ICON, ICON)
    s.path(rounded_star(48, 50, 42, 21), fill=INK, opacity=0.3, stroke=light(INK, 0.3), stroke_width=LINE,
           stroke_linejoin="round")
    s.path(rounded_star(48, 50, 24, 12), fill=WHITE, opacity=0.15)
    save("star_slot_empty", s)
    s = Svg(ICON, ICON)
    star_shape(s, 48, 50, 42, shadow=False)
    save("star_slot_full", s)
    # the wide text button of the demo scene (nine-slice, 40 px borders) and a blue twin
    for name, colour in (("button", ORANGE), ("button_blue", SKY), ("button_green", GREEN)):
        w, h = 4 * PX, 1.6 * PX
        s = Svg(w, h)
        s.rect(6, 12, w - 12, h - 18, rx=36, fill=INK, opacity=0.25)
        s.rect(6, 4, w - 12, h - 18, rx=36, fill=s.linear(0, 4, 0, h - 14, [(0, light(colour, 0.4)), (0.5, colour),
                                                                           (1, dark(colour, 0.2))]),
               stroke=outline(colour), stroke_width=LINE)
        s.rect(26, 14, w - 52, 20, rx=10, fill=WHITE, opacity=0.35)
        save(name, s, size=(4, 1.6), border=[40, 40, 40, 40])
    # the dialog panel (nine-slice, 64 px borders): cream card, softer outline, header band
    w = h = 2 * PX
    s = Svg(w, h)
    s.rect(8, 16, w - 16, h - 20, rx=44, fill=INK, opacity=0.25)
    s.rect(6, 6, w - 12, h - 16, rx=44, fill=s.linear(0, 6, 0, h - 10, [(0, "#FFFDF7"), (1, "#F4E6CC")]),
           stroke=mix(ORANGE, INK, 0.35), stroke_width=5)
    s.rect(20, 18, w - 40, 10, rx=5, fill=WHITE, opacity=0.7)
    save("panel", s, border=[64, 64, 64, 64])
    # a dark translucent veil behind dialogs
    s = Svg(64, 64)
    s.rect(0, 0, 64, 64, fill=INK, opacity=0.55)
    save("veil", s)
    make_level_buttons()


def make_level_buttons():
    size = 1.0 * PX  # a 1 x 1 unit tile; the level number is a text label over it

    def tile(face, edge, dim=False):
        s = Svg(size, size)
        s.rect(10, 18, size - 20, size - 22, rx=34, fill=INK, opacity=0.25)
        s.rect(8, 8, size - 16, size - 22, rx=34, fill=s.linear(0, 8, 0, size - 14, [(0, light(face, 0.35)),
                                                                                   (1, dark(face, 0.1))]),
               stroke=edge, stroke_width=LINE)
        s.rect(26, 18, size - 52, 12, rx=6, fill=WHITE, opacity=0.35 if not dim else 0.15)
        return s

    s = tile(SKY, outline(SKY))
    save("level_open", s)
    locked = grey(SKY, 0.8)
    s = tile(locked, outline(locked), True)
    icon_glyph(s, "lock", (size / 2, size / 2 - 6), 1.15)
    save("level_locked", s)
    for n in (0, 1, 2, 3):
        s = tile(SKY, outline(SKY) if n < 3 else mix(ORANGE, INK, 0.3))
        for i in range(3):
            x = size / 2 + (i - 1) * 46
            y = size - 44 - (8 if i == 1 else 0)
            if i < n:
                star_shape(s, x, y, 22, shadow=False)
            else:
                s.path(rounded_star(x, y, 22, 11), fill=INK, opacity=0.3, stroke=outline(SKY), stroke_width=4,
                       stroke_linejoin="round")
        save("level_stars_%d" % n, s)
    SPRITES["level_starred"] = dict(SPRITES["level_stars_3"])


def main():
    os.makedirs(ART, exist_ok=True)
    make_candies()
    make_creatures()
    make_rope()
    make_anchor()
    make_ring()
    make_star()
    make_ruby()
    make_bubble()
    make_hazards()
    make_lightning()
    make_helpers()
    make_portal()
    make_gravity_switch()
    make_slide()
    make_backgrounds()
    make_interface()
    # sprites not made here (added by hand to the table) are kept
    path = os.path.join(ART, "sprites.json")
    table = {}
    if os.path.exists(path):
        with open(path) as inp:
            table = json.load(inp).get("sprites", {})
    for name, entry in table.items():
        if name not in SPRITES and os.path.exists(os.path.join(ART, entry.get("file", ""))):
            SPRITES[name] = entry
    lines = ['  "%s": %s' % (name, json.dumps(SPRITES[name])) for name in sorted(SPRITES)]
    with open(path, "w") as out:
        out.write('{"sprites": {\n' + ",\n".join(lines) + "\n}}\n")
    print("wrote %d sprites to %s" % (len(SPRITES), os.path.relpath(path, ROOT)))


if __name__ == "__main__":
    main()
