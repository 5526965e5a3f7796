#pragma once
// The figures of a laid-out road for the road table of assets/README.md: its length ridden,
// turns, climb, obstacles, pick-ups and the time a ride takes at a player's usual speed.
#include <map>
#include <string>

#include "game/course/road_build.h"

namespace course {

// Units per second a player holds on average (the cap is 35); for the time estimate.
inline constexpr double kTypicalSpeed = 20.0;

struct RoadFigures {
  double ridden = 0;                     // the centre line and the finish module
  int turns = 0;                         // bends of 25 degrees or more
  double climb = 0;                      // units ridden uphill
  double rise = 0;                       // finish height above the root
  std::map<std::string, int> obstacles;  // by kind: "hammer", "mace", "spikes", "blocks", "buoys"
  int coins = 0, flags = 0;
  double seconds = 0;
};

RoadFigures MeasureRoad(const RoadBuild& road);

// "| # | Road | Character | Length | Ridden | Turns | Climb (net) | Obstacles | Coins | Flags | Time |"
// and its rule line.
std::string RoadTableHeader();
std::string RoadTableRow(int number, const RoadBuild& road);

}  // namespace course
