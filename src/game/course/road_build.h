#pragma once
// A road design laid out on its centre line: every place resolved to a distance, the deck split
// into its pieces, the railings found on the bends, the coins set on the surface; and the rules a
// design must keep before it is written as a segment template (the finish where segments chain,
// a level goal, obstacles on sections heading +z, blocks on a wide deck, 15-40 coins, 1-3 flags,
// deck changes clear of the joints between splines).
// `skywheel assets check` re-checks the written template independently.
#include <optional>
#include <string>
#include <vector>

#include "game/course/road_design.h"
#include "game/course/road_level.h"
#include "game/course/road_line.h"
#include "game/flow/gameplay_constant.h"

namespace course {

// Local z of the finish module: the segment is ROAD_LENGTH_V2 long with the part past the finish.
inline constexpr double kFinishZ = GameplayConstant::ROAD_LENGTH_V2 - RoadLevel::LENGTH_PAST_FINISH;
// The goal stands this far before the finish module, on a level stretch.
inline constexpr double kGoalBeforeEnd = 22.0;
inline constexpr int kMinCoins = 15, kMaxCoins = 40;
inline constexpr int kMinFlags = 1, kMaxFlags = 3;
// Obstacles stand where the road heads within this of +z (4 units either side too); the road
// check allows more, this keeps them clear of its limit.
inline constexpr double kObstacleHeading = 12.0;
// How far below the finish the road may dip: inside the fall check's depth with room to spare.
inline constexpr double kLowestBelowFinish = 45.0;
// The ridden sheet: cells this long and half the deck wide keep the creases between its flat
// triangles small where the road bends two ways at once (finer ones cost the next road's frame).
inline constexpr double kSheetStep = 1.5;
inline constexpr int kSheetColumns = 2;
// Coins float this high over the deck.
inline constexpr double kCoinLift = 1.3;
// Where a joint cuts the meshes between two splines, a part shorter than this is left out: only
// railing ends, as the deck changes at least this far from a joint.
inline constexpr double kMinSplinePiece = 1.0;

struct DeckSpan {
  double from = 0, to = 0;
  DeckKind kind = DeckKind::Normal;
};

struct PlacedCoin {
  glm::dvec3 position{0.0};
  double yaw = 0;  // degrees, along the road
};

struct PlacedObstacle {
  ObstacleKind kind = ObstacleKind::Hammer;
  double at = 0, delay = 0, lateral = 0;
};

struct PlacedBlockRow {
  double at = 0;
  int count = 0;
  double spacing = 0;
};

struct PlacedBuoy {
  double at = 0, lateral = 0;
};

struct PlacedBalloon {
  double at = 0;
  int side = 1;
};

struct RoadBuild {
  RoadDesign design;
  RoadLine line;
  std::vector<DeckSpan> deck;  // consecutive, from 0 to the line's length
  std::vector<PlacedCoin> coins;
  std::vector<double> flags;
  std::vector<PlacedObstacle> obstacles;
  std::vector<PlacedBlockRow> blocks;
  std::vector<PlacedBuoy> buoys;
  std::vector<PlacedBalloon> balloons;

  const DeckSpan& DeckAt(double distance) const;
  // Stretches of railing (both sides), each within one deck piece and never on a narrow one.
  std::vector<DeckSpan> RailSpans() const;
  // A railing from `from` to `to` at `lateral` as straight stretches for its collider boxes.
  std::vector<std::pair<double, double>> RailStretches(double from, double to, double lateral) const;
};

// Nothing, with every broken rule in `faults` (each naming `file`), when the design cannot be
// laid or breaks a rule.
std::optional<RoadBuild> BuildRoad(const RoadDesign& design, const std::string& file,
                                   std::vector<std::string>& faults);

}  // namespace course
