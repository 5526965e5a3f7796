/*
 * Lays a design out along its centre line and tests the result. BuildRoad gets the line first,
 * resolves places to distances along it, fills the deck, coins and props, and then runs the rules
 * that read those lists. Broken rules collect in the caller's fault list instead of stopping at
 * the first, and a single one withholds the road. RailSpans and RailStretches work on a filled
 * RoadBuild: one finds where bends need railings, the other cuts a railing into straight pieces
 * for its collision boxes.
 */
#include "game/course/road_build.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>

#include "game/course/cube_move.h"

namespace course {

namespace {

// Railings stand where the heading turns faster than this (degrees per unit, over 12 units), and
// reach this far either side of the turn; spans closer than kRailJoin merge.
constexpr double kRailTurnRate = 0.35;
constexpr double kRailReach = 16.0;
constexpr double kRailJoin = 8.0;
constexpr double kMinRail = 4.0;
// The boxes a railing collides with: straight stretches of its line, from kRailBoxMin to
// kRailBoxMax long, none straying more than kRailSag from the railing (0.4 thick).
constexpr double kRailBoxMin = 2.0;
constexpr double kRailBoxMax = 16.0;
constexpr double kRailSag = 0.08;
constexpr double kRailLift = 0.3;

// Brings an angle into -180 up to but not including 180, so a turn across the wrap reads as the
// short way round: 350 becomes -10, 270 becomes -90, and 180 itself becomes -180.
double Wrap180(double degrees) { return degrees - 360.0 * std::floor((degrees + 180.0) / 360.0); }

std::string Num(double v, const char* format = "%.0f") {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

const char* KindName(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Spikes:
      return "spikes";
    case ObstacleKind::Mace:
      return "mace";
    case ObstacleKind::Hammer:
      break;
  }
  return "hammer";
}

}  // namespace

// A distance on a boundary belongs to the piece that ends there, and one past the end gets the
// last piece. The deck must not be empty; BuildRoad sees to that by filling any gap up to the
// line's end.
const DeckSpan& RoadBuild::DeckAt(double distance) const {
  for (const DeckSpan& s : deck) {
    if (distance <= s.to + 1e-6) return s;
  }
  return deck.back();
}

std::vector<DeckSpan> RoadBuild::RailSpans() const {
  const double length = line.length();
  std::vector<std::pair<double, double>> spans;
  for (double d = 0.0; d <= length; d += 2.0) {
    const double a = line.Heading(std::max(d - 6, 0.0));
    const double b = line.Heading(std::min(d + 6, length));
    if (std::abs(Wrap180(b - a)) / 12.0 > kRailTurnRate)
      spans.emplace_back(std::max(d - kRailReach, 0.0), std::min(d + kRailReach, length));
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<double, double>> merged;
  for (const auto& s : spans) {
    if (!merged.empty() && s.first <= merged.back().second + kRailJoin) {
      merged.back().second = std::max(merged.back().second, s.second);
    } else {
      merged.push_back(s);
    }
  }
  std::vector<DeckSpan> out;
  for (const auto& [s0, s1] : merged) {
    for (const DeckSpan& piece : deck) {
      double a = std::max(s0, piece.from);
      const double b = std::min(s1, piece.to);
      if (b - a < kMinRail || piece.kind == DeckKind::Narrow) continue;
      for (const RoadSpan& open : design.openRails) {
        // A stretch lying wholly inside an open one is emptied by a = b and then fails the length
        // test below.
        if (line.Resolve(open.from) <= a && b <= line.Resolve(open.to)) a = b;
      }
      if (b - a >= kMinRail) out.push_back({a, b, piece.kind});
    }
  }
  return out;
}

// Greedy: each stretch starts where the last one ended and grows by half units while it stays
// straight and within kRailBoxMax, so the stretches join end to end from `from` to `to`.
std::vector<std::pair<double, double>> RoadBuild::RailStretches(double from, double to,
                                                                double lateral) const {
  // The railing's points every half unit from the stretch's start, each asked of the line once.
  double start = from;
  std::vector<glm::dvec3> grid;
  auto point = [&](double d) {
    // Distances a whole number of half units from start come from the grid, which is filled on
    // demand up to that index; others go straight to the line.
    const double k = (d - start) / 0.5;
    const double whole = std::round(k);
    if (std::abs(k - whole) > 1e-9 || whole < 0) return line.SurfacePoint(d, lateral, kRailLift);
    const auto i = static_cast<std::size_t>(whole);
    while (grid.size() <= i)
      grid.push_back(line.SurfacePoint(start + 0.5 * static_cast<double>(grid.size()), lateral, kRailLift));
    return grid[i];
  };
  // Tests the points between the ends, about half a unit apart, against the chord. n is at least
  // 2, so the midpoint is always among them; 3 units give n = 6 and five points. A chord of no
  // length is measured from its start.
  auto straight = [&](double d0, double d1) {
    const glm::dvec3 p0 = point(d0);
    const glm::dvec3 chord = point(d1) - p0;
    const double len2 = glm::dot(chord, chord);
    const int n = std::max(2, static_cast<int>(std::ceil((d1 - d0) / 0.5)));
    for (int k = 1; k < n; ++k) {
      const glm::dvec3 q = point(d0 + (d1 - d0) * k / n) - p0;
      const double t = len2 > 0 ? std::clamp(glm::dot(q, chord) / len2, 0.0, 1.0) : 0.0;
      if (glm::length(q - chord * t) > kRailSag) return false;
    }
    return true;
  };
  std::vector<std::pair<double, double>> out;
  double d0 = from;
  while (to - d0 > 1e-6) {
    // Grid indices count from start, so both must change together; points kept from the last
    // stretch would be read at the wrong distances.
    start = d0;
    grid.clear();
    // The shortest stretch is taken without a straightness test, so the outer loop moves forward
    // even on a tight bend.
    double best = std::min(to, d0 + kRailBoxMin);
    double d1 = best;
    while (d1 < to - 1e-6) {
      d1 = std::min(to, d1 + 0.5);
      if (d1 - d0 > kRailBoxMax || !straight(d0, d1)) break;
      best = d1;
    }
    // A short remainder joins the stretch before it rather than standing alone.
    if (to - best < kRailBoxMin && best < to && straight(d0, to)) best = to;
    out.emplace_back(d0, best);
    d0 = best;
  }
  return out;
}

std::optional<RoadBuild> BuildRoad(const RoadDesign& design, const std::string& file,
                                   std::vector<std::string>& faults) {
  auto line = RoadLine::Build(design, file, faults);
  if (!line) return std::nullopt;
  // The caller's list may already hold entries, so success is judged by whether it grew from here,
  // not by whether it is empty.
  const std::size_t before = faults.size();
  auto fault = [&](const std::string& what) { faults.push_back(file + ": " + what); };
  RoadBuild r{design, std::move(*line), {}, {}, {}, {}, {}, {}, {}};
  // Refers to the line inside r, because the optional's own line has been moved from.
  const RoadLine& c = r.line;
  const double length = c.length();
  double start = 0.0;
  for (const RoadPiece& p : design.pieces) {
    const double end = std::min(c.Resolve(p.end), length);
    if (end <= start) {
      fault("deck piece ending at " + Num(end) + " does not follow the one before (ends at " + Num(start) +
            ")");
      continue;
    }
    r.deck.push_back({start, end, p.kind});
    start = end;
  }
  // The deck has to reach the line's end for DeckAt and RailSpans. With pieces ending at 650 on a
  // 700 long road, a normal piece 650..700 is added.
  if (r.deck.empty() || r.deck.back().to < length - 1e-6) r.deck.push_back({start, length, DeckKind::Normal});
  for (const SplineJoint& j : c.joints()) {
    for (const DeckSpan& piece : r.deck) {
      const double off = std::abs(piece.from - j.distance);
      // A change exactly on the joint has off = 0 and passes; one 0.4 away is a fault, as it would
      // leave a piece shorter than kMinSplinePiece.
      if (off > 0 && off < kMinSplinePiece)
        fault("the deck changes at " + Num(piece.from, "%.1f") + ", too near the joint at " +
              Num(j.distance, "%.1f") + " (" + Num(kMinSplinePiece) + " or more, or on it)");
    }
  }
  auto yaw = [&](double d) { return Round2(c.Heading(d)); };
  for (const CoinRun& run : design.coins) {
    const double d0 = c.Resolve(run.at);
    for (int k = 0; k < run.count; ++k) {
      const double d = d0 + k * run.spacing;
      // Half a sine wave over the run: 0 at the first coin, 1 in the middle, 0 at the last. For
      // five coins in a hop of height 2, the third floats at 1.3 + 2 = 3.3. The max keeps a single
      // coin from dividing by zero.
      const double wave = std::sin(glm::pi<double>() * k / std::max(run.count - 1, 1));
      double lateral = run.lateral, lift = kCoinLift;
      if (run.pattern == CoinPattern::Arc) lateral = run.amplitude * wave;
      // An arc up and over (read as a little jump line), taken at any height.
      if (run.pattern == CoinPattern::Hop) {
        lateral = 0;
        lift += run.height * wave;
      }
      r.coins.push_back({c.SurfacePoint(d, lateral, lift), yaw(d)});
    }
  }
  for (const RoadPlace& f : design.flags) r.flags.push_back(c.Resolve(f));
  for (const ObstaclePlace& o : design.obstacles)
    r.obstacles.push_back({o.kind, c.Resolve(o.at), o.delay, o.lateral});
  for (const BlockRow& b : design.blocks) r.blocks.push_back({c.Resolve(b.at), b.count, b.spacing});
  for (const BuoyPlace& b : design.buoys) r.buoys.push_back({c.Resolve(b.at), b.lateral});
  for (const BalloonPlace& b : design.balloons) r.balloons.push_back({c.Resolve(b.at), b.side});

  // The rules of the design.
  const LinePoint end = c.At(length);
  // A line laid from legs is as long as its legs make it; one through waypoints ends where the
  // segments chain.
  if (std::abs(end.position.x) > 0.01 || (!design.line && std::abs(end.position.z - kFinishZ) > 0.01))
    fault(std::string("the road must end at (0, y, ") + (design.line ? "z" : Num(kFinishZ)) + "), ends at (" +
          Num(end.position.x, "%.2f") + ", " + Num(end.position.y, "%.2f") + ", " +
          Num(end.position.z, "%.2f") + ")");
  if (std::abs(end.tangent.x) > 1e-3 || std::abs(end.tangent.y) > 1e-3)
    fault("the road must end level, heading +z");
  double low = end.position.y;
  // Takes the lowest spline sample rather than the ends, so a dip in mid-road counts. With the
  // finish at y -20, a low of -65 still passes.
  for (const auto& s : c.spline().samples()) low = std::min(low, static_cast<double>(s.position.y));
  if (low < end.position.y - kLowestBelowFinish)
    fault("lowest point " + Num(low, "%.1f") + " is more than " + Num(kLowestBelowFinish) +
          " below the finish " + Num(end.position.y, "%.1f"));
  const glm::dvec3 goal = c.At(length - kGoalBeforeEnd).tangent;
  if (std::abs(goal.y) > 0.01 || std::abs(goal.x) > 0.01)
    fault("the goal must stand on a level stretch heading +z");
  for (const PlacedObstacle& o : r.obstacles) {
    // Probes the spot and 4 units either side, so an obstacle at the mouth of a bend is caught
    // too; the break keeps it to one fault per obstacle.
    for (double d : {o.at - 4, o.at, o.at + 4}) {
      if (std::abs(c.Heading(d)) > kObstacleHeading) {
        fault(std::string(KindName(o.kind)) + " at " + Num(o.at) + " is on a section heading " +
              Num(c.Heading(d)) + " deg");
        break;
      }
    }
  }
  for (const PlacedBlockRow& b : r.blocks) {
    for (int k = 0; k < b.count; ++k) {
      const double d = b.at + k * b.spacing;
      const glm::dvec3 p = c.At(d).position;
      const DeckSpan& piece = r.DeckAt(d);
      const double hw = HalfWidth(piece.kind);
      // Blocks slide in world x from 0 to 15, so with the 1.5 margin the deck must cover
      // -1.5..16.5 under every block of the row. A half width of 9 would just do with the centre
      // line at x 7.5.
      if (piece.kind != DeckKind::Wide || p.x - hw > CubeMove::NEAR_X - 1.5 ||
          p.x + hw < CubeMove::FAR_X + 1.5 || std::abs(c.Heading(d)) > 3)
        fault("block row at " + Num(d) + " needs the wide piece over world x " + Num(CubeMove::NEAR_X) +
              ".." + Num(CubeMove::FAR_X));
    }
  }
  auto onRoad = [&](const char* what, double d) {
    if (d < 0 || d > length + 1e-6)
      fault(std::string(what) + " at " + Num(d) + " lies beyond the road (" + Num(length) + " long)");
  };
  // A run is tested at its last coin: five coins from 690 spaced 3 apart end at 702, beyond a 700
  // long road. Block rows are tested the same way.
  for (const CoinRun& run : design.coins) onRoad("a coin", c.Resolve(run.at) + (run.count - 1) * run.spacing);
  for (double f : r.flags) onRoad("a flag", f);
  for (const PlacedObstacle& o : r.obstacles) onRoad(KindName(o.kind), o.at);
  for (const PlacedBlockRow& b : r.blocks) onRoad("a block row", b.at + (b.count - 1) * b.spacing);
  for (const PlacedBuoy& b : r.buoys) onRoad("a buoy", b.at);
  for (const PlacedBalloon& b : r.balloons) onRoad("a balloon", b.at);
  const int coins = static_cast<int>(r.coins.size());
  if (coins < kMinCoins || coins > kMaxCoins)
    fault(std::to_string(coins) + " coins (" + std::to_string(kMinCoins) + ".." + std::to_string(kMaxCoins) +
          " wanted)");
  const int flags = static_cast<int>(r.flags.size());
  if (flags < kMinFlags || flags > kMaxFlags)
    fault(std::to_string(flags) + " flags (" + std::to_string(kMinFlags) + ".." + std::to_string(kMaxFlags) +
          " wanted)");
  // Returns only after all the rules have run, so one call reports every fault found.
  if (faults.size() != before) return std::nullopt;
  return r;
}

}  // namespace course
