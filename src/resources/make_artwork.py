#!/usr/bin/env python3
"""Draws the launcher's artwork: the menu picture and the application icon.

    python3 make_artwork.py [OUTPUT_DIR]
    python3 make_artwork.py --desktop OUTPUT_DIR

The first form writes picture.bmp (149 x 133, 8-bit BMP with a 256-colour
palette), icon.ico (32 x 32, 16 colours with its transparency mask) and
icon.png (the same icon) into OUTPUT_DIR, by default the folder of this script,
where they are committed. The second form writes the desktop's icons, which the
build makes: the icon in full colour, drawn afresh at each size a desktop asks
for (icon-16.png ... icon-256.png), and the same drawing as a scalable
icon.svg. The output is the same byte for byte on every run, so the committed
files can be checked against it.

The motif is a compact disc seen from its data side, a rainbow caught in its
tracks, above the raised letters "ORV".
"""

import math
import os
import struct
import sys
import zlib

PICTURE_SIZE = (149, 133)
ICON_SIZE = 32
SUPERSAMPLE = 4

# The light falls from the upper left; the rainbow lies across it.
LIGHT_ANGLE = math.radians(-125.0)
RAINBOW_ANGLE = math.radians(-35.0)


# --- colour helpers -------------------------------------------------------

def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def scale(c, k):
    return tuple(x * k for x in c)


def hue_colour(h):
    """A fully saturated colour of hue h in [0, 1)."""
    h = (h % 1.0) * 6.0
    i = int(h) % 6  # a hue a hair below 0 wraps to 1.0 and so to 6
    f = h - i
    q, t = 1.0 - f, f
    return [(1, t, 0), (q, 1, 0), (0, 1, t), (0, q, 1), (t, 0, 1), (1, 0, q)][i]


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


# --- the disc -------------------------------------------------------------

class Disc:
    """A compact disc of outer radius `radius` centred on (cx, cy).

    Radii follow a real disc scaled from its 60 mm: the hole, the clear
    clamping area, the mirror band, the tracks and the rim.
    """

    def __init__(self, cx, cy, radius, hole_mm=7.5):
        self.cx, self.cy, self.radius = cx, cy, radius
        mm = radius / 60.0
        self.bounds = [("hole", 0.0), ("clear", hole_mm * mm), ("mirror", 16.5 * mm),
                       ("tracks", 23.0 * mm), ("rim", radius - max(1.0, 1.0 * mm)),
                       (None, radius)]

    def locate(self, x, y):
        """Returns the zone at (x, y) (None off the disc), how far across the
        zone the point lies (0 inside to 1 outside), its radius and angle."""
        dx, dy = x - self.cx, y - self.cy
        r = math.hypot(dx, dy)
        for (zone, inner), (_, outer) in zip(self.bounds, self.bounds[1:]):
            if r < outer:
                return zone, (r - inner) / (outer - inner), r, math.atan2(dy, dx)
        return None, 1.0, r, math.atan2(dy, dx)


def facing(theta):
    """Brushed-metal look: 1 along the light's axis, 0 across it."""
    return 0.5 + 0.5 * math.cos(2.0 * (theta - LIGHT_ANGLE))


def rainbow_wedge(theta):
    """How strongly the diffraction rainbow shows: two opposite wedges."""
    across = math.sin(theta - RAINBOW_ANGLE)
    return math.exp(-across * across / 0.13), across


# Each zone's colour and how the sheen shades it: the colour times base + gain * sheen,
# where base + gain is 1, so that the sheen only ever darkens.
CLEAR_INNER, CLEAR_OUTER, CLEAR_RIDGE = (0.16, 0.18, 0.22), (0.30, 0.33, 0.38), (0.72, 0.75, 0.80)
MIRROR, RIM = (0.82, 0.84, 0.88), (0.60, 0.62, 0.68)
SHADING = {"mirror": (0.55, 0.45), "tracks": (0.45, 0.55), "rim": (0.6, 0.4)}
WHITE_LIGHT = (1.0, 1.0, 1.0)


def sheen(theta):
    return 0.35 + 0.65 * facing(theta) ** 2


def shaded(zone, s):
    base, gain = SHADING[zone]
    return base + gain * s


def clear_base(t):
    return mix(CLEAR_INNER, CLEAR_OUTER, t)


