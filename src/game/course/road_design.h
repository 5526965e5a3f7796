#pragma once
// A road as a designer describes it: the waypoints its centre line rounds and the height marks it
// passes (or the legs it is laid from, with its grade along the way), the joints where a new spline
// begins, its deck widths, and where its coins, flags, obstacles and props stand. The road builder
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
// Instead of waypoints and height marks, a line laid leg by leg, exactly as tight as written:
//
//    "line": {"legs": [{"straight": 40}, {"radius": 28, "turn": 90}, ...],
//             "grades": [{"at": 0, "grade": 0}, {"at": 45, "grade": 0.09}, ...], "nodeSpacing": 12},
//    "joints": [{"at": 190, "turn": 1, "grade": 0.01}]
//
// A place along the road ("at", "end") is a distance along its centre line, {"z": Z}: where the
// line first reaches local z, or {"beforeEnd": D}: D short of the line's end.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace course {

// Spline nodes lie this far apart along a road's centre line (a laid line may ask for closer).
inline constexpr double kNodeSpacing = 12.0;

struct RoadPlace {
  double distance = 0;                             // along the centre line, when neither of the others is set
  std::optional<double> z;                         // where the line first reaches this local z
  std::optional<double> beforeEnd = std::nullopt;  // this far short of the line's end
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

// A leg of a laid line: a straight `length` long when `radius` is 0, else an arc of `radius`
// turning `turn` degrees (positive to the right: from +z towards +x).
struct RoadLeg {
  double length = 0;
  double radius = 0;
  double turn = 0;
};

// The grade (rise per unit of plan length) at `at` units of plan length along the legs; linear
// between knots, so a brow from g0 to g1 over a run L bends by about (g0 - g1) / L per unit.
struct GradeKnot {
  double at = 0;
  double grade = 0;
};

// A centre line from legs. It starts at the root heading +z and must end heading +z; when it does
// not end at x 0 (where the finish module sits), a level jog of two arcs is laid before its last
// leg to bring it there. Nodes are at most `nodeSpacing` apart, closer in tight arcs.
struct LaidLine {
  std::vector<RoadLeg> legs;
  std::vector<GradeKnot> grades;
  double nodeSpacing = kNodeSpacing;
};

// Where one spline of the road ends and the next begins: at the node nearest `at`, the later
// spline leaving `turn` degrees to the right of the earlier one's heading and `grade` steeper.
struct RoadJoint {
  RoadPlace at;
  double turn = 0;
  double grade = 0;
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
  std::optional<LaidLine> line;  // instead of waypoints and height marks
  std::vector<RoadJoint> joints;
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
