#pragma once
// Road designs drawn for the stages after the designed ones, from the stage number and a seed
// alone. A drawn road runs from the root to the finish in columns: straights along +z at
// different x, joined by traverses. The stage sets the difficulty, which rises quickly at first
// and levels off at a ceiling that stays fair: wider and tighter winding (a longer ride), more
// obstacles closer together, narrow bridges, fewer railings, more climbing.
#include <cstdint>
#include <string>

#include "game/course/road_design.h"

namespace course {

// The first stage with a drawn road (the eight designed roads come first).
inline constexpr int kFirstDrawnStage = 9;

// How hard a stage is, 0 (the first drawn stage) to 1 (the ceiling), and what that asks of it.
struct RoadDifficulty {
  double level = 0;
  int columns = 0;             // straights along +z, the first and last at x 0 included
  double sweep = 0;            // degrees from +z a traverse swings across at
  double sideReach = 0;        // how far out a column may lie (x)
  double minCornerRadius = 0;  // the tightest a corner is drawn
  int obstacles = 0;
  double obstacleGap = 0;  // along the road between obstacles of one straight
  int bridges = 0;         // narrow stretches
  double openBends = 0;    // share of traverses left without railings
  double climb = 0;        // height a climbing stretch aims to gain or lose
  double maxGrade = 0;
  bool plaza = false;  // a stretch of sliding blocks on a wide deck
};

RoadDifficulty DifficultyOf(int stage);

// The road's own name, from its number alone: "Windy Ridge 42".
std::string RoadTitle(int stage);
// The template name: "Road0042".
std::string DrawnRoadName(int stage);

// The seed of a stage's `attempt`th draw (0 first; a design refused by the checks is drawn again
// from the next).
std::uint32_t StageSeed(int stage, int attempt);

// A design for `stage` from `seed`. The same pair always gives the same design, on any platform.
RoadDesign DrawRoadDesign(int stage, std::uint32_t seed);

}  // namespace course