def clear_ridge(t):
    """The raised ring of the clamping area: how much of it shows across the zone."""
    return math.exp(-((t - 0.55) / 0.10) ** 2)


def ridge_light(theta):
    return 0.25 + 0.5 * facing(theta)


def disc_colour(disc, x, y):
    """The picture's disc: the colour at (x, y), or None off the disc."""
    zone, t, r, theta = disc.locate(x, y)
    if zone in (None, "hole"):
        return None
    s = sheen(theta)
    if zone == "clear":
        return mix(clear_base(t), CLEAR_RIDGE, clear_ridge(t) * ridge_light(theta))
    if zone == "mirror":
        return scale(MIRROR, shaded(zone, s))
    if zone == "rim":
        return scale(RIM, shaded(zone, s))
    return track_colour(t, r, theta, s)


def unused_band(t):
    """The outer tenth of the tracks holds no data and reflects a little warmer."""
    return smoothstep(0.87, 0.90, t)


def track_metal(t):
    return mix(mix((0.74, 0.76, 0.83), (0.66, 0.68, 0.76), t), (0.78, 0.77, 0.76), unused_band(t))


def track_grain(r):
    return 1.0 + 0.03 * math.sin(r * 1.7) * math.sin(r * 0.43 + 1.0)


def rainbow_colour(t, across, s):
    return scale(hue_colour(0.02 + 0.76 * t + 0.10 * across), 0.55 + 0.45 * s)


RAINBOW_PEAK = 0.85


def rainbow_fade(t):
    """The rainbow shows half as strong on the unused band."""
    return 1.0 - 0.5 * unused_band(t)


# A soft glint where the light strikes the tracks: narrow across them, wide along.
def glint_across(theta):
    return 0.7 * math.exp(-(math.sin(theta - LIGHT_ANGLE) ** 2) / 0.006)


def glint_along(t):
    return math.exp(-((t - 0.45) / 0.35) ** 2)


def track_edges(t):
    """The edges of the tracks show as faint lines: how much each point darkens."""
    return 0.25 * (math.exp(-((t - 0.02) / 0.025) ** 2) + math.exp(-((t - 0.98) / 0.025) ** 2))


def track_colour(t, r, theta, s):
    metal = scale(track_metal(t), shaded("tracks", s) * track_grain(r))
    wedge, across = rainbow_wedge(theta)
    c = mix(metal, rainbow_colour(t, across, s), RAINBOW_PEAK * wedge * rainbow_fade(t))
    c = mix(c, WHITE_LIGHT, glint_across(theta) * glint_along(t))
    return scale(c, 1.0 - track_edges(t))


# --- the letters ----------------------------------------------------------

