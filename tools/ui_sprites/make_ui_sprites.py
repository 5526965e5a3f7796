#!/usr/bin/env python3
"""Draws the interface sprites (assets/Sprites/UI/*.png): flat shapes with soft edges.

Run from the repository root: python3 tools/ui_sprites/make_ui_sprites.py
Shapes are signed distance functions; coverage is 0.5 - distance, clamped, so every edge is
anti-aliased over about one pixel. White shapes are tinted by the Image colour in the panels.
"""
import math
import os
import struct
import zlib

OUT = os.path.join("assets", "Sprites", "UI")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def draw(self, sdf, color, box=None):
        """Composites `color` where sdf(x, y) < 0 (pixel centres), 'over' what is there."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        r, g, b, a = color
        for y in range(y0, y1):
            row = y * self.w
            for x in range(x0, x1):
                cov = 0.5 - sdf(x + 0.5, y + 0.5)
                if cov <= 0:
                    continue
                if cov > 1:
                    cov = 1
                sa = a * cov
                p = self.px[row + x]
                da = p[3]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                p[0] = (r * sa + p[0] * da * (1 - sa)) / oa
                p[1] = (g * sa + p[1] * da * (1 - sa)) / oa
                p[2] = (b * sa + p[2] * da * (1 - sa)) / oa
                p[3] = oa

    def erase(self, sdf):
        """Cuts a hole: alpha times the shape's outside coverage."""
        for y in range(self.h):
            row = y * self.w
            for x in range(self.w):
                cov = 0.5 - sdf(x + 0.5, y + 0.5)
                if cov <= 0:
                    continue
                self.px[row + x][3] *= max(0.0, 1 - min(1.0, cov))

    def save(self, name):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw += bytes(max(0, min(255, int(round(c * 255)))) for c in p)
        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png)
        print("wrote", name, self.w, "x", self.h)


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def round_rect(cx, cy, hw, hh, r):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return f


def segment(ax, ay, bx, by, half):
    def f(x, y):
        px, py = x - ax, y - ay
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
        return math.hypot(px - dx * t, py - dy * t) - half
    return f


