"""Drawing toolkit of the content generator: shapes as signed distance functions, rendered supersampled with
a dark outline and soft light from the top left, then resolved to hard-edged pixels so that a picture's
transparent key colour never blends with what is drawn.

Every picture module draws with these pieces, which is what gives the game its one look."""

import numpy as np

LIGHT = np.array([-0.55, -0.62, 0.56])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
HALF = LIGHT + np.array([0.0, 0.0, 1.0])
HALF = HALF / np.linalg.norm(HALF)

OUTLINE = (34, 22, 20)


def rgb(c):
    return np.array(c[:3], np.float32)


def mix(a, b, t):
    return tuple(float(a[i]) * (1 - t) + float(b[i]) * t for i in range(3))


def darker(c, k=0.6):
    return tuple(max(16.0, float(v) * k) for v in c[:3])


def lighter(c, k=0.4):
    return tuple(float(v) + (255 - float(v)) * k for v in c[:3])


# ---- deterministic noise ------------------------------------------------------------------------------------


def _hash(ix, iy, seed):
    h = (ix.astype(np.uint32) * np.uint32(0x8DA6B343)) ^ (iy.astype(np.uint32) * np.uint32(0xD8163841))
    h = h ^ np.uint32((seed * 0x9E3779B1) & 0xFFFFFFFF)
    h = h ^ (h >> np.uint32(13))
    h = h * np.uint32(0x85EBCA6B)
    h = h ^ (h >> np.uint32(16))
    return h.astype(np.float64) / 4294967296.0


def noise(X, Y, scale, seed, period=None):
    """Smooth value noise in 0..1 at arbitrary points; with a period (in lattice cells) it tiles."""
    x = np.asarray(X, np.float64) / scale
    y = np.asarray(Y, np.float64) / scale
    ix = np.floor(x).astype(np.int64)
    iy = np.floor(y).astype(np.int64)
    fx = x - ix
    fy = y - iy
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)

    def corner(dx, dy):
        cx = ix + dx
        cy = iy + dy
        if period is not None:
            cx = np.mod(cx, period[0])
            cy = np.mod(cy, period[1])
        return _hash(cx, cy, seed)

    a = corner(0, 0)
    b = corner(1, 0)
    c = corner(0, 1)
    d = corner(1, 1)
    return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy


def fbm(X, Y, scale, seed, octaves=4, period=None):
    total = 0.0
    amp = 1.0
    norm = 0.0
    for o in range(octaves):
        p = None if period is None else (period[0] * 2 ** o, period[1] * 2 ** o)
        total = total + amp * noise(X, Y, scale / 2 ** o, seed + 101 * o, p)
        norm += amp
        amp *= 0.5
    return total / norm


# ---- shapes -------------------------------------------------------------------------------------------------


class Shape:
    """A region given by its signed distance (negative inside, in pixels) and a bounding box."""

    def __init__(self, sd, bbox):
        self.sd = sd
        self.bbox = bbox

    def __or__(self, other):
        return Shape(lambda X, Y: np.minimum(self.sd(X, Y), other.sd(X, Y)), _bbox_union(self.bbox, other.bbox))

    def __sub__(self, other):
        return Shape(lambda X, Y: np.maximum(self.sd(X, Y), -other.sd(X, Y)), self.bbox)

    def __and__(self, other):
        return Shape(lambda X, Y: np.maximum(self.sd(X, Y), other.sd(X, Y)), _bbox_meet(self.bbox, other.bbox))

    def grow(self, r):
        b = self.bbox
        return Shape(lambda X, Y: self.sd(X, Y) - r, (b[0] - r, b[1] - r, b[2] + r, b[3] + r))

    def moved(self, dx, dy):
        b = self.bbox
        return Shape(lambda X, Y: self.sd(X - dx, Y - dy), (b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy))

    def rotated(self, angle, cx, cy):
        """Rotated by angle (radians, clockwise on screen) around (cx, cy)."""
        ca, sa = np.cos(angle), np.sin(angle)
        b = self.bbox
        corners = [(b[0], b[1]), (b[2], b[1]), (b[0], b[3]), (b[2], b[3])]
        rc = [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in corners]
        nb = (min(p[0] for p in rc), min(p[1] for p in rc), max(p[0] for p in rc), max(p[1] for p in rc))

        def sd(X, Y):
            dx = X - cx
            dy = Y - cy
            return self.sd(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)

        return Shape(sd, nb)

    def mirrored(self, axis_x):
        b = self.bbox
        return Shape(lambda X, Y: self.sd(2 * axis_x - X, Y), (2 * axis_x - b[2], b[1], 2 * axis_x - b[0], b[3]))