def segment_distance(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
    return math.hypot(wx - vx * t, wy - vy * t)


class Letters:
    """The mark "ORV" drawn with round-ended strokes, the way a pen draws it.

    They are centred on x with their top at y; h is their height, w the
    stroke width and gap the space between letters.
    """

    def __init__(self, x, y, h, w, gap):
        self.top, self.h, self.half = y, h, w / 2.0
        ow = h * 0.92
        rw = h * 0.76
        vw = h * 0.82
        x -= (ow + rw + vw + 2.0 * gap) / 2.0
        self.o = (x + ow / 2.0, y + h / 2.0, (ow - w) / 2.0, (h - w) / 2.0)
        rx = x + ow + gap
        self.r_stem = (rx + self.half, y + self.half, rx + self.half, y + h - self.half)
        bowl_h = h * 0.58
        self.r_bowl = (rx + self.half, y + self.half, rx + rw - self.half, y + bowl_h - self.half)
        self.r_leg = (rx + rw * 0.42, y + bowl_h - self.half, rx + rw - self.half, y + h - self.half)
        vx = rx + rw + gap
        self.v = ((vx + self.half, y + self.half), (vx + vw / 2.0, y + h - self.half),
                  (vx + vw - self.half, y + self.half))

    def distance(self, x, y):
        """Distance from (x, y) to the nearest stroke's centre line."""
        cx, cy, ax, ay = self.o
        # The distance to an ellipse to first order: its implicit function
        # over the length of that function's gradient.
        ux, uy = (x - cx) / ax, (y - cy) / ay
        k = math.hypot(ux, uy)
        slope = math.hypot(ux / ax, uy / ay) / k if k > 0.0 else 1.0 / min(ax, ay)
        d = abs(k - 1.0) / slope
        d = min(d, segment_distance(x, y, *self.r_stem))
        d = min(d, self._bowl(x, y))
        d = min(d, segment_distance(x, y, *self.r_leg))
        (ax, ay), (bx, by), (ex, ey) = self.v
        d = min(d, segment_distance(x, y, ax, ay, bx, by))
        d = min(d, segment_distance(x, y, bx, by, ex, ey))
        return d

    def _bowl(self, x, y):
        # Two bars from the stem and a half ring closing them on the right.
        x0, y0, x1, y1 = self.r_bowl
        rad = (y1 - y0) / 2.0
        mx = x1 - rad
        d = min(segment_distance(x, y, x0, y0, mx, y0), segment_distance(x, y, x0, y1, mx, y1))
        if x >= mx:
            d = min(d, abs(math.hypot(x - mx, y - (y0 + rad)) - rad))
        return d

    def covers(self, x, y):
        if not self.top <= y <= self.top + self.h:
            return False
        return self.distance(x, y) <= self.half

    def colour(self, y):
        """Polished steel, light at the top and darker towards the foot."""
        t = (y - self.top) / self.h
        c = mix((1.0, 1.0, 1.0), (0.66, 0.70, 0.78), smoothstep(0.0, 1.0, t))
        return mix(c, (0.92, 0.95, 1.0), math.exp(-((t - 0.62) / 0.06) ** 2) * 0.6)


# --- the picture ----------------------------------------------------------

def render(width, height, shade):
    """Rows of pixels, each the average of shade(x, y) over SUPERSAMPLE^2
    points, a point where shade gives None counting as black."""
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    c = shade(px + ox, py + oy)
                    if c is not None:
                        for ch in range(3):
                            acc[ch] += c[ch]
            row.append(tuple(v / (n * n) for v in acc))
        rows.append(row)
    return rows


def picture_shade():
    w = PICTURE_SIZE[0]
    disc = Disc(w / 2.0, 51.0, 48.0)
    letters = Letters(w / 2.0, 106.0, 22.0, 4.4, 5.0)
    shadow = 2.0

    def shade(x, y):
        if letters.covers(x, y):
            return letters.colour(y)
        if letters.covers(x - shadow, y - shadow):
            return (0.34, 0.35, 0.38)
        return disc_colour(disc, x, y)

    return shade


def to_bytes(rows):
    return [[tuple(min(255, max(0, int(round(v * 255.0)))) for v in p) for p in row]
            for row in rows]


# --- palette --------------------------------------------------------------

def median_cut(counts, size):
    """Splits the colour histogram into `size` boxes, always the box with the
    largest squared error first, and returns each box's weighted mean."""

    def error(box):
        total = sum(n for _, n in box)
        err = 0.0
        for ch in range(3):
            s = sum(c[ch] * n for c, n in box)
            s2 = sum(c[ch] * c[ch] * n for c, n in box)
            err += s2 - s * s / total
        return err

    def widest(box):
        spans = [max(c[ch] for c, _ in box) - min(c[ch] for c, _ in box) for ch in range(3)]
        return spans.index(max(spans))

    boxes = [sorted(counts.items())]
    errors = [error(boxes[0])]
    while len(boxes) < size:
        i = max(range(len(boxes)), key=lambda k: (errors[k], -k))
        box = boxes[i]
        if len(box) < 2:
            break
        ch = widest(box)
        box.sort(key=lambda e: (e[0][ch], e[0]))
        half = sum(n for _, n in box) / 2.0
        run = 0
        cut = 1
        for k, (_, n) in enumerate(box[:-1]):
            run += n
            cut = k + 1
            if run >= half:
                break
        low, high = box[:cut], box[cut:]
        boxes[i:i + 1] = [low, high]
        errors[i:i + 1] = [error(low), error(high)]
    means = []
    for box in boxes:
        total = sum(n for _, n in box)
        means.append(tuple(int(round(sum(c[ch] * n for c, n in box) / total)) for ch in range(3)))
    return means


def nearest(palette, c, cache):
    hit = cache.get(c)
    if hit is None:
        hit = min(range(len(palette)),
                  key=lambda i: sum((a - b) ** 2 for a, b in zip(palette[i], c)))
        cache[c] = hit
    return hit


def quantise(pixels, size):
    """Index 0 stays pure black for the background; the rest of the palette is
    fitted to the picture's own colours, darkest first."""
    counts = {}
    for row in pixels:
        for c in row:
            if c != (0, 0, 0):
                counts[c] = counts.get(c, 0) + 1
    colours = median_cut(counts, size - 1)
    colours.sort(key=lambda c: (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2], c))
    palette = [(0, 0, 0)] + colours
    palette += [(0, 0, 0)] * (size - len(palette))
    cache = {(0, 0, 0): 0}
    return palette, [[nearest(palette, c, cache) for c in row] for row in pixels]


