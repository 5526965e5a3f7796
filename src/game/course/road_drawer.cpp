#include "game/course/road_drawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "game/course/road_build.h"
#include "game/course/road_line.h"
#include "game/flow/gameplay_constant.h"

namespace course {

namespace {

// Drawn from a seed through the standard engine alone (its output is fixed by the language), and
// turned into numbers by hand: the library's distributions differ between platforms.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  double Unit() { return static_cast<double>(engine_() >> 8) / 16777216.0; }  // [0, 1)
  double Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Whole(int lo, int hi) { return lo + static_cast<int>(Unit() * (hi - lo + 1)); }  // [lo, hi]
  bool Chance(double p) { return Unit() < p; }

 private:
  std::mt19937 engine_;
};

std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

RoadPlace AtZ(double z) { return {0.0, z}; }

// Where the road is sure to run straight: a leg of the waypoints' polyline less what the corners
// at its ends may take (a corner's arc takes at most its room on each leg).
struct Stretch {
  glm::dvec2 from{0.0}, to{0.0};  // (x, z)
  double length() const { return glm::length(to - from); }
  glm::dvec2 At(double s) const { return from + (to - from) * (s / std::max(length(), 1e-9)); }
};

// A column: a straight along +z at x from z `a` to z `b`, and what stands on it.
struct Column {
  double x = 0, a = 0, b = 0;
  enum class Use { Free, Obstacles, Plaza, Bridge } use = Use::Free;
  double length() const { return b - a; }
  // The part of it clear of the corners either side (they take at most a quarter of it).
  double clearFrom() const { return a + 0.25 * length() + 1.0; }
  double clearTo() const { return b - 0.25 * length() - 1.0; }
};

// A climb bends the road's profile no more sharply than a wheel at speed stays on (grade lost per
// unit), nor steeper than `maxGrade`: two parabolas of that bend, up to the middle and out again,
// the most a span can climb. The rise `want`, cut to fit `span`.
constexpr double kMaxBrow = 0.0013;

// Two obstacles of one straight stand further apart than a knock-back at the speed cap carries
// the rider (a third of his speed) plus an obstacle's own length, so a hit never throws him onto
// the obstacle behind him, again and again.
constexpr double kMinObstacleGap = GameplayConstant::MAX_VELOCITY_XZ / 3.0 + 5.0;
double FitClimb(double want, double span, double maxGrade) {
  const double limit = std::min(kMaxBrow * span * span / 4.0, maxGrade * span / 2.0);
  return std::clamp(want, -limit, limit);
}

}  // namespace

RoadDifficulty DifficultyOf(int stage) {
  RoadDifficulty d;
  // Quick at first, within 3 % of the ceiling by stage 300, the ceiling itself at stage 1,000.
  const double t = 1.0 - std::exp(-std::max(0, stage - kFirstDrawnStage) / 80.0);
  d.level = t;
  d.columns = 4 + static_cast<int>(std::lround(t));
  // Stage 9 about as hard as the designed roads before it, the ceiling well beyond them.
  d.sweep = 52 + 18 * t;
  d.sideReach = 95;
  d.minCornerRadius = 14 - 4 * t;
  d.obstacles = 3 + static_cast<int>(std::lround(6 * t));
  d.obstacleGap = 24 - 7 * t;
  d.bridges = t < 0.15 ? 0 : t < 0.7 ? 1 : 2;
  d.openBends = 0.6 * t;
  d.climb = 2.5 + 3 * t;
  d.maxGrade = 0.04 + 0.06 * t;
  d.plaza = t >= 0.3;
  return d;
}

std::string RoadTitle(int stage) {
  static constexpr std::array<const char*, 16> kFirst = {
      "Windy",  "Sunny",  "Misty",  "Rocky", "Golden", "Silver", "Crimson", "Azure",
      "Frosty", "Breezy", "Stormy", "Quiet", "Lofty",  "Hidden", "Winding", "Lucky"};
  static constexpr std::array<const char*, 14> kSecond = {"Ridge",    "Loop",   "Pass",    "Climb",   "Run",
                                                          "Bridges",  "Trail",  "Heights", "Bends",   "Gorge",
                                                          "Causeway", "Spiral", "Skyway",  "Crossing"};
  const std::uint32_t h = Mix(static_cast<std::uint32_t>(stage) * 2654435761U);
  return std::string(kFirst[h % kFirst.size()]) + " " + kSecond[(h / kFirst.size()) % kSecond.size()] + " " +
         std::to_string(stage);
}

