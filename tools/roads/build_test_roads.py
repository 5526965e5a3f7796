#!/usr/bin/env python3
"""Builds the test roads (tests/game/course/test_roads/TestRoadNN.json): segments in the shipped
format that span what a designer may draw, which the tests ride but the game never ships. Each is
laid piece by piece (straights, and arcs of a set radius), with its grade set along the way, so
its bends, climbs, brows and dips are exactly as tight as written; some are made of two or three
splines joined at a small heading and grade kink.

    python3 tools/roads/build_test_roads.py            # writes the roads, prints their lift-off speeds
    python3 tools/roads/build_test_roads.py --check    # writes nothing

A wheel leaves the road where the road falls away faster than gravity pulls it down: where
v^2 x the convex curvature of the wheel centre's path (normal to the road) reaches g x the normal's
upward part. The lowest such speed of each road, from its own curve, is printed for the ride test.
The joints of a road's splines are creases besides: a convex one of grade kink k throws a wheel at
speed v up at about v x k, a hop of (v x k)^2 / 2g, also printed (at the speed cap, 35).
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import build_roads as br  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "game", "course",
                   "test_roads")
GRAVITY = 9.81
WHEEL_RADIUS = 0.67  # the rider's wheel
TOP_SPEED = 35.0     # the horizontal speed cap


class PathCurve(br.Curve):
    """A centre line from pieces: ("S", length) a straight, ("A", radius, degrees) an arc turning
    right for positive degrees (heading towards +x). `grades` are (distance, grade) knots along
    the plan length, the grade linear between them, so a brow from g0 to g1 over a run L has a
    vertical curvature of about (g0 - g1) / L. Spline nodes are laid at most `spacing` apart, and
    closer in tight arcs, with the curve's own tangent."""

    def __init__(self, pieces, grades, spacing=12.0):
        pieces = self._centred(pieces)
        pts = []  # (d, x, z, heading)
        x, z, heading, d = 0.0, 0.0, 0.0, 0.0
        pts.append((d, x, z, heading))
        for p in pieces:
            if p[0] == "S":
                n = max(1, int(math.ceil(p[1] / spacing)))
                for k in range(n):
                    step = p[1] / n
                    x += math.sin(heading) * step
                    z += math.cos(heading) * step
                    d += step
                    pts.append((d, x, z, heading))
            else:
                radius, turn = p[1], math.radians(p[2])
                arc = radius * abs(turn)
                n = max(2, int(math.ceil(arc / min(spacing, radius * 0.4))))
                side = 1.0 if turn > 0 else -1.0
                # Centre to the right of the heading for a right turn.
                cx = x + math.cos(heading) * radius * side
                cz = z - math.sin(heading) * radius * side
                for k in range(1, n + 1):
                    h = heading + turn * k / n
                    px = cx - math.cos(h) * radius * side
                    pz = cz + math.sin(h) * radius * side
                    pts.append((d + arc * k / n, px, pz, h))
                x, z, heading, d = pts[-1][1], pts[-1][2], heading + turn, d + arc
        self.plan_length = d
        self.min_radius = min([p[1] for p in pieces if p[0] == "A"] or [1e9])

        def grade(at):
            if at <= grades[0][0]:
                return grades[0][1]
            for (d0, g0), (d1, g1) in zip(grades, grades[1:]):
                if at <= d1:
                    return g0 + (g1 - g0) * (at - d0) / max(d1 - d0, 1e-9)
            return grades[-1][1]

        # Heights: the grade integrated along the plan, finely.
        heights = [0.0]
        fine = 0.05
        steps = int(math.ceil(d / fine))
        for k in range(steps):
            a, b = k * fine, min((k + 1) * fine, d)
            heights.append(heights[-1] + 0.5 * (grade(a) + grade(b)) * (b - a))

        def height(at):
            k = min(int(at / fine), steps - 1)
            t = (at - k * fine) / fine
            return heights[k] + (heights[k + 1] - heights[k]) * t

        self.nodes = []
        for i, (pd, px, pz, h) in enumerate(pts):
            prev_span = pd - pts[i - 1][0] if i > 0 else pts[1][0] - pd
            next_span = pts[i + 1][0] - pd if i + 1 < len(pts) else prev_span
            span = 0.5 * (prev_span + next_span)
            g = grade(pd)
            t = br.v_norm([math.sin(h), g, math.cos(h)])
            handle = span / 3.0 * math.sqrt(1 + g * g)
            pos = [px, height(pd), pz]
            self.nodes.append((pos, br.v_add(pos, br.v_mul(t, handle))))
        self._build_table()

    @staticmethod
    def _centred(pieces, radius=40.0):
        """The pieces with a level jog of two radius-40 arcs before the last straight, when one
        is needed to end at x 0, where the finish module must sit."""
        x, heading = 0.0, 0.0
        for p in pieces:
            if p[0] == "S":
                x += math.sin(heading) * p[1]
            else:
                turn = math.radians(p[2])
                side = 1.0 if turn > 0 else -1.0
                x += side * p[1] * (math.cos(heading) - math.cos(heading + turn))
                heading += turn
        if abs(x) < 1e-3:
            return pieces
        angle = math.degrees(math.acos(1 - abs(x) / (2 * radius)))
        if x > 0:
            angle = -angle
        return pieces[:-1] + [A(radius, angle), A(radius, -angle)] + pieces[-1:]

    def liftoff(self, radius=WHEEL_RADIUS, span=0.5):
        """The lowest speed at which a wheel of `radius` rolling along the centre line leaves it,
        and where: v^2 x kappa = g x n_y, with kappa the convex curvature of the wheel centre's
        path along the road's normal. None when the road is nowhere convex."""
        best = (None, 0.0)
        d = span
        while d < self.length - span:
            p0, _ = self.at(d - span)
            p1, t = self.at(d)
            p2, _ = self.at(d + span)
            # Second derivative of the path with respect to its length.
            acc = [(p0[j] - 2 * p1[j] + p2[j]) / (span * span) for j in range(3)]
            r = br.v_norm([t[2], 0.0, -t[0]])
            up = br.v_norm([r[1] * t[2] - r[2] * t[1], r[2] * t[0] - r[0] * t[2], r[0] * t[1] - r[1] * t[0]])
            if up[1] < 0:
                up = br.v_mul(up, -1)
            convex = -(acc[0] * up[0] + acc[1] * up[1] + acc[2] * up[2])
            if convex > 1e-9:
                centre = convex / (1 + radius * convex)
                speed = math.sqrt(GRAVITY * up[1] / centre)
                if best[0] is None or speed < best[0]:
                    best = (speed, d)
            d += 0.25
        return best