# --- the icon -------------------------------------------------------------

# The sixteen colours of the standard Windows palette, in its order.
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


GREY, SILVER, WHITE = 8, 7, 15
# Red, yellow, lime, aqua, blue, fuchsia: the rainbow from the inside out.
RAINBOW_16 = [9, 11, 10, 14, 12, 13]


def icon_index(disc, x, y):
    """The icon's disc in flat colours: the palette index at (x, y), or None."""
    zone, t, _, theta = disc.locate(x, y)
    if zone in (None, "hole"):
        return None
    lit = facing(theta)
    if zone == "clear":
        return GREY
    if zone == "mirror":
        return WHITE if lit > 0.5 else SILVER
    if zone == "rim":
        return GREY
    if rainbow_wedge(theta)[0] > 0.45:
        return RAINBOW_16[min(5, int(t * 6))]
    if lit > 0.93:
        return WHITE
    return SILVER if lit > 0.3 else GREY


def icon_pixels():
    """Rows of palette indices, None where the icon is transparent. Each pixel
    takes the index most of its sample points see; it is transparent when most
    of them miss the disc."""
    disc = Disc(16.0, 16.0, 15.8, hole_mm=10.0)
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(ICON_SIZE):
        row = []
        for px in range(ICON_SIZE):
            votes = {}
            for oy in offsets:
                for ox in offsets:
                    i = icon_index(disc, px + ox, py + oy)
                    votes[i] = votes.get(i, 0) + 1
            row.append(max(votes, key=lambda i: (votes[i], -1 if i is None else i)))
        rows.append(row)
    return rows


# --- the desktop icons ----------------------------------------------------

HICOLOR_SIZES = (16, 24, 32, 48, 64, 128, 256)
ICON_HOLE_MM = 10.0


def icon_disc(size):
    """The icon's disc at a size: a little margin, so that it is not cut."""
    return Disc(size / 2.0, size / 2.0, size / 2.0 - size / 64.0, hole_mm=ICON_HOLE_MM)


def hicolor_pixels(size):
    """Rows of RGBA bytes: the picture's shaded disc, each pixel's alpha the
    share of its sample points that fall on the disc."""
    disc = icon_disc(size)
    n = SUPERSAMPLE
    offsets = [(i + 0.5) / n for i in range(n)]
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            hits = 0
            for oy in offsets:
                for ox in offsets:
                    c = disc_colour(disc, px + ox, py + oy)
                    if c is None:
                        continue
                    hits += 1
                    for ch in range(3):
                        acc[ch] += c[ch]
            if hits == 0:
                row.append((0, 0, 0, 0))
                continue
            rgb = tuple(min(255, max(0, int(round(v / hits * 255.0)))) for v in acc)
            row.append(rgb + (int(round(255.0 * hits / (n * n))),))
        rows.append(row)
    return rows


# --- the scalable icon ----------------------------------------------------
#
# The same drawing as the PNGs, in the shapes that SVG paints. Each shading of
# disc_colour is a part that depends on the radius only times a part that depends
# on the angle only: a radial gradient gives the first, thin sectors of the disc,
# each with its own opacity, the second. The layers lie in the order in which
# disc_colour mixes them. The sectors are drawn without anti-aliasing, so that no
# seam shows between two of them, and reach a pixel beyond their zones, where their
# gradient has faded out: a gradient softens every edge over one pixel, as the
# PNGs' supersampling does.

