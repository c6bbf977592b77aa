#!/usr/bin/env python3
"""Draws the launcher's artwork: the menu picture and the application icon.

    python3 make_artwork.py [OUTPUT_DIR]
    python3 make_artwork.py --desktop OUTPUT_DIR

The first form writes picture.bmp (149 x 133, 8-bit BMP with a 256-colour
palette), icon.ico (32 x 32, 16 colours with its transparency mask) and
icon.png (the same icon) into OUTPUT_DIR, by default the folder of this script,
where they are committed. The second form writes the desktop's icons, which the
build makes: the icon in full colour, drawn afresh at each size a desktop asks
for (icon-16.png ... icon-256.png), and as a scalable icon.svg. The output is
the same byte for byte on every run, so the committed files can be checked
against it.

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
    i = int(h)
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


def disc_colour(disc, x, y):
    """The picture's disc: the colour at (x, y), or None off the disc."""
    zone, t, r, theta = disc.locate(x, y)
    if zone in (None, "hole"):
        return None
    sheen = 0.35 + 0.65 * facing(theta) ** 2
    if zone == "clear":
        base = mix((0.16, 0.18, 0.22), (0.30, 0.33, 0.38), t)
        ridge = math.exp(-((t - 0.55) / 0.10) ** 2)
        return mix(base, (0.72, 0.75, 0.80), ridge * (0.25 + 0.5 * facing(theta)))
    if zone == "mirror":
        return scale((0.82, 0.84, 0.88), 0.55 + 0.45 * sheen)
    if zone == "rim":
        return scale((0.60, 0.62, 0.68), 0.6 + 0.4 * sheen)
    return track_colour(t, r, theta, sheen)


def track_colour(t, r, theta, sheen):
    # The outer tenth of the tracks holds no data and reflects a little warmer.
    unused = smoothstep(0.87, 0.90, t)
    metal = mix((0.74, 0.76, 0.83), (0.66, 0.68, 0.76), t)
    metal = mix(metal, (0.78, 0.77, 0.76), unused)
    grain = 1.0 + 0.03 * math.sin(r * 1.7) * math.sin(r * 0.43 + 1.0)
    metal = scale(metal, (0.45 + 0.55 * sheen) * grain)
    wedge, across = rainbow_wedge(theta)
    hue = 0.02 + 0.76 * t + 0.10 * across
    c = mix(metal, scale(hue_colour(hue), 0.55 + 0.45 * sheen), 0.85 * wedge * (1.0 - 0.5 * unused))
    # A soft glint where the light strikes the tracks.
    glint = math.exp(-(math.sin(theta - LIGHT_ANGLE) ** 2) / 0.006)
    glint *= math.exp(-((t - 0.45) / 0.35) ** 2)
    c = mix(c, (1.0, 1.0, 1.0), 0.7 * glint)
    # The edges of the tracks show as faint lines.
    line = math.exp(-((t - 0.02) / 0.025) ** 2) + math.exp(-((t - 0.98) / 0.025) ** 2)
    return scale(c, 1.0 - 0.25 * line)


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


def hex_colour(c):
    return "#%02x%02x%02x" % tuple(min(255, max(0, int(round(v * 255.0)))) for v in c)


def sector_path(cx, cy, r0, r1, a0, a1):
    """An annular sector from angle a0 to a1 (radians, clockwise on screen)."""
    def at(r, a):
        return "%.2f %.2f" % (cx + r * math.cos(a), cy + r * math.sin(a))
    large = 1 if a1 - a0 > math.pi else 0
    return ("M%s A%.2f %.2f 0 %d 1 %s L%s A%.2f %.2f 0 %d 0 %s Z"
            % (at(r1, a0), r1, r1, large, at(r1, a1), at(r0, a1), r0, r0, large, at(r0, a0)))


def ring_path(cx, cy, r0, r1):
    """A ring as two full circles; the even-odd rule leaves the inside open."""
    def circle(r):
        return ("M%.2f %.2f A%.2f %.2f 0 1 1 %.2f %.2f A%.2f %.2f 0 1 1 %.2f %.2f Z"
                % (cx - r, cy, r, r, cx + r, cy, r, r, cx - r, cy))
    return circle(r1) + " " + circle(r0)


def svg_icon():
    """The disc of the icons in flat shapes: zones as rings, the rainbow and the
    sheen as soft wedges laid over the tracks."""
    size = 256
    disc = icon_disc(size)
    c = disc.cx
    r = dict(disc.bounds)
    clear, mirror, tracks, rim, outer = r["clear"], r["mirror"], r["tracks"], r["rim"], disc.radius
    hue_stops = "".join(
        '<stop offset="%.3f" stop-color="%s"/>' % (
            (tracks + (rim - tracks) * t) / rim, hex_colour(hue_colour(0.02 + 0.76 * t)))
        for t in [k / 8.0 for k in range(9)])
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
        % (size, size, size, size),
        "<title>ORV CD</title>",
        '<defs><radialGradient id="rainbow" gradientUnits="userSpaceOnUse" cx="%.2f" cy="%.2f" r="%.2f">'
        '%s</radialGradient></defs>' % (c, c, rim, hue_stops),
        '<path fill="%s" fill-rule="evenodd" d="%s"/>' % (hex_colour((0.60, 0.62, 0.68)), ring_path(c, c, rim, outer)),
        '<path fill="%s" fill-rule="evenodd" d="%s"/>' % (hex_colour((0.55, 0.57, 0.64)), ring_path(c, c, tracks, rim)),
        '<path fill="%s" fill-rule="evenodd" d="%s"/>' % (hex_colour((0.70, 0.72, 0.76)), ring_path(c, c, mirror, tracks)),
        '<path fill="%s" fill-rule="evenodd" d="%s"/>' % (hex_colour((0.24, 0.26, 0.31)), ring_path(c, c, clear, mirror)),
    ]
    # Soft edges from stacked wedges: each narrower one adds to the ones beneath.
    for axis, colour, opacity, zone, widest in (
            (LIGHT_ANGLE, "#ffffff", 0.10, (mirror, rim), 0.5),
            (RAINBOW_ANGLE, "url(#rainbow)", 0.22, (tracks, rim), 0.65)):
        for k in range(8, 0, -1):
            half = widest * k / 8.0
            for side in (0.0, math.pi):
                a = axis + side
                parts.append('<path fill="%s" fill-opacity="%.2f" d="%s"/>'
                             % (colour, opacity, sector_path(c, c, zone[0], zone[1], a - half, a + half)))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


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