def polygon(points):
    """Signed distance to a convex or concave polygon (even-odd inside)."""
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            d = min(d, math.hypot(x - ax - dx * t, y - ay - dy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / (by - ay):
                inside = not inside
        return -d if inside else d
    return f


WHITE = (1, 1, 1, 1)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


def rounded(name, w, h, r, scale=1):
    """A rounded rectangle for an element of w x h; big panels are drawn at a fraction of that
    (`scale`): stretched back up their corners stay soft, and they take a quarter of the memory."""
    w, h, r = int(w * scale), int(h * scale), r * scale
    c = Canvas(w, h)
    c.draw(round_rect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r), WHITE)
    c.save(name)


def shapes():
    c = Canvas(256, 256)
    c.draw(circle(128, 128, 126), WHITE)
    c.save("Circle")
    # Rounded rectangles at the aspect of the elements that use them (sprites stretch whole).
    rounded("Pill_720x200", 720, 200, 100)
    rounded("Pill_600x150", 600, 150, 75)
    rounded("Pill_700x150", 700, 150, 75)
    rounded("Pill_520x140", 520, 140, 70)
    rounded("Pill_380x120", 380, 120, 60)
    rounded("Pill_320x140", 320, 140, 70)
    rounded("Pill_760x40", 760, 40, 20)
    rounded("Panel_900x1040", 900, 1040, 64, 0.5)
    rounded("Panel_840x620", 840, 620, 56, 0.5)


def coin():
    c = Canvas(128, 128)
    c.draw(circle(64, 66, 60), hexc("#b9770e"))          # rim shadow
    c.draw(circle(64, 62, 60), hexc("#f5b41a"))          # rim
    c.draw(circle(64, 62, 46), hexc("#ffd54a"))          # face
    c.draw(ring(64, 62, 40, 3), hexc("#e89f0c"))         # inner line
    star = []
    for i in range(10):
        ang = -math.pi / 2 + i * math.pi / 5
        rr = 24 if i % 2 == 0 else 10
        star.append((64 + rr * math.cos(ang), 63 + rr * math.sin(ang)))
    c.draw(polygon(star), hexc("#fff3b0"))
    c.draw(circle(44, 40, 8), (1, 1, 1, 0.55))           # shine
    c.save("Coin")


def gear():
    c = Canvas(128, 128)
    teeth = 8
    pts = []
    for i in range(teeth * 4):
        ang = i * 2 * math.pi / (teeth * 4) + math.pi / (teeth * 4)
        rr = 58 if (i % 4) in (1, 2) else 44
        pts.append((64 + rr * math.cos(ang), 64 + rr * math.sin(ang)))
    c.draw(polygon(pts), WHITE)
    c.draw(circle(64, 64, 46), WHITE)
    c.erase(circle(64, 64, 18))
    c.save("Gear")


def close_icon():
    c = Canvas(128, 128)
    c.draw(segment(36, 36, 92, 92, 9), WHITE)
    c.draw(segment(92, 36, 36, 92, 9), WHITE)
    c.save("Close")


def wheel(size, name, tyre, rim, spoke, hub):
    c = Canvas(size, size)
    s = size / 512
    cx = cy = size / 2
    c.draw(circle(cx, cy, 250 * s), tyre)
    c.draw(circle(cx, cy, 196 * s), rim)
    c.erase(circle(cx, cy, 180 * s))
    for i in range(12):
        a = i * math.pi / 6
        c.draw(segment(cx, cy, cx + 186 * s * math.cos(a), cy + 186 * s * math.sin(a), 7 * s), spoke)
    c.draw(circle(cx, cy, 46 * s), hub)
    c.draw(circle(cx, cy, 18 * s), rim)
    # Tread marks on the tyre.
    for i in range(24):
        a = i * math.pi / 12 + math.pi / 24
        c.draw(segment(cx + 212 * s * math.cos(a), cy + 212 * s * math.sin(a),
                       cx + 238 * s * math.cos(a), cy + 238 * s * math.sin(a), 6 * s), rim)
    c.save(name)


def switch(name, on):
    w, h = 240, 120
    c = Canvas(w, h)
    c.draw(round_rect(w / 2, h / 2, w / 2 - 2, h / 2 - 2, h / 2 - 2), hexc("#38c172") if on else hexc("#c4cbd8"))
    kx = w - h / 2 if on else h / 2
    c.draw(circle(kx, h / 2 + 3, h / 2 - 12), (0, 0, 0, 0.18))
    c.draw(circle(kx, h / 2, h / 2 - 12), WHITE)
    c.save(name)


def banner():
    w, h = 960, 260
    c = Canvas(w, h)
    dark = hexc("#c2410c")
    # Folded tails behind the ribbon.
    c.draw(polygon([(10, 90), (170, 90), (170, 230), (10, 230), (70, 160)]), dark)
    c.draw(polygon([(w - 10, 90), (w - 170, 90), (w - 170, 230), (w - 10, 230), (w - 70, 160)]), dark)
    c.draw(polygon([(120, 200), (170, 230), (170, 200)]), hexc("#7c2d12"))
    c.draw(polygon([(w - 120, 200), (w - 170, 230), (w - 170, 200)]), hexc("#7c2d12"))
    c.draw(round_rect(w / 2, 120, 350, 90, 24), hexc("#f97316"))
    c.draw(round_rect(w / 2, 120, 330, 72, 18), hexc("#fb923c"))
    c.save("Banner")


def rays():
    size = 256
    c = Canvas(size, size)
    cx = cy = size / 2
    for i in range(12):
        a0 = i * math.pi / 6
        a1 = a0 + math.pi / 14
        c.draw(polygon([(cx, cy), (cx + 150 * math.cos(a0), cy + 150 * math.sin(a0)),
                        (cx + 150 * math.cos(a1), cy + 150 * math.sin(a1))]), (1, 1, 1, 1))
    # Fade towards the edge.
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / 128
            c.px[y * size + x][3] *= max(0.0, 1 - d) ** 1.5
    c.save("Rays")


def gradient(name, top, bottom, h=256):
    c = Canvas(4, h)
    for y in range(h):
        t = y / (h - 1)
        col = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
        for x in range(4):
            c.px[y * 4 + x] = list(col)
    c.save(name)


def finger():
    """A touch point with a trail: the 'drag to ride' hint."""
    c = Canvas(160, 160)
    c.draw(circle(80, 80, 76), (1, 1, 1, 0.35))
    c.draw(circle(80, 80, 50), WHITE)
    c.save("Touch")


def arrow():
    c = Canvas(96, 96)
    c.draw(polygon([(20, 12), (84, 48), (20, 84), (36, 48)]), WHITE)
    c.save("Arrow")


def flag():
    c = Canvas(96, 96)
    c.draw(segment(22, 10, 22, 90, 4), WHITE)
    for i in range(4):
        for j in range(3):
            col = hexc("#1d2b4a") if (i + j) % 2 == 0 else WHITE
            x0, y0 = 26 + i * 15, 12 + j * 14
            c.draw(round_rect(x0 + 7.5, y0 + 7, 7.5, 7, 0.5), col)
    c.save("Flag")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    shapes()
    coin()
    gear()
    close_icon()
    wheel(512, "LogoWheel", hexc("#1d2b4a"), hexc("#ffd54a"), hexc("#f8fafc"), hexc("#f97316"))
    wheel(128, "MarkerWheel", hexc("#1d2b4a"), hexc("#ffd54a"), hexc("#f8fafc"), hexc("#f97316"))
    switch("SwitchOff", False)
    switch("SwitchOn", True)
    banner()
    rays()
    gradient("SkyGradient", hexc("#4aa3df"), hexc("#bfe6ff"))
    finger()
    arrow()
    flag()