SVG_SIZE = 256
SVG_SECTOR = math.radians(2.0)
SVG_GLINT_SECTOR = math.radians(0.5)  # the glint is narrower than the sheen
SVG_STOP_SPACING = 0.5  # pixels between the stops where the shading changes finely
SVG_STOP_TOLERANCE = 0.5 / 255.0  # how far a left-out stop may lie from its neighbours' line
SVG_ACROSS_STEP = 0.1  # one rainbow gradient for each step across its wedges
SVG_FAINTEST = 0.002  # a sector seen less than this is left out
SVG_EDGE = 0.5  # half the width of an edge as the samples of one pixel see it
BLACK = (0.0, 0.0, 0.0)
UNUSED_BAND_STOPS = (0.87, 0.8775, 0.885, 0.8925, 0.90)


def number(v, places=3):
    return ("%.*f" % (places, v)).rstrip("0").rstrip(".")


def coordinate(v):
    return number(v, 2)


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(min(255, max(0, int(round(v * 255.0)))) for v in c)


def sector_path(cx, cy, r0, r1, a0, a1):
    """An annular sector from angle a0 to a1 (radians, clockwise on screen). Its corners
    are exact to a millionth of a pixel: turned copies of it then meet without a gap."""
    def at(r, a):
        return "%s %s" % (number(cx + r * math.cos(a), 6), number(cy + r * math.sin(a), 6))
    large = 1 if a1 - a0 > math.pi else 0
    return ("M%s A%s %s 0 %d 1 %s L%s A%s %s 0 %d 0 %sZ"
            % (at(r1, a0), coordinate(r1), coordinate(r1), large, at(r1, a1), at(r0, a1),
               coordinate(r0), coordinate(r0), large, at(r0, a0)))


def ring_path(cx, cy, r0, r1):
    """A ring as two full circles; the even-odd rule leaves the inside open."""
    def circle(r):
        return ("M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %sZ"
                % tuple(coordinate(v) for v in (cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy)))
    return circle(r1) + circle(r0)


def simplified(stops):
    """The (radius, colour, opacity) stops without those that the straight line between
    their kept neighbours gives within SVG_STOP_TOLERANCE."""
    def values(stop):
        return tuple(stop[1]) + (stop[2],)

    def fits(a, b, inner):
        for stop in inner:
            k = (stop[0] - a[0]) / (b[0] - a[0])
            line = [x + (y - x) * k for x, y in zip(values(a), values(b))]
            if max(abs(x - y) for x, y in zip(values(stop), line)) > SVG_STOP_TOLERANCE:
                return False
        return True

    kept = [stops[0]]
    start = 0
    for end in range(2, len(stops)):
        if not fits(stops[start], stops[end], stops[start + 1:end]):
            start = end - 1
            kept.append(stops[start])
    return kept + stops[-1:] if len(stops) > 1 else kept