class TestRoad(br.Road):
    def __init__(self, number, title, pieces, grades, splits=(), kinks=(), spacing=12.0):
        super().__init__(number, title, title, [br.N(0, 0, 0, 0), br.N(0, 0, 50, 0)])
        self.name = "TestRoad%02d" % number
        self.curve = PathCurve(pieces, grades, spacing)
        # Node indices where a new spline begins, and its (heading degrees, grade) kink there.
        self.splits = list(splits)
        self.kinks = list(kinks) or [(0.0, 0.0)] * len(self.splits)

    def verify(self):
        c = self.curve
        end, t = c.at(c.length)
        if abs(t[0]) > 1e-3 or abs(t[1]) > 1e-3:
            self.errors.append("the road must end level, heading +z (ends heading %s)" % br.r2v(t))
        _, gt = c.at(c.length - 22)
        if abs(gt[1]) > 0.01 or abs(gt[0]) > 0.01:
            self.errors.append("the goal must stand on a level stretch heading +z")

    def template(self):
        out = super().template()
        if not self.splits:
            return out
        return self._split(out)

    def _split(self, out):
        """The one spline's nodes cut into several splines at `splits`, each with its share of the
        bent meshes (same distances along the road), the later ones leaving their first node at
        the kinked tangent."""
        track = out["children"][0]
        nodes = track["components"][0]["nodes"]
        cuts = [0] + self.splits + [len(nodes) - 1]
        per = 60  # the table's steps per spline segment
        starts = [self.curve.table[min(k * per, len(self.curve.table) - 1)][0] for k in cuts]
        total = self.curve.length
        tracks = []
        for part in range(len(cuts) - 1):
            a, b = cuts[part], cuts[part + 1]
            own = copy.deepcopy(nodes[a:b + 1])
            if part > 0:
                yaw, grade = self.kinks[part - 1]
                n0 = own[0]
                h = br.v_sub(n0["direction"], n0["position"])
                c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
                flat = math.hypot(h[0], h[2])
                h = [h[0] * c + h[2] * s, h[1] + grade * flat, -h[0] * s + h[2] * c]
                n0["direction"] = br.r2v(br.v_add(n0["position"], h))
            d0, d1 = starts[part], starts[part + 1]
            children = []
            for child in track["children"]:
                mesh = child["components"][0]
                lo, hi = mesh["from"] * total, mesh["to"] * total
                lo, hi = max(lo, d0), min(hi, d1)
                if hi - lo < 1.0:
                    continue
                piece = copy.deepcopy(child)
                piece["components"][0]["from"] = round((lo - d0) / (d1 - d0), 6)
                piece["components"][0]["to"] = round((hi - d0) / (d1 - d0), 6)
                if part > 0:
                    piece["name"] = "%s_%d" % (child["name"], part + 1)
                children.append(piece)
            tracks.append({"name": "Track" if part == 0 else "Track%d" % (part + 1),
                           "components": [{"type": "Spline", "samplesPerSegment": br.SAMPLES, "nodes": own}],
                           "children": children})
        out["children"] = tracks + out["children"][1:]
        return out