std::string DrawnRoadName(int stage) {
  char text[32];
  std::snprintf(text, sizeof text, "Road%04d", stage);
  return text;
}

std::uint32_t StageSeed(int stage, int attempt) {
  return Mix(Mix(static_cast<std::uint32_t>(stage)) ^ (static_cast<std::uint32_t>(attempt) * 0x9e3779b9U));
}

RoadDesign DrawRoadDesign(int stage, std::uint32_t seed) {
  const RoadDifficulty diff = DifficultyOf(stage);
  Draw draw(seed);
  RoadDesign d;
  d.name = DrawnRoadName(stage);
  d.title = RoadTitle(stage);

  // --- the columns along z ---
  const int middle = std::max(1, diff.columns - 2 + (draw.Chance(0.4) ? 1 : 0));
  const double startLength = draw.Between(36, 44);
  const double finishLength = draw.Between(44, 50);
  const double room = kFinishZ - startLength - finishLength;
  std::vector<Column> columns(static_cast<std::size_t>(middle));
  const int plazaAt = diff.plaza && middle >= 3 && draw.Chance(0.4) ? draw.Whole(0, middle - 1) : -1;
  // Two columns stay free for the obstacles (one on a short road).
  int bridges = diff.bridges;
  // Bridges on straights leave two of them free for the obstacles (one on a short road).
  const int columnBridges = std::max(0, middle - (middle >= 3 ? 2 : 1) - (plazaAt >= 0 ? 1 : 0));
  std::vector<double> lengths;
  for (int i = 0; i < middle; ++i) {
    Column& c = columns[static_cast<std::size_t>(i)];
    if (i == plazaAt) c.use = Column::Use::Plaza;
    lengths.push_back(c.use == Column::Use::Plaza ? draw.Between(66, 76) : draw.Between(60, 90));
  }
  // The traverses get what the straights leave, at least 28 each.
  const double traverseRoom = 28.0 * (middle + 1);
  double straights = 0;
  for (double l : lengths) straights += l;
  if (room - straights < traverseRoom) {
    const double scale = (room - traverseRoom) / straights;
    for (std::size_t i = 0; i < lengths.size(); ++i)
      lengths[i] = std::max(columns[i].use == Column::Use::Plaza ? 66.0 : 44.0, lengths[i] * scale);
    straights = 0;
    for (double l : lengths) straights += l;
  }
  std::vector<double> weights;
  double weightSum = 0;
  for (int i = 0; i <= middle; ++i) weightSum += weights.emplace_back(draw.Between(0.7, 1.3));
  const double traverses = room - straights;
  double z = startLength;
  for (int i = 0; i < middle; ++i) {
    Column& c = columns[static_cast<std::size_t>(i)];
    z += traverses * weights[static_cast<std::size_t>(i)] / weightSum;
    c.a = z;
    z += lengths[static_cast<std::size_t>(i)];
    c.b = z;
  }
  const double finishFrom = kFinishZ - finishLength;
  // Each traverse swings across at about the stage's sweep angle from +z, to the other side
  // mostly, and never further out than the reach.
  double side = draw.Chance(0.5) ? 1.0 : -1.0;
  double lastX = 0, lastZ = startLength;
  for (Column& c : columns) {
    if (c.use == Column::Use::Plaza) {
      c.x = 7.5;  // the wide deck then spans world x 0..15, where the blocks slide
    } else {
      const double across = (c.a - lastZ) * std::tan(glm::radians(diff.sweep * draw.Between(0.85, 1.1)));
      if (draw.Chance(0.8)) side = -side;
      double x = lastX + side * across;
      if (std::abs(x) > diff.sideReach) x = lastX - side * across;
      if (std::abs(x) > diff.sideReach) x = std::clamp(x, -diff.sideReach, diff.sideReach);
      if (std::abs(x - lastX) < 14) x = lastX + (x >= lastX ? 14 : -14);
      c.x = x;
      side = x >= lastX ? 1.0 : -1.0;
    }
    lastX = c.x;
    lastZ = c.b;
  }
  // No corner tighter than the stage allows: the sides come in until none is.
  auto waypoints = [&](double squeeze) {
    std::vector<RoadWaypoint> w{{{0, 0, 0}, true, 0.0}, {{0, 0, startLength}, true, 0.0}};
    for (const Column& c : columns) {
      const double x = c.use == Column::Use::Plaza ? c.x : c.x * squeeze;
      w.push_back({{x, 0, c.a}, true, 0.0});
      w.push_back({{x, 0, c.b}, true, 0.0});
    }
    w.push_back({{0, 0, finishFrom}, true, 0.0});
    w.push_back({{0, 0, kFinishZ}, true, 0.0});
    return w;
  };
  double squeeze = 1.0;
  for (int tries = 0; tries < 12; ++tries) {
    RoadDesign flat;
    flat.waypoints = waypoints(squeeze);
    std::vector<std::string> ignored;
    const auto line = RoadLine::Build(flat, d.name, ignored);
    if (line && line->minRadius() >= diff.minCornerRadius) break;
    squeeze *= 0.85;
  }
  for (Column& c : columns) {
    if (c.use != Column::Use::Plaza) c.x *= squeeze;
  }
  d.waypoints = waypoints(1.0);

  // The traverses' straight parts, clear of the corners at their ends.
  std::vector<Stretch> legs;
  {
    glm::dvec2 prev(0, startLength);
    double prevRoom = 0.2 * startLength;
    for (std::size_t i = 0; i <= columns.size(); ++i) {
      const bool last = i == columns.size();
      const glm::dvec2 next = last ? glm::dvec2(0, finishFrom) : glm::dvec2(columns[i].x, columns[i].a);
      const double nextRoom = last ? 0.2 * finishLength : 0.25 * columns[i].length();
      Stretch s{prev, next};
      const double len = s.length();
      const double cut0 = std::min(prevRoom, 0.5 * len) + 2, cut1 = std::min(nextRoom, 0.5 * len) + 2;
      if (len - cut0 - cut1 > 10)
        legs.push_back({s.At(cut0), s.At(len - cut1)});
      else
        legs.push_back({s.At(len / 2), s.At(len / 2)});
      if (!last) {
        prev = glm::dvec2(columns[i].x, columns[i].b);
        prevRoom = 0.25 * columns[i].length();
      }
    }
  }

  // --- what stands on the columns ---
  // A bridge on a traverse between two columns first (the straights stay free for obstacles),
  // then on a straight.
  std::vector<std::pair<double, double>> traverseBridges;
  for (std::size_t i = 1; i + 1 < legs.size() && bridges > 0; ++i) {
    if (legs[i].length() >= 26 && draw.Chance(0.7)) {
      traverseBridges.emplace_back(legs[i].from.y + 1, legs[i].to.y - 1);
      --bridges;
      break;
    }
  }
  bridges = std::min(bridges, columnBridges);
  for (Column& c : columns) {
    if (c.use == Column::Use::Free && bridges > 0 && c.clearTo() - c.clearFrom() >= 22 && draw.Chance(0.7)) {
      c.use = Column::Use::Bridge;
      --bridges;
    }
  }
  std::vector<Column*> free;
  for (Column& c : columns) {
    if (c.use == Column::Use::Free) free.push_back(&c);
  }
  // Near the ceiling a bridge may carry spike traps too, once the free straights are full.
  std::vector<Column*> bridgeColumns;
  for (Column& c : columns) {
    if (c.use == Column::Use::Bridge && diff.level >= 0.6) bridgeColumns.push_back(&c);
  }
  // Obstacles on as few columns as hold them, spread from the road's middle outwards.
  int obstaclesLeft = diff.obstacles;
  std::vector<std::pair<double, ObstacleKind>> obstacles;
  for (std::size_t k = 0; k < free.size() && obstaclesLeft > 0; ++k) {
    Column& c = *free[(k + free.size() / 2) % free.size()];
    const double from = c.clearFrom() + 8, to = c.clearTo() - 4;
    if (to - from < 0) continue;
    const double gap = std::max(diff.obstacleGap, kMinObstacleGap);
    const int fits = 1 + static_cast<int>((to - from) / gap);
    const int columnsLeft = static_cast<int>(free.size() - k);
    const int here = std::min(fits, std::max((obstaclesLeft + columnsLeft - 1) / columnsLeft,
                                             obstaclesLeft - 3 * (columnsLeft - 1)));
    const double spread = here > 1 ? std::min(gap * 1.4, (to - from) / (here - 1)) : 0.0;
    for (int i = 0; i < here; ++i) {
      const int pick = draw.Whole(0, diff.level < 0.2 ? 1 : 2);
      obstacles.emplace_back(from + i * spread, pick == 0   ? ObstacleKind::Hammer
                                                : pick == 1 ? ObstacleKind::Spikes
                                                            : ObstacleKind::Mace);
    }
    obstaclesLeft -= here;
    c.use = Column::Use::Obstacles;
  }
  for (Column* c : bridgeColumns) {
    const double from = c->clearFrom() + 8, to = c->clearTo() - 4;
    for (double at = from; obstaclesLeft > 0 && at <= to;
         at += std::max(diff.obstacleGap, kMinObstacleGap) * 1.4) {
      obstacles.emplace_back(at, ObstacleKind::Spikes);
      --obstaclesLeft;
    }
  }
  std::sort(obstacles.begin(), obstacles.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [at, kind] : obstacles)
    d.obstacles.push_back({kind, AtZ(at), std::round(draw.Between(0, 2) * 10) / 10, 0.0});

  // --- the deck: narrow bridges and the plaza's wide deck, normal between ---
  struct Special {
    double from, to;  // local z
    DeckKind kind;
  };
  std::vector<Special> specials;
  for (const auto& [from, to] : traverseBridges) specials.push_back({from, to, DeckKind::Narrow});
  for (const Column& c : columns) {
    if (c.use == Column::Use::Bridge || c.use == Column::Use::Plaza)
      specials.push_back(
          {c.clearFrom(), c.clearTo(), c.use == Column::Use::Plaza ? DeckKind::Wide : DeckKind::Narrow});
  }
  std::sort(specials.begin(), specials.end(),
            [](const Special& a, const Special& b) { return a.from < b.from; });
  for (const Special& sp : specials) {
    d.pieces.push_back({AtZ(sp.from), DeckKind::Normal});
    d.pieces.push_back({AtZ(sp.to), sp.kind});
  }
  for (const Column& c : columns) {
    if (c.use == Column::Use::Plaza) {
      const int count = std::min(3, 1 + static_cast<int>((c.clearTo() - c.clearFrom() - 8) / 9));
      d.blocks.push_back({AtZ(c.clearFrom() + 3), count, 9.0});
    }
  }

  // --- heights: climbs on the traverses and on free straights, bends level ---
  double level = 0;
  std::size_t waypoint = 2;  // the first column's start
  auto climbOn = [&](const Stretch& s) {
    if (s.length() < 10 || !draw.Chance(0.35 + 0.5 * diff.level)) return;
    double want = draw.Between(0.5, 1.0) * diff.climb * (draw.Chance(0.75) ? 1 : -1);
    if (level + want > 25 || level + want < -10) want = -want;
    const double rise = FitClimb(want, s.length(), diff.maxGrade);
    if (std::abs(rise) < 0.05) return;
    const glm::dvec2 middle = s.At(s.length() / 2);
    d.heights.push_back({{s.from.x, level, s.from.y}, 0.0});
    d.heights.push_back({{middle.x, level + rise / 2, middle.y}, 2 * rise / s.length()});
    level += rise;
    d.heights.push_back({{s.to.x, level, s.to.y}, 0.0});
  };
  for (std::size_t i = 0; i <= columns.size(); ++i) {
    climbOn(legs[i]);
    if (i == columns.size()) break;
    d.waypoints[waypoint].at.y = level;
    const Column& c = columns[i];
    if (c.use == Column::Use::Free || c.use == Column::Use::Bridge)
      climbOn({{c.x, c.clearFrom() + 1}, {c.x, c.clearTo() - 1}});
    d.waypoints[waypoint + 1].at.y = level;
    waypoint += 2;
  }
  d.waypoints[waypoint].at.y = level;
  d.waypoints[waypoint + 1].at.y = level;

  // --- pick-ups ---
  d.coins.push_back({CoinPattern::Line, {8.0, std::nullopt}, 6, 3.5});
  for (const Stretch& s : legs) {
    const int n = std::min(7, static_cast<int>(s.length() / 4));
    if (n >= 3) d.coins.push_back({CoinPattern::Line, AtZ(s.from.y + 1), n, 4.0});
  }
  for (const Column& c : columns) {
    if (c.use != Column::Use::Free && c.use != Column::Use::Bridge) continue;
    const int n = std::min(8, static_cast<int>((c.clearTo() - c.clearFrom()) / 4));
    const double swing = c.use == Column::Use::Bridge ? 1.5 : 2.5;
    if (n >= 3)
      d.coins.push_back(
          {CoinPattern::Arc, AtZ(c.clearFrom() + 1), n, 4.0, 0.0, draw.Chance(0.5) ? swing : -swing});
  }
  d.coins.push_back({CoinPattern::Line, AtZ(finishFrom + 12), 4, 3.0});
  int coins = 0;
  for (const CoinRun& r : d.coins) coins += r.count;
  // Too few: the runs on the start straight and the traverses take more, as far as they reach.
  for (int pass = 0; pass < 4 && coins < kMinCoins; ++pass) {
    for (std::size_t k = 0; k + 1 < d.coins.size() && coins < kMinCoins; ++k) {
      if (d.coins[k].pattern != CoinPattern::Line) continue;
      const int more = std::min(kMinCoins - coins, 2);
      d.coins[k].count += more;
      coins += more;
    }
  }
  for (auto it = d.coins.rbegin(); coins > kMaxCoins && it != d.coins.rend(); ++it) {
    const int cut = std::min(it->count - 1, coins - kMaxCoins);
    it->count -= cut;
    coins -= cut;
  }
  // Flags at the start of straights spread along the road, clear of the blocks.
  const int flags =
      std::min({1 + (diff.level > 0.25 ? 1 : 0) + (diff.level > 0.6 ? 1 : 0), middle, kMaxFlags});
  for (int k = 0; k < flags; ++k) {
    const Column& c = columns[static_cast<std::size_t>((k * middle) / flags)];
    d.flags.push_back(AtZ(c.use == Column::Use::Plaza ? c.a - 4 : c.clearFrom()));
  }
  for (std::size_t k = 0; k < legs.size() && d.balloons.size() < 3; k += 2)
    d.balloons.push_back({AtZ((legs[k].from.y + legs[k].to.y) / 2), draw.Chance(0.5) ? 1 : -1});
  // Railings left off some traverses (never the first or the last).
  for (std::size_t i = 1; i < columns.size(); ++i) {
    if (!draw.Chance(diff.openBends)) continue;
    d.openRails.push_back({AtZ(columns[i - 1].b - 0.25 * columns[i - 1].length() - 18),
                           AtZ(columns[i].a + 0.25 * columns[i].length() + 18)});
  }

  int bridgesLaid = static_cast<int>(traverseBridges.size());
  for (const Column& c : columns) bridgesLaid += c.use == Column::Use::Bridge ? 1 : 0;
  d.character =
      "drawn: " + std::to_string(middle + 2) + " straights, " + std::to_string(d.obstacles.size()) +
      " obstacles" +
      (bridgesLaid ? ", " + std::to_string(bridgesLaid) + " narrow bridge" + (bridgesLaid > 1 ? "s" : "")
                   : "") +
      (plazaAt >= 0 ? ", a block plaza" : "");
  return d;
}

}  // namespace course