class SvgIcon:
    """The disc of icon_disc(SVG_SIZE) as layers of paths over radial gradients."""

    def __init__(self):
        self.disc = icon_disc(SVG_SIZE)
        self.c = self.disc.cx
        self.zones = {zone: (inner, outer)
                      for (zone, inner), (_, outer) in zip(self.disc.bounds, self.disc.bounds[1:])}
        self.defs = []
        self.body = []

    def draw(self):
        self.base()
        self.clear_ridge()
        self.sheen()
        self.rainbow()
        self.glint()
        self.track_edges()
        return "\n".join(
            ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
             ' width="%d" height="%d" viewBox="0 0 %d %d">' % ((SVG_SIZE,) * 4),
             "<title>ORV CD</title>", "<defs>"] + self.defs + ["</defs>"] + self.body + ["</svg>"]) + "\n"

    def stops(self, zones, shade, spacing=SVG_STOP_SPACING, extra=()):
        """Stops across the zones, shade(zone, t) giving the colour and opacity at a
        point; each zone is sampled from half a pixel inside its edges, so that the line
        between two zones' stops softens the edge between them."""
        stops = []
        for zone in zones:
            r0, r1 = self.zones[zone]
            first, last = SVG_EDGE / (r1 - r0), 1.0 - SVG_EDGE / (r1 - r0)
            n = max(1, int(math.ceil((last - first) * (r1 - r0) / spacing)))
            points = {first + (last - first) * k / n for k in range(n + 1)}
            points |= {t for t in extra if first < t < last}
            stops += [(r0 + (r1 - r0) * t,) + shade(zone, t) for t in sorted(points)]
        return stops

    @staticmethod
    def faded(stops):
        """A layer's stops, faded out over the pixel beyond its outer edges."""
        (r0, inner, _), (r1, outer, _) = stops[0], stops[-1]
        return [(r0 - 2.0 * SVG_EDGE, inner, 0.0)] + stops + [(r1 + 2.0 * SVG_EDGE, outer, 0.0)]

    def gradient(self, name, stops):
        """A radial gradient centred on the disc from (radius, colour, opacity) stops."""
        text = "".join(
            '<stop offset="%s" stop-color="%s"%s/>'
            % (number(r / self.disc.radius), hex_colour(colour),
               "" if opacity == 1.0 else ' stop-opacity="%s"' % number(opacity))
            for r, colour, opacity in simplified(stops))
        self.defs.append(
            '<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s">%s</radialGradient>'
            % (name, coordinate(self.c), coordinate(self.c), coordinate(self.disc.radius), text))
        return "url(#%s)" % name

    def ring(self, fill, zones):
        r0, r1 = self.zones[zones[0]][0], self.zones[zones[-1]][1]
        self.body.append('<path fill="%s" fill-rule="evenodd" d="%s"/>'
                         % (fill, ring_path(self.c, self.c, r0, r1)))

    @staticmethod
    def angles(step):
        """The sectors of the whole disc, step wide: (start, middle) of each."""
        count = int(round(2.0 * math.pi / step))
        return [(2.0 * math.pi * k / count, 2.0 * math.pi * (k + 0.5) / count) for k in range(count)]

    def sectors(self, name, zones, step, opacity, fill):
        """Sectors over the zones, each as opaque as opacity(its middle), one sector shape
        turned into place; fill is a paint, or gives the paint at a middle."""
        r0 = self.zones[zones[0]][0] - 2.0 * SVG_EDGE
        r1 = self.zones[zones[-1]][1] + 2.0 * SVG_EDGE
        self.defs.append('<path id="%s" d="%s"/>' % (name, sector_path(self.c, self.c, r0, r1, 0.0, step)))
        shared = "" if callable(fill) else ' fill="%s"' % fill
        self.body.append('<g shape-rendering="crispEdges"%s>' % shared)
        for start, middle in self.angles(step):
            alpha = opacity(middle)
            if alpha < SVG_FAINTEST:
                continue
            self.body.append('<use xlink:href="#%s"%s transform="rotate(%s %s %s)" fill-opacity="%s"/>' % (
                name, ' fill="%s"' % fill(middle) if callable(fill) else "", number(math.degrees(start), 2),
                coordinate(self.c), coordinate(self.c), number(alpha)))
        self.body.append("</g>")

    def base(self):
        """Every zone unshaded: the clear area, the mirror, the tracks' metal with its
        grain, the rim."""
        def shade(zone, t):
            if zone == "clear":
                return clear_base(t), 1.0
            if zone == "tracks":
                r0, r1 = self.zones[zone]
                return scale(track_metal(t), track_grain(r0 + (r1 - r0) * t)), 1.0
            return (MIRROR if zone == "mirror" else RIM), 1.0

        zones = ["clear", "mirror", "tracks", "rim"]
        self.ring(self.gradient("base", self.stops(zones, shade, extra=UNUSED_BAND_STOPS)), zones)

    def clear_ridge(self):
        stops = self.stops(["clear"], lambda zone, t: (CLEAR_RIDGE, clear_ridge(t)))
        fill = self.gradient("ridge", self.faded(stops))
        self.sectors("ridge-sector", ["clear"], 2.0 * SVG_SECTOR, ridge_light, fill)

    def sheen(self):
        """Black over the shiny zones, as deep as each zone's gain times 1 - sheen."""
        def depth(zone, t):
            base, gain = SHADING[zone]
            assert abs(base + gain - 1.0) < 1e-12, zone
            return BLACK, gain

        zones = ["mirror", "tracks", "rim"]
        fill = self.gradient("sheen", self.faded(self.stops(zones, depth, spacing=math.inf)))
        self.sectors("sheen-sector", zones, SVG_SECTOR, lambda a: 1.0 - sheen(a), fill)

    def rainbow(self):
        """The rainbow's hue shifts across its wedges: the sectors at about the same place
        across share a gradient, shaded by their mean sheen, with stops where hue_colour
        bends and over the unused band."""
        def strength(a):
            return RAINBOW_PEAK * rainbow_wedge(a)[0]

        def place(a):
            return round(rainbow_wedge(a)[1] / SVG_ACROSS_STEP)

        groups = {}
        for _, middle in self.angles(SVG_SECTOR):
            if strength(middle) >= SVG_FAINTEST:
                groups.setdefault(place(middle), []).append(middle)
        fills = {}
        for k in sorted(groups):
            across = k * SVG_ACROSS_STEP
            weights = [strength(a) for a in groups[k]]
            s = sum(w * sheen(a) for w, a in zip(weights, groups[k])) / sum(weights)
            bends = [(h / 6.0 - 0.02 - 0.10 * across) / 0.76 for h in range(7)]
            stops = self.stops(["tracks"], lambda zone, t: (rainbow_colour(t, across, s), rainbow_fade(t)),
                               spacing=math.inf, extra=bends + list(UNUSED_BAND_STOPS))
            fills[k] = self.gradient("rainbow%d" % len(fills), self.faded(stops))
        self.sectors("rainbow-sector", ["tracks"], SVG_SECTOR, strength, lambda a: fills[place(a)])

    def glint(self):
        stops = self.stops(["tracks"], lambda zone, t: (WHITE_LIGHT, glint_along(t)), spacing=4.0)
        fill = self.gradient("glint", self.faded(stops))
        self.sectors("glint-sector", ["tracks"], SVG_GLINT_SECTOR, glint_across, fill)

    def track_edges(self):
        stops = self.stops(["tracks"], lambda zone, t: (BLACK, track_edges(t)))
        self.ring(self.gradient("edges", stops), ["tracks"])


