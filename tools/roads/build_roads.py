#!/usr/bin/env python3
"""Builds the road segment templates (assets/Prefabs/Course/Roads/RoadNN.json) from the road
designs below, and prints the table for assets/README.md.

Each road is a spline of a few nodes running from its root (0, 0, 0) towards +z and ending, level
and heading +z at local x 0, where the finish module sits. Pick-ups and obstacles are placed by
distance along the curve, on the road surface. The curve is the same cubic Bezier the engine's
spline draws (direction points set on every node), so the items land on the surface the game
builds.

    python3 tools/roads/build_roads.py            # writes the templates, prints the table
    python3 tools/roads/build_roads.py --check    # only verifies, writes nothing
    python3 tools/roads/build_roads.py --measure  # verifies and prints each road's bend and brow figures

Standard library only. `skywheel assets check` re-checks the written files independently.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
OUT = os.path.join(ROOT, "Prefabs", "Course", "Roads")

FINISH_Z = 450.0       # local z of the finish module: road length 500
# The ridden sheet bends two ways at once on climbing turns: cells 1.5 long and half the deck
# wide keep the creases between its flat triangles small (finer ones cost the next road's frame).
SHEET_STEP = 1.5
SHEET_COLUMNS = 2
SLAB = 1.2             # thickness of the road slab under its top surface
RAIL_H = 0.9
SAMPLES = 8            # spline samples per segment (nodes are 12 apart)
TYPICAL_SPEED = 20.0   # units/s a player holds on average (cap 35); for the time estimate
ROAD_WIDTH = 8.0
NODE_SPACING = 12.0     # spline nodes along the rounded centre line
MAX_RADIUS = 70.0       # the widest arc a corner is rounded with
# The boxes a railing collides with: straight stretches of its line, from RAIL_BOX_MIN to
# RAIL_BOX_MAX long, none straying more than RAIL_SAG from the railing (0.4 thick).
RAIL_BOX_MIN = 2.0
RAIL_BOX_MAX = 16.0
RAIL_SAG = 0.08


def v_add(a, b): return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]
def v_sub(a, b): return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]
def v_mul(a, s): return [a[0] * s, a[1] * s, a[2] * s]
def v_len(a): return math.sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2])
def v_norm(a):
    n = v_len(a)
    return [a[0] / n, a[1] / n, a[2] / n] if n > 1e-9 else [0, 0, 1]
def r2(v): return round(v * 100) / 100.0
def r2v(v): return [r2(c) for c in v]


class Curve:
    """A road's centre line from the designer's waypoints (x, y, z, ...): the polyline through
    them with every corner rounded by the widest arc that fits (so no bend is tighter than the
    waypoints allow), heights eased between waypoints, then laid as spline nodes every
    NODE_SPACING units with tangents along the line. Consecutive waypoints at the same x run
    straight along +z between their bends. Height marks (H) only set the height where the line
    passes them, so a climb can start and end on a straight and the bends either side stay level
    (a climbing bend creases the ridden sheet), without shortening the arcs as a waypoint would."""

    def __init__(self, nodes):
        marks = [m for m in nodes if m[3] == "height"]
        nodes = [m for m in nodes if m[3] != "height"]
        pts = [(x, z) for x, y, z, _, _ in nodes]
        ys = [y for _, y, _, _, _ in nodes]
        n = len(pts)
        # Fillets: at each interior waypoint, the arc's tangent length and radius.
        seg = [math.hypot(pts[i + 1][0] - pts[i][0], pts[i + 1][1] - pts[i][1]) for i in range(n - 1)]
        self.min_radius = 1e9
        path = []  # dense (x, z) points along the rounded line, with the waypoint index passed
        corners = []
        for i in range(1, n - 1):
            ux, uz = (pts[i][0] - pts[i - 1][0]) / seg[i - 1], (pts[i][1] - pts[i - 1][1]) / seg[i - 1]
            wx, wz = (pts[i + 1][0] - pts[i][0]) / seg[i], (pts[i + 1][1] - pts[i][1]) / seg[i]
            cross = ux * wz - uz * wx
            dot = max(-1.0, min(1.0, ux * wx + uz * wz))
            theta = math.acos(dot)
            if theta < 1e-4:
                corners.append(None)
                continue
            room_a = seg[i - 1] * self._share(nodes, i - 1, n)
            room_b = seg[i] * self._share(nodes, i, n)
            t = min(room_a, room_b)
            radius = min(MAX_RADIUS, t / math.tan(theta / 2))
            t = radius * math.tan(theta / 2)
            self.min_radius = min(self.min_radius, radius)
            if radius < 18 and os.environ.get("ROADS_DEBUG"):
                print("  tight corner at waypoint %d %s: %.0f deg, radius %.1f" % (i, nodes[i][:3], math.degrees(theta), radius))
            corners.append((t, radius, (ux, uz), (wx, wz), 1 if cross < 0 else -1))
        corners = [None] + corners + [None]
        # Walk: straight from (after the previous fillet) to (before this fillet), then the arc.
        cur = pts[0]
        path.append((cur[0], cur[1], 0))
        for i in range(1, n):
            c = corners[i] if i < n - 1 else None
            end = pts[i]
            if c:
                t, radius, u, w, side = c
                end = (pts[i][0] - u[0] * t, pts[i][1] - u[1] * t)
            self._line(path, cur, end, i - 1)
            cur = end
            if c:
                t, radius, u, w, side = c
                # Centre to the side of the turn.
                nx, nz = (-u[1], u[0]) if side < 0 else (u[1], -u[0])
                cx, cz = cur[0] + nx * radius, cur[1] + nz * radius
                a0 = math.atan2(cur[0] - cx, cur[1] - cz)
                exit_pt = (pts[i][0] + w[0] * t, pts[i][1] + w[1] * t)
                a1 = math.atan2(exit_pt[0] - cx, exit_pt[1] - cz)
                da = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
                steps = max(2, int(abs(da) * radius))
                for k in range(1, steps + 1):
                    ang = a0 + da * k / steps
                    path.append((cx + math.sin(ang) * radius, cz + math.cos(ang) * radius, i - 0.5))
                cur = exit_pt
        # Distance along the rounded line, and the waypoints' distances (by their nearest point).
        dist = [0.0]
        for k in range(1, len(path)):
            dist.append(dist[-1] + math.hypot(path[k][0] - path[k - 1][0], path[k][1] - path[k - 1][1]))
        total = dist[-1]
        wd = []
        for i, (x, z) in enumerate(pts):
            best = min(range(len(path)), key=lambda k: (path[k][0] - x) ** 2 + (path[k][1] - z) ** 2)
            wd.append(dist[best] if 0 < i < n - 1 else (0.0 if i == 0 else total))
        given = [slope for _, _, _, _, slope in nodes]
        for x, y, z, _, slope in marks:
            # The nearest point of the line, between its samples.
            off, at_d = 1e9, 0.0
            for k in range(len(path) - 1):
                ax, az = path[k][0], path[k][1]
                sx, sz = path[k + 1][0] - ax, path[k + 1][1] - az
                span = sx * sx + sz * sz
                t = 0.0 if span < 1e-12 else max(0.0, min(1.0, ((x - ax) * sx + (z - az) * sz) / span))
                e = math.hypot(ax + sx * t - x, az + sz * t - z)
                if e < off:
                    off, at_d = e, dist[k] + (dist[k + 1] - dist[k]) * t
            if off > 0.5:
                raise ValueError("height mark %s is off the road's line" % ((x, y, z),))
            wd.append(at_d)
            ys.append(y)
            given.append(slope)
        order = sorted(range(len(wd)), key=lambda k: wd[k])
        wd = [wd[k] for k in order]
        ys = [ys[k] for k in order]
        given = [given[k] for k in order]
        n = len(wd)
        # Heights: a cubic through the waypoints' heights, level at both ends and on the last stretch.
        slopes = []
        for i in range(n):
            if i == 0 or i >= n - 2:
                slopes.append(0.0)
            elif given[i] is not None:
                slopes.append(given[i])
            else:
                a = (ys[i] - ys[i - 1]) / max(wd[i] - wd[i - 1], 1e-6)
                b2 = (ys[i + 1] - ys[i]) / max(wd[i + 1] - wd[i], 1e-6)
                slopes.append(0.0 if a * b2 <= 0 else 2 * a * b2 / (a + b2))

        def height(d):
            for i in range(n - 1):
                if d <= wd[i + 1] or i == n - 2:
                    h = max(wd[i + 1] - wd[i], 1e-6)
                    t = max(0.0, min(1.0, (d - wd[i]) / h))
                    h00, h10 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t
                    h01, h11 = -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
                    return (h00 * ys[i] + h10 * h * slopes[i] + h01 * ys[i + 1] + h11 * h * slopes[i + 1],
                            (6 * t * t - 6 * t) / h * ys[i] + (3 * t * t - 4 * t + 1) * slopes[i]
                            + (-6 * t * t + 6 * t) / h * ys[i + 1] + (3 * t * t - 2 * t) * slopes[i + 1])
            return ys[-1], 0.0

        def at(d):
            lo, hi = 0, len(dist) - 1
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if dist[mid] < d:
                    lo = mid
                else:
                    hi = mid
            span = max(dist[hi] - dist[lo], 1e-9)
            t = (d - dist[lo]) / span
            x = path[lo][0] + (path[hi][0] - path[lo][0]) * t
            z = path[lo][1] + (path[hi][1] - path[lo][1]) * t
            hx, hz = (path[hi][0] - path[lo][0]) / span, (path[hi][1] - path[lo][1]) / span
            return x, z, hx, hz

        count = max(2, int(round(total / NODE_SPACING)))
        self.nodes = []
        for k in range(count + 1):
            d = total * k / count
            x, z, hx, hz = at(d)
            if k == 0 or k == count:
                hx, hz = 0.0, 1.0
            y, dy = height(d)
            handle = total / count / 3.0
            pos = [x, y, z]
            self.nodes.append((pos, [x + hx * handle, y + dy * handle, z + hz * handle]))
        # Ends exactly where the chain needs them.
        self.nodes[0] = ([0.0, ys[0], 0.0], [0.0, ys[0], total / count / 3.0])
        fz = pts[-1][1]
        self.nodes[-1] = ([0.0, ys[-1], fz], [0.0, ys[-1], fz + total / count / 3.0])
        self._build_table()

    @staticmethod
    def _share(nodes, i, n):
        """How much of the leg from waypoint i to i + 1 one corner's arc may take: little of a
        straight (two waypoints heading +z at one x) and of the legs leaving the root and reaching
        the finish, half of any other."""
        a, b = nodes[i], nodes[i + 1]
        straight = a[3] == 0 and b[3] == 0 and a[0] == b[0]
        if i == 0 or i == n - 2:
            return 0.2 if straight else 0.6
        return 0.25 if straight else 0.5

    @staticmethod
    def _line(path, a, b, index):
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        steps = max(1, int(length))
        for k in range(1, steps + 1):
            t = k / steps
            path.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, index))

    def _build_table(self):
        self.table = []  # (distance, position, tangent)
        dist = 0.0
        last = None
        for i in range(len(self.nodes) - 1):
            p0, o0 = self.nodes[i]
            p3, o3 = self.nodes[i + 1]
            p1 = o0
            p2 = v_sub(v_mul(p3, 2), o3)
            steps = 60
            for k in range(steps + (1 if i == len(self.nodes) - 2 else 0)):
                t = k / steps
                u = 1 - t
                pos = [u*u*u*p0[j] + 3*u*u*t*p1[j] + 3*u*t*t*p2[j] + t*t*t*p3[j] for j in range(3)]
                der = [3*u*u*(p1[j]-p0[j]) + 6*u*t*(p2[j]-p1[j]) + 3*t*t*(p3[j]-p2[j]) for j in range(3)]
                if last is not None:
                    dist += v_len(v_sub(pos, last))
                last = pos
                self.table.append((dist, pos, v_norm(der)))
        self.length = dist

    def at(self, d):
        d = max(0.0, min(d, self.length))
        lo, hi = 0, len(self.table) - 1
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self.table[mid][0] < d:
                lo = mid
            else:
                hi = mid
        a, b = self.table[lo], self.table[hi]
        span = b[0] - a[0]
        t = (d - a[0]) / span if span > 0 else 0
        pos = [a[1][j] + (b[1][j] - a[1][j]) * t for j in range(3)]
        return pos, v_norm([a[2][j] + (b[2][j] - a[2][j]) * t for j in range(3)])

    def heading(self, d):
        _, t = self.at(d)
        return math.degrees(math.atan2(t[0], t[2]))

    def right(self, d):
        _, t = self.at(d)
        return v_norm([t[2], 0.0, -t[0]])  # up x tangent

    def bend_figures(self, step=0.25, span=1.0):
        """What lifts a fast wheel off the ridden sheet: the worst grade x curvature (rise per unit
        along the line times 1 / bend radius: a climbing bend creases the sheet) and the sharpest
        brow (grade lost per unit along the line), each with the distance where it is."""
        grade_bend, brow = (0.0, 0.0), (0.0, 0.0)
        d = span
        while d < self.length - span:
            p0, t0 = self.at(d - span)
            p2, t2 = self.at(d + span)
            _, t1 = self.at(d)
            run = max(math.hypot(p2[0] - p0[0], p2[2] - p0[2]), 1e-9)
            turn = abs((math.atan2(t2[0], t2[2]) - math.atan2(t0[0], t0[2]) + math.pi) % (2 * math.pi) - math.pi)
            grade = [t[1] / max(math.hypot(t[0], t[2]), 1e-9) for t in (t0, t1, t2)]
            grade_bend = max(grade_bend, (abs(grade[1]) * turn / run, d))
            brow = max(brow, ((grade[0] - grade[2]) / run, d))
            d += step
        return grade_bend, brow

    def spline_nodes(self):
        return [{"position": r2v(p), "direction": r2v(o)} for p, o in self.nodes]


def yaw_of(curve, d):
    return r2(curve.heading(d))


class Road:
    def __init__(self, number, title, character, nodes):
        self.number = number
        self.name = "Road%02d" % number
        self.title = title
        self.character = character
        self.curve = Curve(nodes)
        self.pieces = []        # (end distance, kind) kinds: normal, wide, narrow
        self.extra_rails = []   # (d0, d1)
        self.no_rails = []      # (d0, d1)
        self.coins = []         # (position, yaw)
        self.flags = []
        self.obstacles = []     # (kind, d, delay, lateral)
        self.blocks = []        # (d0, count, spacing)
        self.buoys = []         # (d, lateral)
        self.balloons = []      # (d, side)
        self.errors = []

    # --- road pieces ---
    def piece(self, end, kind):
        self.pieces.append((end, kind))
        return self

    def piece_at(self, d):
        start = 0.0
        for end, kind in self.pieces:
            if d <= end + 1e-6:
                return start, end, kind
            start = end
        return start, self.curve.length, "normal"

    def half_width(self, kind):
        return {"normal": ROAD_WIDTH / 2, "wide": 10.0, "narrow": 2.5}[kind]

    def rail_stretches(self, a, b, lateral):
        """Splits the railing from a to b into straight stretches: each as long as it can be (up to
        RAIL_BOX_MAX) while the railing's line stays within RAIL_SAG of its chord, so straights
        take few boxes and bends as many as they need."""
        out = []
        d0 = a
        while b - d0 > 1e-6:
            best = min(b, d0 + RAIL_BOX_MIN)
            d1 = best
            while d1 < b - 1e-6:
                d1 = min(b, d1 + 0.5)
                if d1 - d0 > RAIL_BOX_MAX or not self.rail_straight(d0, d1, lateral):
                    break
                best = d1
            # A short remainder joins the stretch before it rather than standing alone.
            if b - best < RAIL_BOX_MIN and best < b and self.rail_straight(d0, b, lateral):
                best = b
            out.append((d0, best))
            d0 = best
        return out

    def rail_straight(self, d0, d1, lateral):
        p0 = self.surface_point(d0, lateral, 0.3)
        p1 = self.surface_point(d1, lateral, 0.3)
        chord = v_sub(p1, p0)
        length = v_len(chord)
        n = max(2, int(math.ceil((d1 - d0) / 0.5)))
        for k in range(1, n):
            q = v_sub(self.surface_point(d0 + (d1 - d0) * k / n, lateral, 0.3), p0)
            t = max(0.0, min(1.0, (q[0] * chord[0] + q[1] * chord[1] + q[2] * chord[2]) / (length * length)))
            if v_len(v_sub(q, v_mul(chord, t))) > RAIL_SAG:
                return False
        return True

    # --- items ---
    def surface_point(self, d, lateral, lift):
        pos, _ = self.curve.at(d)
        r = self.curve.right(d)
        return v_add(v_add(pos, v_mul(r, lateral)), [0, lift, 0])

    def coin_line(self, d0, n, spacing=4.0, lateral=0.0):
        for k in range(n):
            d = d0 + k * spacing
            self.coins.append((self.surface_point(d, lateral, 1.3), yaw_of(self.curve, d)))
        return self

    def coin_arc(self, d0, n, spacing=4.0, amplitude=2.5):
        for k in range(n):
            d = d0 + k * spacing
            lateral = amplitude * math.sin(math.pi * k / max(n - 1, 1)) * (1 if (k // n) % 2 == 0 else -1)
            self.coins.append((self.surface_point(d, lateral, 1.3), yaw_of(self.curve, d)))
        return self

    def coin_hop(self, d0, n, spacing=3.0, height=2.0):
        # An arc up and over (read as a little jump line), taken at any height.
        for k in range(n):
            d = d0 + k * spacing
            lift = 1.3 + height * math.sin(math.pi * k / max(n - 1, 1))
            self.coins.append((self.surface_point(d, 0.0, lift), yaw_of(self.curve, d)))
        return self

    def flag(self, d):
        self.flags.append(d)
        return self

    def obstacle(self, kind, d, delay=0.0, lateral=0.0):
        self.obstacles.append((kind, d, delay, lateral))
        return self

    def block_row(self, d0, count, spacing=9.0):
        self.blocks.append((d0, count, spacing))
        return self

    def buoy(self, d, lateral=0.0):
        self.buoys.append((d, lateral))
        return self

    def balloon(self, d, side):
        self.balloons.append((d, side))
        return self

    # --- checks of the design ---
    def verify(self):
        c = self.curve
        last_pos, last_t = c.at(c.length)
        if abs(last_pos[0]) > 0.01 or abs(last_pos[2] - FINISH_Z) > 0.01:
            self.errors.append("the road must end at (0, y, %g), ends at %s" % (FINISH_Z, r2v(last_pos)))
        if abs(last_t[0]) > 1e-3 or abs(last_t[1]) > 1e-3:
            self.errors.append("the road must end level, heading +z")
        finish_y = last_pos[1]
        low = min(p[1] for _, p, _ in c.table)
        if low < finish_y - 45:
            self.errors.append("lowest point %.1f is more than 45 below the finish %.1f" % (low, finish_y))
        _, gt = c.at(c.length - 22)
        if abs(gt[1]) > 0.01 or abs(gt[0]) > 0.01:
            self.errors.append("the goal must stand on a level stretch heading +z")
        for kind, d, _, _ in self.obstacles:
            if abs(c.heading(d)) > 12 or abs(c.heading(d - 4)) > 12 or abs(c.heading(d + 4)) > 12:
                self.errors.append("%s at %.0f is on a section heading %.0f deg" % (kind, d, c.heading(d)))
        for d0, count, spacing in self.blocks:
            for k in range(count):
                d = d0 + k * spacing
                pos, _ = c.at(d)
                _, _, kind = self.piece_at(d)
                hw = self.half_width(kind)
                if kind != "wide" or pos[0] - hw > -1.5 or pos[0] + hw < 16.5 or abs(c.heading(d)) > 3:
                    self.errors.append("block row at %.0f needs the wide piece over world x 0..15" % d)
        if not (15 <= len(self.coins) <= 40):
            self.errors.append("%d coins (15..40 wanted)" % len(self.coins))
        if not (1 <= len(self.flags) <= 3):
            self.errors.append("%d flags (1..3 wanted)" % len(self.flags))

    # --- statistics for the table ---
    def stats(self):
        c = self.curve
        turns = 0
        d = 0.0
        in_turn = False
        acc = 0.0
        prev = c.heading(0)
        while d < c.length:
            d += 2.0
            h = c.heading(d)
            delta = (h - prev + 180) % 360 - 180
            prev = h
            if abs(delta) > 0.5:
                acc += delta
                in_turn = True
            elif in_turn:
                if abs(acc) >= 25:
                    turns += 1
                acc = 0.0
                in_turn = False
        ys = [p[1] for _, p, _ in c.table]
        climb = 0.0
        for i in range(1, len(ys)):
            climb += max(0.0, ys[i] - ys[i - 1])
        kinds = {}
        for kind, _, _, _ in self.obstacles:
            kinds[kind] = kinds.get(kind, 0) + 1
        blocks = sum(n for _, n, _ in self.blocks)
        if blocks:
            kinds["blocks"] = blocks
        if self.buoys:
            kinds["buoys"] = len(self.buoys)
        waits = 1.5 * len(self.obstacles) + 3.0 * len(self.blocks)
        return {
            "length": FINISH_Z + 50, "path": c.length, "turns": turns, "climb": climb,
            "rise": ys[-1] - ys[0], "low": min(ys) - ys[-1], "high": max(ys) - ys[0],
            "obstacles": kinds, "coins": len(self.coins), "flags": len(self.flags),
            "seconds": (c.length + 49) / TYPICAL_SPEED + waits,
            "pieces": len(self.pieces) + (0 if self.pieces and self.pieces[-1][0] >= c.length - 1e-6 else 1),
        }

    # --- the template ---
    def surface_pieces(self):
        out = []
        start = 0.0
        spans = list(self.pieces)
        if not spans or spans[-1][0] < self.curve.length - 1e-6:
            spans.append((self.curve.length, "normal"))
        for end, kind in spans:
            out.append((start, end, kind))
            start = end
        return out

    def rail_spans(self):
        c = self.curve
        step = 2.0
        marks = []
        d = 0.0
        while d <= c.length:
            a = c.heading(max(d - 6, 0))
            b = c.heading(min(d + 6, c.length))
            turning = abs((b - a + 180) % 360 - 180) / 12.0 > 0.35
            marks.append((d, turning))
            d += step
        spans = []
        for d, turning in marks:
            if turning:
                spans.append([max(d - 16, 0), min(d + 16, c.length)])
        spans += [list(s) for s in self.extra_rails]
        spans.sort()
        merged = []
        for s in spans:
            if merged and s[0] <= merged[-1][1] + 8:
                merged[-1][1] = max(merged[-1][1], s[1])
            else:
                merged.append(s)
        # Railings stay within one surface piece, and never on narrow bridges or opened stretches.
        out = []
        for s0, s1 in merged:
            for p0, p1, kind in self.surface_pieces():
                a, b = max(s0, p0), min(s1, p1)
                if b - a < 4 or kind == "narrow":
                    continue
                for n0, n1 in self.no_rails:
                    if n0 <= a and b <= n1:
                        a = b
                if b - a >= 4:
                    out.append((a, b, kind))
        return out

    def template(self):
        c = self.curve
        L = c.length
        track_children = []
        for i, (a, b, kind) in enumerate(self.surface_pieces()):
            hw = self.half_width(kind)
            step = 3 if kind == "normal" else 2
            span = {"from": round(a / L, 6), "to": round(b / L, 6)}
            # The ridden top is a single sheet (its collider stays light); the slab under it is
            # for the eye only.
            track_children.append({
                "name": "Surface%d" % (i + 1), "tag": "Road",
                "components": [
                    dict({"type": "SplineProfileMesh"}, **span, step=SHEET_STEP,
                         profile=[[round(-hw + 2 * hw * k / SHEET_COLUMNS, 4), 0]
                                  for k in range(SHEET_COLUMNS + 1)]),
                    {"type": "MeshRenderer", "material": "Materials/Course/Road"},
                    {"type": "MeshCollider"}]})
            track_children.append({
                "name": "Deck%d" % (i + 1),
                "components": [
                    dict({"type": "SplineProfileMesh"}, **span, closed=True, step=step,
                         profile=[[-hw, -0.08], [hw, -0.08], [hw, -SLAB], [-hw, -SLAB]]),
                    {"type": "MeshRenderer", "material": "Materials/Course/RoadSide"}]})
        rail_boxes = []
        for i, (a, b, kind) in enumerate(self.rail_spans()):
            hw = self.half_width(kind)
            for side, name in ((-1, "RailLeft"), (1, "RailRight")):
                inner, outer = side * hw, side * (hw + 0.4)
                lo, hi = min(inner, outer), max(inner, outer)
                # Drawn as one bent strip; it collides as a row of boxes, which joins the physics
                # world far more cheaply than a long curved mesh beside the road.
                track_children.append({
                    "name": "%s%d" % (name, i + 1),
                    "components": [
                        {"type": "SplineProfileMesh", "from": round(a / L, 6), "to": round(b / L, 6),
                         "closed": True, "step": 4,
                         "profile": [[lo, -0.3], [lo, RAIL_H], [hi, RAIL_H], [hi, -0.3]]},
                        {"type": "MeshRenderer", "material": "Materials/Course/Railing"}]})
                boxes = []
                for k, (d0, d1) in enumerate(self.rail_stretches(a, b, side * (hw + 0.2))):
                    # Each box spans its stretch of the railing's own line (longer than the centre
                    # line on the outside of a bend), overlapping the next so no gap opens.
                    p0 = self.surface_point(d0, side * (hw + 0.2), 0.3)
                    p1 = self.surface_point(d1, side * (hw + 0.2), 0.3)
                    span = v_sub(p1, p0)
                    flat = math.hypot(span[0], span[2])
                    pitch = -math.degrees(math.atan2(span[1], flat))
                    yaw = math.degrees(math.atan2(span[0], span[2]))
                    boxes.append({"name": "B%d" % k,
                                  "transform": {"position": r2v(v_mul(v_add(p0, p1), 0.5)),
                                                "rotation": [r2(pitch), r2(yaw), 0]},
                                  "components": [{"type": "BoxCollider",
                                                  "size": [0.4, 1.3, r2(v_len(span) + 0.5)]}]})
                rail_boxes.append({"name": "%sColliders%d" % (name, i + 1), "children": boxes})
        children = [{"name": "Track", "components": [
            {"type": "Spline", "samplesPerSegment": SAMPLES, "nodes": c.spline_nodes()}],
            "children": track_children}]
        children += rail_boxes
        items = []
        for k, (pos, yaw) in enumerate(self.coins):
            items.append({"template": "Prefabs/Course/Coin", "name": "Coin%02d" % (k + 1),
                          "transform": {"position": r2v(pos), "rotation": [0, yaw, 0]}})
        for k, d in enumerate(self.flags):
            items.append({"template": "Prefabs/Course/RevivePoint", "name": "RevivePoint%d" % (k + 1),
                          "transform": {"position": r2v(self.surface_point(d, 0, 0)),
                                        "rotation": [0, yaw_of(c, d), 0]}})
        names = {"hammer": ("Prefabs/Course/Hammer", "Hammer", "ObstacleHammer"),
                 "spikes": ("Prefabs/Course/Spikes", "Spikes", "ObstacleSpikey"),
                 "mace": ("Prefabs/Course/SwingMace", "SwingMace", "ObstacleSwingMace")}
        counts = {}
        for kind, d, delay, lateral in self.obstacles:
            path, base, component = names[kind]
            counts[kind] = counts.get(kind, 0) + 1
            entry = {"template": path, "name": "%s%d" % (base, counts[kind]),
                     "transform": {"position": r2v(self.surface_point(d, lateral, 0))}}
            if delay:
                entry["overrides"] = [{"object": "", "component": component, "delayTime": delay}]
            items.append(entry)
        row = 0
        for d0, count, spacing in self.blocks:
            row += 1
            for k in range(count):
                d = d0 + k * spacing
                p = self.surface_point(d, 0, 1.0)
                p[0] = 0.0 if k % 2 == 0 else 15.0
                entry = {"template": "Prefabs/Course/SlidingBlock", "name": "Block%d_%d" % (row, k),
                         "transform": {"position": r2v(p)}}
                if k:
                    entry["overrides"] = [{"object": "", "component": "CubeMove", "id": k}]
                items.append(entry)
        for k, (d, lateral) in enumerate(self.buoys):
            items.append({"template": "Prefabs/Course/BobbingBuoy", "name": "Buoy%d" % (k + 1),
                          "transform": {"position": r2v(self.surface_point(d, lateral, 3.2))}})
        for k, (d, side) in enumerate(self.balloons):
            _, _, kind = self.piece_at(d)
            lateral = side * (self.half_width(kind) + 7)
            items.append({"template": "Prefabs/Course/Balloon", "name": "Balloon%d" % (k + 1),
                          "transform": {"position": r2v(self.surface_point(d, lateral, 5))}})
        goal_d = L - 22
        items.append({"template": "Prefabs/Course/Goal", "name": "Goal",
                      "transform": {"position": r2v(self.surface_point(goal_d, 0, 0))}})
        end, _ = c.at(L)
        children += items
        children.append({"template": "Prefabs/Course/FinishModule", "name": "RoadModuleFinish",
                         "transform": {"position": r2v(end)}})
        return {"name": self.name,
                "components": [{"type": "RoadLevel", "RoadModuleFinish": "RoadModuleFinish"}],
                "children": children}


def N(x, y, z, heading=None, slope=None):
    return (x, y, z, heading, slope)


def H(x, y, z, slope=None):
    """A height mark: the road passes (x, z) at height y, with no corner there. With a slope, the
    road's grade there (rise per unit along it) is that rather than eased from its neighbours: two
    marks whose slopes average their rise over the run between them join with an even curve."""
    return (x, y, z, "height", slope)


def roads():
    out = []

    # 1. A warm-up: two wide sweeping bends, nearly flat, a lone hammer and one spike trap late on.
    r = Road(1, "Sunny Loop", "warm-up: wide sweeping bends, nearly flat; one hammer, one spike trap",
             [N(0, 0, 0, 0), N(0, 0, 40, 0), N(80, 1, 105), N(95, 2, 170, 0), N(95, 2, 215, 0),
              N(10, 2, 265), N(-85, 1, 310), N(-75, 1, 365), N(0, 0, 412, 0), N(0, 0, FINISH_Z, 0)])
    r.coin_line(12, 6).coin_arc(r_(r, 100), 8).coin_line(r_(r, 176), 6).coin_arc(r_(r, 280), 7, amplitude=-2.5)
    r.flag(r_(r, 172)).obstacle("hammer", r_(r, 184)).obstacle("spikes", r_(r, 196))
    r.balloon(r_(r, 90), 1).balloon(r_(r, 320), -1)
    out.append(r)

    # 2. Gentle hills: a long climb, S-bends, a dip; two hammers out of step. The bends are level and
    # the road climbs and dips only on the straights between them, easing in and out of each grade
    # (gently over a brow, where a fast wheel would lift off the sheet's creases): up to 8 on the
    # first straight, held over the crest bend and the hairpin, a dip to 5.6 on the long traverse,
    # the hammers at 7, down to 4 before the last bend.
    r = Road(2, "Rolling Hills", "hills: a long climb, S-bends, a dip; two hammers out of step",
             [N(0, 0, 0, 0), H(0, 0, 2, 0), H(0, 0.76, 15.75, 0.11), H(0, 4.97, 54.03, 0.11),
              H(0, 8, 108.86, 0), N(0, 8, 145, 0), N(-90, 8, 195),
              H(-38.2, 8, 218.68, 0), H(-1.82, 6.8, 235.31, -0.06), H(16.21, 5.61, 243.55, -0.06),
              H(29.86, 5.61, 249.79, 0.06), H(37.28, 6.1, 253.19, 0.06), H(64.57, 7, 265.66, 0),
              N(85, 7, 275), N(80, 7, 310, 0), N(80, 7, 350, 0),
              H(64.27, 7, 361.8, 0), H(21.64, 4.87, 393.77, -0.08), H(16.97, 4.4, 397.27, -0.08),
              H(8.97, 4, 403.27, 0), N(0, 4, 410, 0), N(0, 4, FINISH_Z, 0)])
    r.coin_hop(30, 7).coin_line(r_(r, 128), 6).coin_arc(r_(r, 200), 8, amplitude=3)
    r.coin_line(r_(r, 312), 7)
    r.flag(r_(r, 122)).flag(r_(r, 305))
    r.obstacle("hammer", r_(r, 320)).obstacle("hammer", r_(r, 333), delay=1.0)
    r.balloon(60, -1).balloon(r_(r, 230), 1)
    out.append(r)

    # 3. Switchbacks: the road zigzags far out to the sides; spike traps on the straights between.
    # Its 8 of climb on the long traverses, the hairpins barely graded, the spike straights level.
    r = Road(3, "Zigzag Ridge", "switchbacks: four long traverses; spike traps on the straights",
             [N(0, 0, 0, 0), H(0, 0.06, 12.08, 0.0063), H(0, 0.108, 24.17, 0.0017),
              N(0, 0.113, 35, 0), H(2.68, 0.114, 35.64, 0.0005), H(12.6, 0.135, 42.41, 0.0066),
              H(23.01, 0.335, 48.54, 0.0225), H(33.43, 0.578, 54.66, 0.0178),
              H(43.84, 0.766, 60.79, 0.0132), H(54.26, 0.897, 66.92, 0.0086),
              H(64.67, 0.973, 73.04, 0.0039), H(74.76, 0.995, 79.66, 0),
              N(85, 1.01, 85, None, 0.0022), H(81.98, 1.016, 89.25, 0.0018),
              H(84.95, 1.032, 100.88, 0), N(85, 1.032, 120, 0), N(85, 1.032, 150, 0),
              H(82.96, 1.032, 148.77, 0), H(72.59, 1.041, 154.51, 0.0026),
              H(61.23, 1.238, 158.64, 0.0301), H(49.88, 1.654, 162.77, 0.0354),
              H(38.52, 2.087, 166.9, 0.0358), H(27.16, 2.52, 171.03, 0.0357),
              H(15.81, 2.949, 175.16, 0.0342), H(4.45, 3.334, 179.29, 0.0296),
              H(-6.9, 3.664, 183.42, 0.0249), H(-18.26, 3.937, 187.55, 0.0203),
              H(-29.61, 4.155, 191.68, 0.0157), H(-40.97, 4.316, 195.81, 0.0111),
              H(-52.32, 4.422, 199.94, 0.0064), H(-63.68, 4.472, 204.07, 0.0018),
              H(-73.58, 4.493, 210.78, 0.0016), N(-80, 4.498, 210, None, 0.0018),
              H(-79.22, 4.509, 221.33, 0), N(-80, 4.509, 245, 0), H(-79.8, 4.509, 269.59, 0),
              N(-80, 4.51, 275, 0, 0.0006), H(-72.14, 4.515, 278.19, 0.0008),
              H(-60.94, 4.691, 282.74, 0.0283), H(-49.75, 5.1, 287.29, 0.0355),
              H(-38.56, 5.533, 291.84, 0.0357), H(-27.36, 5.963, 296.38, 0.0345),
              H(-16.17, 6.352, 300.93, 0.0299), H(-4.97, 6.686, 305.48, 0.0253),
              H(6.22, 6.963, 310.03, 0.0206), H(17.42, 7.185, 314.58, 0.016),
              H(28.61, 7.35, 319.12, 0.0114), H(39.81, 7.46, 323.67, 0.0068),
              H(51, 7.513, 328.22, 0.0021), H(61.06, 7.526, 334.63, 0.0013),
              N(80, 7.539, 340, None, 0.0013), H(65.46, 7.543, 345.66, 0.0013),
              H(62.35, 7.558, 357.12, 0.0009), H(54.09, 7.598, 365.91, 0.0106),
              H(45.55, 7.698, 374.45, 0.006), N(40, 7.731, 380, None, 0.0032),
              H(36.59, 7.742, 382.55, 0.0013), H(26.93, 7.837, 389.8, 0.0104),
              H(17.26, 7.935, 397.05, 0.0058), H(7.6, 7.976, 404.3, 0.0011),
              N(0, 7.986, 410, 0, 0.001), H(0.56, 7.989, 413.8, 0.001), H(0, 8, 425.83, 0),
              N(0, 8, FINISH_Z, 0)])
    r.coin_line(10, 6).coin_arc(r_(r, 60), 8, amplitude=3).coin_line(r_(r, 152), 5)
    r.coin_arc(r_(r, 215), 8, amplitude=-3).coin_line(r_(r, 300), 6)
    r.flag(r_(r, 118)).flag(r_(r, 243))
    r.obstacle("spikes", r_(r, 112)).obstacle("spikes", r_(r, 123), delay=0.8)
    r.obstacle("spikes", r_(r, 134), delay=0.4)
    r.obstacle("spikes", r_(r, 237)).obstacle("hammer", r_(r, 250), delay=0.5)
    r.balloon(r_(r, 100), 1).balloon(r_(r, 240), -1).balloon(r_(r, 360), 1)
    out.append(r)

    # 4. The mace gallery: a straight avenue of swinging maces, then a sliding-block plaza. Up 4 to
    # the level avenue, down to the level plaza and on down to the finish, on the straights; the
    # tight bends barely graded.
    r = Road(4, "Mace Avenue", "maces: a gallery of four swinging maces, then a plaza of sliding blocks",
             [N(0, 0, 0, 0), H(0, 0.12, 11.98, 0.0102), H(-0.82, 0.173, 23.85, 0.0025),
              N(0, 0.175, 25, 0, 0.001), H(-9.68, 0.22, 31.66, 0.0162),
              H(-19.56, 0.901, 38.45, 0.0811), H(-29.43, 1.758, 45.23, 0.0619),
              H(-39.31, 2.385, 52.02, 0.0427), H(-49.18, 2.782, 58.81, 0.0236),
              H(-59.03, 2.949, 65.64, 0.0044), H(-66.6, 3.037, 74.81, 0.0076),
              N(-80, 3.099, 80, None, 0.0082), H(-69.59, 3.134, 86.31, 0.0081),
              H(-67.43, 3.232, 98, 0.0082), H(-61.2, 3.356, 108.22, 0.0209),
              H(-55.59, 3.607, 118.79, 0.0207), N(-50, 3.755, 125, 0, 0.0207),
              H(-51.86, 3.853, 130.16, 0.0192), H(-50.13, 3.968, 142.01, 0),
              H(-50, 3.968, 189.94, 0), H(-48.78, 3.886, 201.82, -0.0109),
              N(-50, 3.769, 215, 0, -0.0109), H(-43.88, 3.755, 212.69, -0.0109),
              H(-35.73, 3.625, 221.4, -0.0109), H(-25.34, 3.488, 227.33, -0.0164),
              H(-14.63, 3.177, 232.69, -0.0356), H(-3.91, 2.636, 238.05, -0.0547),
              H(6.81, 2.156, 243.41, -0.0042), N(20, 2.105, 250, None, -0.0042),
              H(13.2, 2.056, 263.62, -0.0042), H(9.2, 1.913, 274.9, -0.0178),
              N(7.5, 1.895, 275, 0, -0.018), H(7.54, 1.763, 286.74, 0), H(7.37, 1.763, 322.69, 0),
              N(7.5, 1.703, 335, 0, -0.0085), H(3.74, 1.691, 334.01, -0.0083),
              H(-4.26, 1.603, 342.82, -0.0046), H(-14.22, 1.434, 349.48, -0.0237),
              H(-24.19, 1.036, 356.13, -0.0426), H(-33.9, 0.892, 363.12, -0.0014),
              H(-39.89, 0.825, 373.34, -0.006), N(-60, 0.786, 380, None, -0.0069),
              H(-40.02, 0.745, 385.19, -0.0068), H(-34.25, 0.662, 395.53, -0.0069),
              H(-24.52, 0.574, 402.47, -0.0124), H(-14.39, 0.31, 408.88, -0.0316),
              H(-4.32, 0.156, 415.37, 0), N(0, 0.146, 418, 0, -0.0034), H(0, 0.128, 426.03, 0),
              N(0, 0.128, FINISH_Z, 0)])
    r.piece(r_(r, 289), "normal").piece(r_(r, 319), "wide")
    r.coin_arc(20, 8).coin_line(r_(r, 128), 8, spacing=9).coin_line(r_(r, 340), 6)
    r.coin_arc(r_(r, 390), 6, amplitude=-2.5)
    r.flag(r_(r, 127)).flag(r_(r, 270))
    for z, delay in [(151, 0), (162, 1.0), (173, 2.0), (184, 0.5)]:
        r.obstacle("mace", r_(r, z), delay=delay)
    r.block_row(r_(r, 293), 3, spacing=10)
    r.balloon(r_(r, 100), -1).balloon(r_(r, 300), -1)
    out.append(r)

    # 5. Narrow bridges over the void, mixed with spike traps and hammers, climbing: 20 in all, most
    # of it on the long traverse, the bends and the hairpins at the top barely graded (a height
    # mark on every node that climbs).
    r = Road(5, "Tightrope Climb", "narrow bridges without railings, climbing; spikes and hammers",
             [N(0, 0, 0, 0), H(0, 0.441, 11.91, 0.0741), H(0, 1.514, 23.82, 0.0944),
              H(0, 2.551, 35.73, 0.0796), N(0, 2.879, 40, 0, 0.0743), H(0, 3.41, 47.63, 0.0648),
              H(0, 4.094, 59.54, 0.05), H(0, 4.601, 71.45, 0.0352), H(0, 4.931, 83.36, 0.0203),
              H(0.11, 5.085, 95.27, 0.0055), H(3.04, 5.205, 106.75, 0.0105),
              N(0, 5.221, 110, 0, 0.0106), H(9.62, 5.31, 116.6, 0.0043),
              H(18.83, 5.45, 124.12, 0.034), H(28.36, 6.13, 131.27, 0.0664),
              H(37.89, 6.833, 138.42, 0.0516), H(47.41, 7.36, 145.56, 0.0368),
              H(56.94, 7.71, 152.71, 0.022), H(66.39, 7.883, 159.94, 0.0072),
              H(74.05, 8.023, 169.01, 0.0121), N(80, 8.061, 170, None, 0.0127),
              H(78.71, 8.176, 179.92, 0.0129), H(80, 8.331, 191.72, 0.0131),
              H(80, 8.82, 203.63, 0.0598), N(80, 9.175, 210, 0, 0.0518),
              H(80, 9.443, 215.54, 0.0449), H(80, 9.89, 227.45, 0.0301),
              H(80, 10.16, 239.35, 0.0153), H(79.64, 10.254, 251.24, 0.0005),
              N(80, 10.281, 260, 0, 0.0048), H(74.06, 10.297, 261.56, 0.0014),
              H(63.85, 10.379, 267.54, 0.0252), H(53.06, 11.115, 272.57, 0.0982),
              H(42.27, 12.285, 277.61, 0.0982), H(31.48, 13.455, 282.64, 0.0982),
              H(20.68, 14.625, 287.68, 0.0982), H(9.89, 15.755, 292.72, 0.0895),
              H(-0.9, 16.733, 297.75, 0.0747), H(-11.69, 17.535, 302.79, 0.0599),
              H(-22.48, 18.16, 307.82, 0.0451), H(-33.27, 18.608, 312.86, 0.0303),
              H(-44.07, 18.881, 317.9, 0.0155), H(-54.78, 18.977, 323.08, 0.0006),
              N(-70, 19.003, 330, None, 0.0036), H(-59.41, 19.011, 333.42, 0.0031),
              H(-52.67, 19.052, 342.71, 0.0035), H(-43.38, 19.106, 350.1, 0.0046),
              N(-40, 19.124, 352, 0, 0.0048), H(-40, 19.163, 361.22, 0.0048),
              H(-40, 19.249, 373.13, 0.0047), N(-40, 19.285, 382, 0, 0.0043),
              H(-36.31, 19.301, 384.12, 0.0035), H(-26.79, 19.432, 391.25, 0.0332),
              H(-17.04, 19.75, 398.08, 0.0198), H(-7.28, 19.898, 404.9, 0.005),
              N(0, 19.938, 410, 0, 0.0046), H(-0.46, 19.955, 414.31, 0.0042), H(0, 20, 426.18, 0),
              N(0, 20, FINISH_Z, 0)])
    r.piece(r_(r, 48), "normal").piece(r_(r, 104), "narrow").piece(r_(r, 224), "normal")
    r.piece(r_(r, 258), "narrow")  # the second bridge, after a settling stretch
    r.coin_line(52, 10, spacing=5).coin_arc(r_(r, 150), 7, amplitude=2.5).coin_line(r_(r, 214), 9, spacing=5)
    r.coin_arc(r_(r, 300), 7, amplitude=-2.5)
    r.flag(r_(r, 44)).flag(r_(r, 205)).flag(r_(r, 358))
    r.obstacle("spikes", r_(r, 75)).obstacle("hammer", r_(r, 362), delay=0.6)
    r.obstacle("spikes", r_(r, 371), delay=1.2)
    r.buoy(r_(r, 28), 0)
    r.balloon(r_(r, 80), -1).balloon(r_(r, 230), 1)
    out.append(r)

    # 6. A long descent through S-bends with bobbing buoys and a block plaza at the bottom: 11 down,
    # graded on the straights and barely in the bends, the plaza level.
    r = Road(6, "Buoy Slalom", "descent: wide S-bends, bobbing buoys to weave past, a sliding-block plaza",
             [N(0, 0, 0, 0), H(0, -0.138, 12.04, -0.0229), H(0, -0.391, 24.08, -0.006),
              N(0, -0.427, 30, 0, -0.006), H(5.6, -0.464, 34.2, -0.006),
              H(15.23, -0.673, 41.42, -0.0289), H(24.86, -1.159, 48.65, -0.0517),
              H(34.49, -1.841, 55.87, -0.055), H(43.84, -2.09, 63.44, -0.0093),
              H(50.14, -2.254, 73.6, -0.014), H(51.95, -2.432, 85.43, -0.0148),
              N(80, -2.464, 90, None, -0.0149), H(49, -2.612, 97.02, -0.015),
              H(41.76, -2.792, 106.53, -0.015), H(31.46, -2.958, 112.65, -0.0188),
              H(20.54, -3.322, 117.75, -0.0417), H(9.63, -3.939, 122.84, -0.0591),
              H(-1.14, -4.238, 128.19, -0.0134), H(-10.19, -4.452, 136.06, -0.0182),
              H(-16.35, -4.679, 146.35, -0.0189), H(-19.01, -4.909, 158.04, -0.0191),
              N(-70, -4.953, 160, None, -0.0191), H(-17.93, -5.139, 169.98, -0.0191),
              H(-13.19, -5.369, 180.99, -0.0191), H(-5.28, -5.599, 190, -0.0191),
              H(5, -5.814, 196.2, -0.0229), H(15.84, -6.227, 201.44, -0.0458),
              H(26.68, -6.916, 206.67, -0.0687), H(37.52, -7.523, 211.92, -0.0127),
              H(46.63, -7.676, 219.62, -0.0126), H(51.21, -7.828, 230.63, -0.0124),
              N(75, -7.848, 230, None, -0.0126), H(50.25, -7.977, 242.52, -0.0112),
              H(43.98, -8.103, 252.66, -0.0035), H(34.46, -8.284, 260.03, -0.0264),
              H(24.79, -8.735, 267.19, -0.0482), H(15.45, -8.921, 274.75, -0.0047),
              N(7.5, -9.017, 280, 0, -0.0147), H(9.24, -9.064, 284.98, -0.0149),
              H(7.5, -9.116, 296.82, 0), H(6.67, -9.116, 332.88, 0), N(7.5, -9.152, 340, 0, -0.011),
              H(2.36, -9.238, 344.07, -0.0189), H(-5.12, -9.451, 353.46, -0.0228),
              H(-13.35, -9.731, 362.24, -0.0129), H(-19.76, -9.885, 372.32, -0.0127),
              N(-30, -9.982, 380, None, -0.0127), H(-20.96, -10.038, 384.19, -0.0121),
              H(-16.67, -10.18, 395.32, -0.0083), H(-8.95, -10.417, 404.56, -0.0312),
              H(-1.72, -10.543, 414.13, -0.0058), N(0, -10.549, 415, 0, -0.0071),
              H(0, -10.628, 425.92, 0), N(0, -10.628, FINISH_Z, 0)])
    r.piece(r_(r, 298), "normal").piece(r_(r, 324), "wide")
    r.coin_arc(15, 8).coin_arc(r_(r, 110), 8, amplitude=-3).coin_line(r_(r, 200), 6)
    r.coin_line(r_(r, 345), 8)
    r.flag(r_(r, 160)).flag(r_(r, 278))
    r.buoy(r_(r, 60), -1.5).buoy(r_(r, 130), 1.5).buoy(r_(r, 200), -1.5).buoy(r_(r, 250), 1.5)
    r.block_row(r_(r, 301), 3, spacing=9)
    r.balloon(r_(r, 100), 1).balloon(r_(r, 210), -1).balloon(r_(r, 330), -1)
    out.append(r)

    # 7. The gauntlet: every obstacle kind, tight bends between, a climb to the end: 15 up, on the
    # straights between the level stretches of obstacles and the block plaza.
    r = Road(7, "Gauntlet", "everything: maces, hammers, spike rows, blocks, tight bends, a last climb",
             [N(0, 0, 0, 0), H(0.01, 0, 48.33, 0), N(0, 0.089, 60, 0, 0.0097),
              H(3.53, 0.098, 59.71, 0.0088), H(12.57, 0.192, 67.54, 0.0173),
              H(22.93, 0.931, 73.76, 0.0913), H(33.29, 1.895, 79.97, 0.0683),
              H(43.64, 2.581, 86.19, 0.0454), H(54, 2.991, 92.4, 0.0224), H(64.07, 3.125, 99.05, 0),
              N(75, 3.22, 105, None, 0.0132), H(70.88, 3.248, 108.9, 0.0111),
              H(72.69, 3.387, 120.74, 0.0059), H(71.04, 3.611, 132.71, 0.023),
              N(70, 3.723, 140, 0, 0.01), H(70, 3.75, 144.73, 0), H(70, 3.75, 168.89, 0),
              H(68.36, 3.777, 180.72, 0.0078), N(70, 3.801, 185, 0, 0.0078),
              H(59.5, 3.871, 188.49, 0.0078), H(48.04, 4.659, 192.32, 0.1226),
              H(36.58, 6.259, 196.14, 0.1317), H(25.12, 7.712, 199.96, 0.1087),
              H(13.66, 8.887, 203.78, 0.0858), H(2.19, 9.785, 207.6, 0.0628),
              H(-9.27, 10.405, 211.42, 0.0399), H(-20.73, 10.748, 215.24, 0.0169),
              H(-31.69, 10.838, 220.11, 0), H(-37.76, 10.918, 230.28, 0.0073),
              N(-65, 10.933, 230, None, 0.0078), H(-35.92, 11.019, 241.97, 0.0085),
              H(-27.07, 11.124, 249.88, 0.0087), H(-16.37, 11.479, 255.49, 0.0341),
              H(-5.67, 11.753, 261.1, 0.0111), H(3.5, 11.887, 268.76, 0.0111),
              N(7.5, 11.903, 268, 0, 0.0111), H(7.45, 11.978, 280.02, 0),
              H(6.19, 11.978, 316.11, 0), N(7.5, 12.001, 322, 0, 0.0088),
              H(-0.57, 12.07, 325.95, 0.0057), H(-10.88, 12.278, 332.2, 0.0516),
              H(-21.45, 12.821, 338.06, 0.0358), H(-32.01, 13.115, 343.92, 0.0129),
              H(-41.22, 13.271, 351.58, 0.0129), H(-46, 13.426, 362.56, 0.0129),
              N(-70, 13.471, 365, None, 0.0129), H(-45.32, 13.582, 374.51, 0.0129),
              H(-39.31, 13.702, 384.86, 0.0027), H(-29.66, 13.864, 392.08, 0.0463),
              H(-19.63, 14.37, 398.82, 0.034), H(-9.6, 14.642, 405.55, 0.011),
              N(0, 14.699, 412, 0, 0.0045), H(-1.19, 14.708, 413.92, 0.0059),
              H(0, 14.774, 425.84, 0), N(0, 14.774, FINISH_Z, 0)])
    r.piece(r_(r, 284), "normal").piece(r_(r, 306), "wide")
    r.coin_line(10, 5).coin_arc(r_(r, 90), 6).coin_line(r_(r, 188), 6).coin_arc(r_(r, 330), 8, amplitude=3)
    r.coin_hop(r_(r, 395), 6)
    r.flag(r_(r, 62)).flag(r_(r, 138)).flag(r_(r, 325))
    r.obstacle("mace", r_(r, 16)).obstacle("spikes", r_(r, 27), delay=0.5)
    r.obstacle("mace", r_(r, 38), delay=1.5)
    r.obstacle("hammer", r_(r, 151)).obstacle("spikes", r_(r, 159), delay=0.5)
    r.obstacle("hammer", r_(r, 167), delay=1.0)
    r.block_row(r_(r, 287), 3, spacing=8.5)
    r.balloon(r_(r, 120), -1).balloon(r_(r, 250), 1)
    out.append(r)

    # 8. The grand finale: a wide serpentine, a long dive and a climb back, a mace pair. A height
    # mark on every node of its climbs: up through the serpentine to 4.5 at the crest bend, the
    # dive down its straights to the mace pair's level floor, the climb back on the last straight,
    # each bend barely graded and each brow eased (a node's height and grade are what the spline
    # keeps, so a grade between nodes would not hold).
    r = Road(8, "Sky Serpent", "finale: a wide serpentine, a long dive and climb back, a mace pair",
             [N(0, 0, 0, 0), H(0, 0.196, 11.95, 0.0207), H(0, 0.351, 23.89, 0.0052),
              N(0, 0.379, 30, 0, 0.0052), H(5.99, 0.412, 33.52, 0.0052),
              H(16.28, 0.858, 39.58, 0.0495), H(26.58, 1.357, 45.64, 0.034),
              H(36.88, 1.671, 51.69, 0.0185), H(46.83, 1.798, 58.25, 0.0029),
              H(53.25, 1.918, 68.18, 0.0107), N(85, 2.034, 80, None, 0.0122),
              H(54.27, 2.06, 79.97, 0.012), H(49.65, 2.204, 90.86, 0.0114),
              H(40.46, 2.335, 98.31, 0.0069), H(29.43, 2.661, 102.88, 0.0578),
              H(18.38, 3.259, 107.43, 0.0422), H(7.33, 3.67, 111.98, 0.0267),
              H(-3.63, 3.896, 116.72, 0.0112), H(-13.07, 4.101, 123.97, 0.0176),
              H(-19.79, 4.323, 133.79, 0.0187), H(-23.13, 4.478, 145.2, 0.0062),
              N(-85, 4.493, 150, None, 0.0006), H(-22.77, 4.459, 157.1, -0.0093),
              H(-18.73, 4.279, 168.29, -0.0189), H(-11.41, 4.055, 177.67, -0.0184),
              H(-1.55, 3.837, 184.32, -0.0158), H(9.48, 3.555, 188.91, -0.0313),
              H(20.53, 3.088, 193.45, -0.0469), H(31.58, 2.537, 198, -0.0369),
              H(42.33, 2.362, 203.15, -0.0074), H(50.45, 2.215, 211.79, -0.0143),
              N(85, 2.045, 220, None, -0.0143), H(53.41, 1.873, 234.81, -0.0143),
              H(47.74, 1.703, 245.23, -0.0143), H(38.54, 1.527, 252.79, -0.0187),
              H(28.78, 1.211, 259.68, -0.0343), H(19.02, 0.709, 266.57, -0.0498),
              H(9.33, 0.404, 273.55, -0.0086), N(0, 0.274, 280, 0, -0.0121),
              H(2.25, 0.26, 283.05, -0.0112), H(0, 0.14, 294.69, 0), H(0, 0.14, 330.53, 0),
              N(0, 0.142, 335, 0, 0.0041), H(0, 0.316, 342.47, 0.0504), H(0, 1.29, 354.42, 0.0932),
              H(0, 2.31, 366.37, 0.0777), H(0, 3.145, 378.32, 0.0621), H(0, 3.795, 390.26, 0.0466),
              N(0, 4.187, 400, 0, 0.0339), H(0, 4.259, 402.21, 0.0311), H(0, 4.537, 414.16, 0.0155),
              H(0, 4.63, 426.11, 0), N(0, 4.63, FINISH_Z, 0)])
    r.coin_arc(r_(r, 40), 8, amplitude=3).coin_arc(r_(r, 130), 8, amplitude=-3)
    r.coin_line(r_(r, 290), 8, spacing=5).coin_hop(r_(r, 350), 8)
    r.flag(r_(r, 120)).flag(r_(r, 283))
    r.obstacle("mace", r_(r, 300)).obstacle("mace", r_(r, 318), delay=2.0)
    r.obstacle("hammer", r_(r, 362), delay=0.3)
    r.balloon(r_(r, 60), -1).balloon(r_(r, 200), 1).balloon(r_(r, 270), -1)
    out.append(r)
    return out


def r_(road, z):
    """The distance along the road's curve where it first reaches local z."""
    for d, p, _ in road.curve.table:
        if p[2] >= z:
            return d
    return road.curve.length


