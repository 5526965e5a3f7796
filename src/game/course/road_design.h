#pragma once
// A road as a designer describes it: the waypoints its centre line rounds, the height marks it
// passes, its deck widths, and where its coins, flags, obstacles and props stand. The road builder
// turns it into a segment template; designs come from JSON files or from the stage drawer.
//
//   {"name": "Road01", "title": "Sunny Loop", "character": "warm-up: ...", "notes": "...",
//    "waypoints": [{"at": [0, 0, 0], "straight": true}, {"at": [80, 1, 105]}, ...],
//    "heights": [{"at": [0, 0.76, 15.75], "slope": 0.11}, ...],
//    "pieces": [{"end": {"z": 289}, "kind": "wide"}],
//    "coins": [{"kind": "line", "at": 12, "count": 6}, {"kind": "arc", "at": {"z": 100}, "count": 8}],
//    "flags": [{"at": {"z": 172}}], "obstacles": [{"kind": "hammer", "at": {"z": 184}, "delay": 0.5}],
//    "blocks": [{"at": {"z": 293}, "count": 3, "spacing": 10}], "buoys": [{"at": {"z": 28}}],
//    "balloons": [{"at": {"z": 90}, "side": 1}], "openRails": [{"from": 100, "to": {"z": 200}}]}
//
// A place along the road ("at", "end") is a distance along its centre line, or {"z": Z}: where the
// line first reaches local z.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace course {

struct RoadPlace {
  double distance = 0;      // along the centre line, when `z` is not set
  std::optional<double> z;  // where the line first reaches this local z
};

// A corner of the centre line's polyline (rounded by the widest arc that fits). A straight one
// heads +z there: two straight waypoints at one x run straight between their bends.
struct RoadWaypoint {
  glm::dvec3 at{0.0};
  bool straight = false;
  std::optional<double> slope;  // the grade there, instead of one eased from the neighbours
};

// A height the line passes at the point of it nearest to (x, z), without making a corner.
struct RoadHeightMark {
  glm::dvec3 at{0.0};
  std::optional<double> slope;
};

enum class DeckKind { Normal, Wide, Narrow };
// Half the deck's width: normal 4, wide 10 (room for sliding blocks), narrow 2.5 (a bridge).
double HalfWidth(DeckKind kind);

// The deck up to `end` is `kind`; pieces follow one another, the rest of the road is normal.
struct RoadPiece {
  RoadPlace end;
  DeckKind kind = DeckKind::Normal;
};

enum class CoinPattern { Line, Arc, Hop };
// `count` coins from `at`, `spacing` apart: a line (`lateral` off the centre), an arc swinging
// `amplitude` to the side and back, or a hop rising `height` over the middle.
struct CoinRun {
  CoinPattern pattern = CoinPattern::Line;
  RoadPlace at;
  int count = 0;
  double spacing = 4;
  double lateral = 0;
  double amplitude = 2.5;
  double height = 2;
};

enum class ObstacleKind { Hammer, Spikes, Mace };
struct ObstaclePlace {
  ObstacleKind kind = ObstacleKind::Hammer;
  RoadPlace at;
  double delay = 0;  // seconds its cycle starts late (0: the template's own)
  double lateral = 0;
};

// Sliding blocks across the wide deck, one every `spacing`, alternating sides.
struct BlockRow {
  RoadPlace at;
  int count = 0;
  double spacing = 9;
};

struct BuoyPlace {
  RoadPlace at;
  double lateral = 0;
};

// A balloon floating off one side of the deck (`side` -1 left, 1 right).
struct BalloonPlace {
  RoadPlace at;
  int side = 1;
};

// A stretch of the road, e.g. one left without railings.
struct RoadSpan {
  RoadPlace from, to;
};

struct RoadDesign {
  std::string name;       // the template's name: "Road01"
  std::string title;      // the road's own name: "Sunny Loop"
  std::string character;  // one line for the road table
  std::string notes;      // the designer's own
  std::vector<RoadWaypoint> waypoints;
  std::vector<RoadHeightMark> heights;
  std::vector<RoadPiece> pieces;
  std::vector<CoinRun> coins;
  std::vector<RoadPlace> flags;
  std::vector<ObstaclePlace> obstacles;
  std::vector<BlockRow> blocks;
  std::vector<BuoyPlace> buoys;
  std::vector<BalloonPlace> balloons;
  // A railing that would lie wholly inside one of these is left out.
  std::vector<RoadSpan> openRails;
};

// Reads a design; each fault names `file` and the JSON path. Nothing is returned when any field
// is wrong (a half-read road would be laid wrong rather than refused).
std::optional<RoadDesign> ReadRoadDesign(const nlohmann::json& json, const std::string& file,
                                         std::vector<std::string>& faults);

}  // namespace course