def S(length):
    return ("S", length)


def A(radius, degrees):
    return ("A", radius, degrees)


def roads():
    out = []

    # 1. A fair climbing bend: up at 0.09 through a radius-28 quarter turn, over a gentle brow
    # (0.001 of grade per unit), then back round level and home.
    r = TestRoad(1, "fair climbing bend",
                 [S(40), A(28, 90), S(30), A(28, -90), S(60), A(28, -90), S(30), A(28, 90), S(60)],
                 [(0, 0), (30, 0), (45, 0.09), (95, 0.09), (185, 0), (400, 0)])
    out.append(r)

    # 2. Tight climbing bends: radius 5 and 6 at grades up to 0.36, over a sharp brow at the top.
    r = TestRoad(2, "tight climbing bends",
                 [S(30), A(6, 90), S(10), A(5, -180), S(10), A(6, 90), S(40), A(30, 30), A(30, -30), S(50)],
                 [(0, 0), (25, 0), (32, 0.2), (60, 0.36), (75, 0.36), (90, 0), (250, 0)], spacing=6.0)
    out.append(r)

    # 3. Two splines: a gentle S-bend whose second spline begins with a small heading and grade
    # kink halfway along.
    r = TestRoad(3, "two splines",
                 [S(40), A(40, 45), S(40), A(40, -45), S(40), A(40, -45), S(40), A(40, 45), S(50)],
                 [(0, 0), (40, 0), (60, 0.04), (140, 0.04), (180, 0), (400, 0)],
                 splits=[9], kinks=[(1.0, 0.01)])
    out.append(r)

    # 4. S-bends down a slope: radius 12 at grade -0.12 in every bend.
    r = TestRoad(4, "descending S-bends",
                 [S(30), A(12, 60), A(12, -120), A(12, 120), A(12, -60), S(60)],
                 [(0, 0), (20, 0), (35, -0.12), (110, -0.12), (125, 0), (300, 0)], spacing=8.0)
    out.append(r)

    # 5. Hairpins: two half turns of radius 8, each climbing at 0.1.
    r = TestRoad(5, "climbing hairpins",
                 [S(30), A(8, 90), A(8, -180), S(20), A(8, 180), A(8, -90), S(60)],
                 [(0, 0), (25, 0), (35, 0.1), (105, 0.1), (118, 0), (300, 0)], spacing=8.0)
    out.append(r)

    # 6. Brows and dips on a straight: a gentle crest, a sharp one (0.15 to -0.15 over 10 units),
    # a dip, and a long easy roller.
    r = TestRoad(6, "brows and dips",
                 [S(400)],
                 [(0, 0), (20, 0), (40, 0.1), (60, 0.1), (100, -0.1), (120, -0.1), (130, 0.15), (150, 0.15),
                  (160, -0.15), (180, -0.15), (190, 0), (220, 0), (250, 0.08), (280, -0.08), (310, 0), (400, 0)])
    out.append(r)

    # 7. Narrow decks: the half-width bridge through climbing bends of radius 15.
    r = TestRoad(7, "narrow climbing bends",
                 [S(30), A(15, 60), A(15, -120), A(15, 60), S(60)],
                 [(0, 0), (25, 0), (35, 0.08), (110, 0.08), (125, 0), (250, 0)], spacing=8.0)
    r.piece(22, "normal").piece(r.curve.length - 40, "narrow")
    out.append(r)

    # 8. A long straight descent at 0.15, eased in and out.
    r = TestRoad(8, "long straight descent",
                 [S(420)],
                 [(0, 0), (20, 0), (50, -0.15), (330, -0.15), (360, 0), (420, 0)])
    out.append(r)

    # 9. Three splines at odd headings: legs at 37 and -53 degrees, each spline joined to the next
    # with a kink, one turned left and down, the other right and up.
    r = TestRoad(9, "three splines, odd headings",
                 [S(30), A(25, 37), S(60), A(20, -90), S(60), A(25, 53), S(60)],
                 [(0, 0), (30, 0), (50, 0.05), (120, 0.05), (140, -0.05), (190, -0.05), (210, 0), (400, 0)],
                 splits=[6, 14], kinks=[(-1.0, -0.01), (1.5, 0.015)])
    out.append(r)

    # 10. Climbing bends of every legal radius at the steepest legal grade: 6, 10, 20 and 30 at
    # 0.15, the grade eased in and out on the straights between.
    r = TestRoad(10, "steep bends of every radius",
                 [S(30), A(6, 90), S(25), A(10, -90), S(25), A(20, -90), S(25), A(30, 90), S(60)],
                 [(0, 0), (22, 0), (30, 0.15), (190, 0.15), (205, 0), (400, 0)], spacing=6.0)
    out.append(r)

    for r in out:
        L = r.curve.length
        r.coin_line(12, 6)
        r.coin_line(L * 0.5, 5)
        r.coin_line(L - 40, 4)
        r.flag(20)
    return out


def main():
    check_only = "--check" in sys.argv
    failed = False
    print("| road | title | length | tightest radius | lift-off from (units/s) | at | hop at a joint at 35 |")
    print("|---|---|---|---|---|---|---|")
    for r in roads():
        r.verify()
        for e in r.errors:
            print("%s: %s" % (r.name, e), file=sys.stderr)
            failed = True
        speed, at = r.curve.liftoff()
        # A joint whose later spline leaves lower than the earlier arrives: convex.
        hops = [(TOP_SPEED * -grade) ** 2 / (2 * GRAVITY) for _, grade in r.kinks if grade < 0]
        print("| %s | %s | %.0f | %.0f | %s | %.0f | %s |" % (
            r.name, r.title, r.curve.length, r.curve.min_radius if r.curve.min_radius < 1e8 else float("inf"),
            "%.1f" % speed if speed is not None else "never", at,
            ", ".join("%.4f" % h for h in hops) if hops else "-"))
        if not check_only:
            os.makedirs(OUT, exist_ok=True)
            with open(os.path.join(OUT, r.name + ".json"), "w") as f:
                json.dump(r.template(), f, indent=1)
                f.write("\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