def main():
    check_only = "--check" in sys.argv or "--measure" in sys.argv
    built = roads()
    failed = False
    rows = []
    for r in built:
        r.verify()
        for e in r.errors:
            print("%s: %s" % (r.name, e), file=sys.stderr)
            failed = True
        s = r.stats()
        if "--measure" in sys.argv:
            (gb, gb_at), (brow, brow_at) = r.curve.bend_figures()
            print("%s: grade x curvature %.5f at %.0f, brow %.4f at %.0f along" % (
                r.name, gb, gb_at, brow, brow_at))
        plural = {"hammer": "hammers", "mace": "maces", "spikes": "spike traps", "blocks": "sliding blocks",
                  "buoys": "buoys"}
        singular = {"hammer": "hammer", "mace": "mace", "spikes": "spike trap", "blocks": "sliding block",
                    "buoys": "buoy"}
        obstacles = ", ".join("%d %s" % (n, (plural if n > 1 else singular)[k])
                              for k, n in sorted(s["obstacles"].items())) or "none"
        rows.append("| %d | %s | %s | %d | %.0f | %d | %.0f (%+.0f) | %s | %d | %d | ~%.0f s |" % (
            r.number, r.title, r.character, s["length"], s["path"] + 49, s["turns"], s["climb"], s["rise"],
            obstacles, s["coins"], s["flags"], s["seconds"]))
        if not check_only:
            os.makedirs(OUT, exist_ok=True)
            with open(os.path.join(OUT, r.name + ".json"), "w") as f:
                json.dump(r.template(), f, indent=1)
                f.write("\n")
    print("| # | Road | Character | Length | Ridden | Turns | Climb (net) | Obstacles | Coins | Flags | Time |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for row in rows:
        print(row)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