def svg_icon():
    return SvgIcon().draw()


# --- file formats ---------------------------------------------------------

def bmp_info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                       3780, 3780, colours, 0)


def bmp_palette(palette):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def write_bmp8(path, palette, indices):
    height, width = len(indices), len(indices[0])
    pixels = b"".join(padded(bytes(row)) for row in reversed(indices))
    offset = 14 + 40 + 4 * len(palette)
    data = (b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
            + bmp_info_header(width, height, 8, len(pixels), len(palette))
            + bmp_palette(palette) + pixels)
    write(path, data)


def write_ico4(path, palette, indices):
    size = len(indices)
    xor = b""
    mask = b""
    for row in reversed(indices):
        nibbles = [0 if i is None else i for i in row]
        xor += padded(bytes((nibbles[k] << 4) | nibbles[k + 1] for k in range(0, size, 2)))
        bits = 0
        for i in row:
            bits = (bits << 1) | (1 if i is None else 0)
        mask += padded(bits.to_bytes(size // 8, "big"))
    image = (bmp_info_header(size, 2 * size, 4, len(xor) + len(mask), 16)
             + bmp_palette(palette) + xor + mask)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    write(path, header + entry + image)


def png_chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body
            + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def write_png_rgba(path, palette, indices):
    size = len(indices)
    raw = b""
    for row in indices:
        raw += b"\0"
        for i in row:
            raw += bytes((0, 0, 0, 0)) if i is None else bytes(palette[i]) + b"\xff"
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw, 9))
            + png_chunk(b"IEND", b""))
    write(path, data)


def png_sub_filtered(rows):
    """Scanlines with the Sub filter, which suits smooth shading best."""
    raw = b""
    for row in rows:
        flat = bytes(v for p in row for v in p)
        raw += b"\1" + bytes((flat[i] - (flat[i - 4] if i >= 4 else 0)) & 0xFF for i in range(len(flat)))
    return raw


def write_png_true(path, rows):
    size = len(rows)
    data = (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(png_sub_filtered(rows), 9))
            + png_chunk(b"IEND", b""))
    write(path, data)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def write_desktop_icons(out):
    for size in HICOLOR_SIZES:
        write_png_true(os.path.join(out, "icon-%d.png" % size), hicolor_pixels(size))
    write(os.path.join(out, "icon.svg"), svg_icon().encode("ascii"))


def main(argv):
    if len(argv) == 3 and argv[1] == "--desktop":
        write_desktop_icons(argv[2])
        return 0
    out = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    width, height = PICTURE_SIZE
    palette, indices = quantise(to_bytes(render(width, height, picture_shade())), 256)
    write_bmp8(os.path.join(out, "picture.bmp"), palette, indices)
    icon = icon_pixels()
    write_ico4(os.path.join(out, "icon.ico"), STANDARD_16, icon)
    write_png_rgba(os.path.join(out, "icon.png"), STANDARD_16, icon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
