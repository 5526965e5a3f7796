/*
 * Measures a built road by sampling its centre line and prints the figures as a Markdown table
 * row. MeasureRoad walks the line once for turns and once for climb, then tallies the placed
 * things; RoadTableRow calls it and formats the result under the columns of RoadTableHeader.
 */
#include "game/course/road_table.h"

#include <cmath>
#include <cstdio>

namespace course {

namespace {

// Brings an angle into -180 up to but not including 180, so crossing north stays a small step: 358
// becomes -2.
double Wrap180(double degrees) { return degrees - 360.0 * std::floor((degrees + 180.0) / 360.0); }

}  // namespace

RoadFigures MeasureRoad(const RoadBuild& road) {
  const RoadLine& c = road.line;
  const double length = c.length();
  RoadFigures f;
  f.ridden = length + RoadLevel::END_OFFSET.z;
  // A turn: the heading keeps changing (by more than half a degree every 2 units) through 25
  // degrees or more.
  double acc = 0.0, prev = c.Heading(0);
  bool inTurn = false;
  // The distance is advanced inside the body and clamped to length, so the last step may be
  // shorter than 2 units.
  for (double d = 0.0; d < length;) {
    d += 2.0;
    const double h = c.Heading(std::min(d, length));
    const double delta = Wrap180(h - prev);
    prev = h;
    if (std::abs(delta) > 0.5) {
      acc += delta;
      inTurn = true;
    } else if (inTurn) {
      // A turn is judged at the first step of half a degree or less. Ten steps of 3 degrees add up
      // to 30 and count as one turn.
      if (std::abs(acc) >= 25) ++f.turns;
      acc = 0.0;
      inTurn = false;
    }
  }
  constexpr double step = 0.2;
  double last = c.At(0).position.y;
  // The bound runs one step past the end so the clamped last sample lands on it; a repeated sample
  // there adds nothing.
  for (double d = step; d < length + step; d += step) {
    const double y = c.At(std::min(d, length)).position.y;
    f.climb += std::max(0.0, y - last);
    last = y;
  }
  // Climb adds only the rises, while this is the net change: up 10 and down 4 gives 10 and 6.
  f.rise = c.At(length).position.y - c.At(0).position.y;
  for (const PlacedObstacle& o : road.obstacles)
    ++f.obstacles[o.kind == ObstacleKind::Hammer ? "hammer"
                  : o.kind == ObstacleKind::Mace ? "mace"
                                                 : "spikes"];
  int blocks = 0;
  for (const PlacedBlockRow& b : road.blocks) blocks += b.count;
  // Zero is not entered, so the row never lists an absent kind.
  if (blocks) f.obstacles["blocks"] = blocks;
  if (!road.buoys.empty()) f.obstacles["buoys"] = static_cast<int>(road.buoys.size());
  f.coins = static_cast<int>(road.coins.size());
  f.flags = static_cast<int>(road.flags.size());
  // A little waiting for each obstacle's cycle and each block row.
  const double waits =
      1.5 * static_cast<double>(road.obstacles.size()) + 3.0 * static_cast<double>(road.blocks.size());
  // Two obstacles and one block row add 2 x 1.5 + 3 = 6 seconds.
  f.seconds = f.ridden / kTypicalSpeed + waits;
  return f;
}

// The columns must match the order of the format in RoadTableRow.
std::string RoadTableHeader() {
  return "| # | Road | Character | Length | Ridden | Turns | Climb (net) | Obstacles | Coins | Flags | Time "
         "|\n"
         "|---|---|---|---|---|---|---|---|---|---|---|";
}

std::string RoadTableRow(int number, const RoadBuild& road) {
  // Must hold every key MeasureRoad writes, since at() below throws on an unknown one.
  static const std::map<std::string, std::pair<const char*, const char*>> names{
      {"hammer", {"hammer", "hammers"}},
      {"mace", {"mace", "maces"}},
      {"spikes", {"spike trap", "spike traps"}},
      {"blocks", {"sliding block", "sliding blocks"}},
      {"buoys", {"buoy", "buoys"}}};
  const RoadFigures f = MeasureRoad(road);
  std::string obstacles;
  for (const auto& [kind, n] : f.obstacles) {
    const auto& name = names.at(kind);
    obstacles +=
        (obstacles.empty() ? "" : ", ") + std::to_string(n) + " " + (n > 1 ? name.second : name.first);
  }
  if (obstacles.empty()) obstacles = "none";
  char text[1024];
  // The Length column is the end's z plus LENGTH_PAST_FINISH, not the arc length. Text beyond 1023
  // characters is cut.
  std::snprintf(text, sizeof text,
                "| %d | %s | %s | %d | %.0f | %d | %.0f (%+.0f) | %s | %d | %d | ~%.0f s |", number,
                road.design.title.c_str(), road.design.character.c_str(),
                static_cast<int>(
                    std::lround(road.line.At(road.line.length()).position.z + RoadLevel::LENGTH_PAST_FINISH)),
                f.ridden, f.turns, f.climb, f.rise, obstacles.c_str(), f.coins, f.flags, f.seconds);
  return text;
}

}  // namespace course