def _bbox_union(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _bbox_meet(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda X, Y: np.hypot(X - cx, Y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    def sd(X, Y):
        u = (X - cx) / rx
        v = (Y - cy) / ry
        k = np.hypot(u, v)
        # First-order distance estimate; good enough for outlines of a pixel or two.
        g = np.hypot(u / rx, v / ry) + 1e-9
        return k * (k - 1) / g

    return Shape(sd, (cx - rx, cy - ry, cx + rx, cy + ry))


def box(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hw, hh = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sd(X, Y):
        qx = np.abs(X - cx) - hw
        qy = np.abs(Y - cy) - hh
        out = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
        return out + np.minimum(np.maximum(qx, qy), 0) - r

    return Shape(sd, (x0, y0, x1, y1))


def capsule(x0, y0, x1, y1, r0, r1=None):
    if r1 is None:
        r1 = r0
    dx, dy = x1 - x0, y1 - y0
    L2 = dx * dx + dy * dy + 1e-9

    def sd(X, Y):
        t = np.clip(((X - x0) * dx + (Y - y0) * dy) / L2, 0, 1)
        px = x0 + t * dx
        py = y0 + t * dy
        return np.hypot(X - px, Y - py) - (r0 + (r1 - r0) * t)

    r = max(r0, r1)
    return Shape(sd, (min(x0, x1) - r, min(y0, y1) - r, max(x0, x1) + r, max(y0, y1) + r))


def polygon(points):
    pts = np.array(points, np.float64)

    def sd(X, Y):
        d = np.full(X.shape, np.inf)
        inside = np.zeros(X.shape, bool)
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            L2 = ex * ex + ey * ey + 1e-12
            t = np.clip(((X - ax) * ex + (Y - ay) * ey) / L2, 0, 1)
            d = np.minimum(d, np.hypot(X - ax - t * ex, Y - ay - t * ey))
            cond = ((ay > Y) != (by > Y)) & (X < (bx - ax) * (Y - ay) / (by - ay + 1e-12) + ax)
            inside ^= cond
        return np.where(inside, -d, d)

    return Shape(sd, (pts[:, 0].min(), pts[:, 1].min(), pts[:, 0].max(), pts[:, 1].max()))


def star(cx, cy, r_out, r_in, n=5, rot=-np.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * np.pi / n
        pts.append((cx + r * np.cos(a), cy + r * np.sin(a)))
    return polygon(pts)


def half_plane(nx, ny, c):
    """Points with nx*x + ny*y > c are inside."""
    L = np.hypot(nx, ny)
    return Shape(lambda X, Y: (c - nx * X - ny * Y) / L, (-1e4, -1e4, 1e4, 1e4))


# ---- layers -------------------------------------------------------------------------------------------------


class Layer:
    """A supersampled drawing surface with coverage; resolve() turns it into hard-edged pixels."""

    def __init__(self, w, h, s=4, ox=0.0, oy=0.0, zoom=1.0):
        """w x h pixels, s x s subpixels each; drawing units are pixels / zoom, offset by (ox, oy) units."""
        self.w, self.h, self.s = w, h, s
        self.ox, self.oy = ox, oy
        self.zoom = zoom
        self.rgb = np.zeros((h * s, w * s, 3), np.float32)
        self.a = np.zeros((h * s, w * s), bool)

    def _region(self, bbox, pad):
        s = self.s * self.zoom
        x0, y0, x1, y1 = bbox
        pad = pad / self.zoom
        j0 = max(0, int(np.floor((x0 - pad - self.ox) * s)))
        j1 = min(self.w * self.s, int(np.ceil((x1 + pad - self.ox) * s)))
        i0 = max(0, int(np.floor((y0 - pad - self.oy) * s)))
        i1 = min(self.h * self.s, int(np.ceil((y1 + pad - self.oy) * s)))
        if j1 <= j0 or i1 <= i0:
            return None
        xs = (np.arange(j0, j1) + 0.5) / s + self.ox
        ys = (np.arange(i0, i1) + 0.5) / s + self.oy
        X, Y = np.meshgrid(xs, ys)
        return (i0, i1, j0, j1), X, Y

    def draw(self, shape, color, outline=OUTLINE, ow=1.1, bevel=2.5, gloss=0.25, tex=None, light=0.8,
             clip=None, shadow=0.0):
        """Fill a shape with a lit colour, ringed by an outline ow pixels wide (ow 0: none).

        color may be a tuple or a function (X, Y) -> (h, w, 3) array; tex is (X, Y) -> multiplier."""
        pad = ow + 1.0
        reg = self._region(shape.bbox, pad)
        if reg is None:
            return
        (i0, i1, j0, j1), X, Y = reg
        d = shape.sd(X, Y)
        if clip is not None:
            d = np.maximum(d, clip.sd(X, Y))
        d = d * self.zoom
        bevel = bevel * self.zoom
        if self.zoom < 1:
            ow = max(ow * self.zoom, 0.75) if ow > 0 else 0
        inside = d < 0
        ring = (d < ow) & ~inside if ow > 0 else np.zeros_like(inside)
        if not inside.any() and not ring.any():
            return
        base = color(X, Y) if callable(color) else np.broadcast_to(rgb(color), X.shape + (3,))
        base = np.array(base, np.float32)
        if tex is not None:
            base = base * tex(X, Y)[..., None]
        col = self._lit(d, base, bevel, gloss, light)
        sub_rgb = self.rgb[i0:i1, j0:j1]
        sub_a = self.a[i0:i1, j0:j1]
        if ow > 0:
            sub_rgb[ring] = rgb(outline)
        sub_rgb[inside] = col[inside]
        sub_a |= inside | ring

    def _lit(self, d, base, bevel, gloss, light):
        if bevel <= 0 or light <= 0:
            return base
        s = self.s
        depth = np.clip(-d / bevel, 0, 1)
        h = np.sqrt(np.clip(1 - (1 - depth) ** 2, 0, 1)) * bevel
        if h.shape[0] < 2 or h.shape[1] < 2:
            return base
        gy, gx = np.gradient(h, 1.0 / s)
        nz = np.ones_like(h)
        norm = np.sqrt(gx * gx + gy * gy + 1)
        nx, ny, nz = -gx / norm, -gy / norm, nz / norm
        diff = np.clip(nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2], 0, 1)
        spec = np.clip(nx * HALF[0] + ny * HALF[1] + nz * HALF[2], 0, 1) ** 24
        k = 1 + light * (diff - LIGHT[2]) * 1.3
        col = base * k[..., None] + (gloss * 255 * spec)[..., None]
        return np.clip(col, 0, 255)

    def paint(self, shape, fn):
        """Recolour already drawn pixels inside shape: fn(X, Y, rgb) -> rgb (shading strokes, spots, texture)."""
        reg = self._region(shape.bbox, 1.0)
        if reg is None:
            return
        (i0, i1, j0, j1), X, Y = reg
        inside = (shape.sd(X, Y) < 0) & self.a[i0:i1, j0:j1]
        sub = self.rgb[i0:i1, j0:j1]
        new = fn(X, Y, sub)
        sub[inside] = np.clip(new[inside], 0, 255)

    def resolve(self):
        """Hard silhouette (at least half covered) and the mean colour of the covered subpixels."""
        s = self.s
        h, w = self.h, self.w
        a = self.a.reshape(h, s, w, s).astype(np.float32)
        cov = a.mean(axis=(1, 3))
        col = (self.rgb.reshape(h, s, w, s, 3) * a[..., None]).sum(axis=(1, 3))
        cnt = a.sum(axis=(1, 3))
        col = col / np.maximum(cnt, 1)[..., None]
        mask = cov >= 0.5
        return np.clip(np.rint(col), 0, 255).astype(np.uint8), mask


class Picture:
    """The final picture: pixels plus which of them are visible; save() keeps the key colour for the rest."""

    def __init__(self, w, h, key=None, fill=None):
        self.w, self.h = w, h
        self.key = key
        self.px = np.zeros((h, w, 3), np.uint8)
        if fill is not None:
            self.px[:] = fill
        elif key is not None:
            self.px[:] = key
        self.vis = np.zeros((h, w), bool) if key is not None else np.ones((h, w), bool)

    def put(self, layer, x, y):
        col, mask = layer.resolve()
        self.put_pixels(col, mask, x, y)

    def put_pixels(self, col, mask, x, y):
        h, w = mask.shape
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        sm = mask[y0 - y:y1 - y, x0 - x:x1 - x]
        sc = col[y0 - y:y1 - y, x0 - x:x1 - x]
        self.px[y0:y1, x0:x1][sm] = sc[sm]
        self.vis[y0:y1, x0:x1] |= sm

    def fill_rect(self, x0, y0, x1, y1, color):
        self.px[y0:y1, x0:x1] = color
        self.vis[y0:y1, x0:x1] = True

    def clear_rect(self, x0, y0, x1, y1):
        self.px[y0:y1, x0:x1] = self.key
        self.vis[y0:y1, x0:x1] = False

    def final(self):
        """Pixels with every visible pixel moved off the exact key, and every hidden one exactly the key."""
        px = self.px.copy()
        if self.key is not None:
            key = np.array(self.key, np.uint8)
            eq = np.all(px == key, axis=2) & self.vis
            if eq.any():
                alt = key.astype(np.int16).copy()
                for c in range(3):
                    alt[c] = alt[c] + 18 if alt[c] < 128 else alt[c] - 18
                px[eq] = alt.astype(np.uint8)
            px[~self.vis] = key
        return px


def layer_for(w, h, s=4):
    return Layer(w, h, s)


def vgrad(c0, c1, y0, y1):
    a, b = rgb(c0), rgb(c1)

    def f(X, Y):
        t = np.clip((Y - y0) / max(1e-6, (y1 - y0)), 0, 1)[..., None]
        return a * (1 - t) + b * t

    return f


def radial(c0, c1, cx, cy, r):
    a, b = rgb(c0), rgb(c1)

    def f(X, Y):
        t = np.clip(np.hypot(X - cx, Y - cy) / r, 0, 1)[..., None]
        return a * (1 - t) + b * t

    return f


_font_cache = {}


def _font(path, px):
    from PIL import ImageFont
    k = (path, px)
    if k not in _font_cache:
        _font_cache[k] = ImageFont.truetype(path, px)
    return _font_cache[k]


def draw_text(L, font_path, text, x, y, size, fill, outline=OUTLINE, stroke=1.3, anchor="mm", fill2=None,
              shadow=0.0):
    """Text in one of the game's fonts: an outline of stroke pixels around a fill that may run from fill (top)
    to fill2 (bottom). Coordinates and size are in drawing units; the edges stay hard at the layer's level."""
    from PIL import Image, ImageDraw
    s = L.s * L.zoom
    font = _font(font_path, max(4, int(round(size * s))))
    sw = max(0, int(round(stroke * s)))
    left, top, right, bottom = font.getbbox(text, anchor=anchor, stroke_width=sw)
    ox, oy = int(round((x - L.ox) * s)), int(round((y - L.oy) * s))
    x0, y0 = ox + left - 2, oy + top - 2
    w, h = right - left + 4, bottom - top + 4
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).text((ox - x0, oy - y0), text, font=font, fill=255, anchor=anchor, stroke_width=sw,
                            stroke_fill=110)
    m = np.array(im)
    H, W = L.a.shape
    i0, j0 = max(0, y0), max(0, x0)
    i1, j1 = min(H, y0 + h), min(W, x0 + w)
    if i1 <= i0 or j1 <= j0:
        return
    m = m[i0 - y0:i1 - y0, j0 - x0:j1 - x0]
    inner = m >= 180
    ring = (m >= 55) & ~inner
    sub = L.rgb[i0:i1, j0:j1]
    if shadow > 0:
        d = max(1, int(round(shadow * s)))
        sh = np.zeros_like(ring)
        sh[d:, d:] = (m >= 55)[:-d, :-d]
        sub[sh & ~(m >= 55)] = rgb(outline) * 0.6
        L.a[i0:i1, j0:j1] |= sh
    if sw > 0:
        sub[ring] = rgb(outline)
    if fill2 is None:
        sub[inner] = rgb(fill)
    else:
        rows = np.linspace(0, 1, inner.shape[0])[:, None, None]
        ys = np.where(inner.any(axis=1))[0]
        if len(ys):
            t = np.clip((np.arange(inner.shape[0]) - ys[0]) / max(1, ys[-1] - ys[0]), 0, 1)[:, None, None]
        else:
            t = rows
        grad = rgb(fill) * (1 - t) + rgb(fill2) * t
        g = np.broadcast_to(grad, sub.shape)
        sub[inner] = g[inner]
    L.a[i0:i1, j0:j1] |= ring | inner if sw > 0 else inner


def text_width(font_path, text, size):
    return _font(font_path, max(4, int(round(size * 4)))).getlength(text) / 4.0
