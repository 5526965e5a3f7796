/*
 * Turns a laid-out road into one ordered JSON tree. WriteSegmentTemplate first gathers the bent
 * meshes (ridden sheets, slabs, railing strips) as TrackPieces whose spans are fractions of the
 * whole line. Tracks then shares them out among the splines between joints, so the pieces must all
 * be collected before it runs. The collider boxes and placed items skip that step: their positions
 * come from the road line or the build and they are appended as plain children after the splines.
 */
#include "game/course/road_segment_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "game/course/cube_move.h"

namespace course {

namespace {

using J = nlohmann::ordered_json;

// Rounds through nearbyint, so in the default rounding mode halves go to even: 0.125 at 2 digits
// gives 0.12.
double Round(double v, int digits) {
  const double scale = std::pow(10.0, digits);
  return std::nearbyint(v * scale) / scale;
}

// Writes three numbers, x, y and z, each to two decimals.
J Vec2(const glm::dvec3& v) { return J::array({Round2(v.x), Round2(v.y), Round2(v.z)}); }

// The format must take exactly one int, and text past 63 characters is cut. "Coin%02d" gives
// Coin07 for 7 and Coin100 for 100.
std::string Numbered(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

// Distances become fractions of length, which must not be zero: 30 to 45 on a line of 120 gives
// 0.25 and 0.375. Six digits keep the error to about half a thousandth of a unit on a line of
// 1000.
J Span(double from, double to, double length) {
  return J{{"from", Round(from / length, 6)}, {"to", Round(to / length, 6)}};
}

// Keys keep the order they are inserted in, so update() puts from and to right after type. The
// closed key is written only when true.
J Profile(const J& span, bool closed, J step, J profile) {
  J mesh{{"type", "SplineProfileMesh"}};
  mesh.update(span);
  if (closed) mesh["closed"] = true;
  mesh["step"] = std::move(step);
  mesh["profile"] = std::move(profile);
  return mesh;
}

J Renderer(const char* material) { return J{{"type", "MeshRenderer"}, {"material", material}}; }

J Item(const char* templatePath, const std::string& name, J transform) {
  return J{{"template", templatePath}, {"name", name}, {"transform", std::move(transform)}};
}

J Position(const glm::dvec3& p) { return J{{"position", Vec2(p)}}; }

// A mesh bent along the road, with the part of it it covers (as written: fractions of the line).
struct TrackPiece {
  // Tracks rewrites from and to in components[0], so the profile mesh must stay the first
  // component.
  J mesh;
  double from = 0, to = 0;
};

// Reads the fractions back after rounding, so Tracks cuts the very span that was written into the
// mesh and not the unrounded one.
J Span(double from, double to, double length, TrackPiece& piece) {
  J span = Span(from, to, length);
  piece.from = span["from"].get<double>();
  piece.to = span["to"].get<double>();
  return span;
}

// Both ends are included, so a joint's node is written twice: as the last of one stretch and the
// first of the next.
J Nodes(const std::vector<engine::SplineNode>& nodes, std::size_t from, std::size_t to) {
  J out = J::array();
  for (std::size_t i = from; i <= to; ++i) {
    out.push_back(J{{"position", Vec2(glm::dvec3(nodes[i].position))},
                    {"direction", Vec2(glm::dvec3(nodes[i].direction))}});
  }
  return out;
}

J Track(const std::string& name, J nodes, J pieces) {
  return J{
      {"name", name},
      {"components",
       J::array(
           {J{{"type", "Spline"}, {"samplesPerSegment", kSamplesPerSegment}, {"nodes", std::move(nodes)}}})},
      {"children", std::move(pieces)}};
}

// One spline per stretch between joints, each with its share of the meshes: the same distances
// along the road, as fractions of its own stretch.
J Tracks(const RoadLine& c, const std::vector<TrackPiece>& pieces) {
  const auto& nodes = c.nodes();
  J tracks = J::array();
  // With a single spline the fractions already refer to its whole length, so the meshes go in
  // unchanged.
  if (c.joints().empty()) {
    J all = J::array();
    for (const TrackPiece& p : pieces) all.push_back(p.mesh);
    tracks.push_back(Track("Track", Nodes(nodes, 0, nodes.size() - 1), std::move(all)));
    return tracks;
  }
  // Neighbouring entries bound one stretch, so one joint makes three cuts and two stretches. This
  // relies on the joints coming in order along the road.
  std::vector<std::size_t> cuts{0};
  for (const SplineJoint& j : c.joints()) cuts.push_back(j.node);
  cuts.push_back(nodes.size() - 1);
  const double length = c.length();
  for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
    const std::string suffix = part > 0 ? "_" + std::to_string(part + 1) : "";
    const double d0 = c.NodeDistance(cuts[part]), d1 = c.NodeDistance(cuts[part + 1]);
    J own = J::array();
    for (const TrackPiece& p : pieces) {
      // The piece is clipped to this stretch in designer's distances. On a road of 400 with a
      // joint at 200, a piece from 0.25 to 0.75 covers 100 to 300: it becomes 0.5 to 1 on the
      // first spline and 0 to 0.5 on the second. For a piece that lies outside the stretch hi
      // falls below lo, and the length test drops it too.
      const double lo = std::max(p.from * length, d0), hi = std::min(p.to * length, d1);
      // Slivers are railing ends (the build keeps deck changes clear of joints).
      if (hi - lo < kMinSplinePiece) continue;
      // Copied, not moved, because the same piece may reach into later stretches as well. There
      // its name gains a suffix, such as Deck3_2, which keeps the names apart.
      J mesh = p.mesh;
      mesh["components"][0]["from"] = Round((lo - d0) / (d1 - d0), 6);
      mesh["components"][0]["to"] = Round((hi - d0) / (d1 - d0), 6);
      mesh["name"] = mesh["name"].get<std::string>() + suffix;
      own.push_back(std::move(mesh));
    }
    J stretch = Nodes(nodes, cuts[part], cuts[part + 1]);
    // The shared node is stored with the earlier spline's direction. The later spline takes the
    // joint's own, which makes the kink; joint part - 1 is the one that opens this stretch.
    if (part > 0) stretch[0]["direction"] = Vec2(c.joints()[part - 1].direction);
    tracks.push_back(
        Track(part > 0 ? "Track" + std::to_string(part + 1) : "Track", std::move(stretch), std::move(own)));
  }
  return tracks;
}

}  // namespace

J WriteSegmentTemplate(const RoadBuild& road) {
  const RoadLine& c = road.line;
  const double length = c.length();
  std::vector<TrackPiece> track;
  for (std::size_t i = 0; i < road.deck.size(); ++i) {
    const DeckSpan& piece = road.deck[i];
    const double hw = HalfWidth(piece.kind);
    TrackPiece surface, deck;
    const J span = Span(piece.from, piece.to, length, surface);
    // Sheet and slab cover the same span, so they are cut at the same places.
    deck.from = surface.from;
    deck.to = surface.to;
    const std::string n = std::to_string(i + 1);
    J sheet = J::array();
    // The bound is inclusive: kSheetColumns columns need one point more, running from -hw to hw at
    // height 0.
    for (int k = 0; k <= kSheetColumns; ++k)
      sheet.push_back(J::array({Round(-hw + 2 * hw * k / kSheetColumns, 4), 0}));
    // The ridden top is a single sheet (its collider stays light); the slab under it is for the
    // eye only.
    surface.mesh =
        J{{"name", "Surface" + n},
          {"tag", "Road"},
          {"components", J::array({Profile(span, false, kSheetStep, sheet), Renderer("Materials/Course/Road"),
                                   J{{"type", "MeshCollider"}}})}};
    track.push_back(std::move(surface));
    // The slab's top lies 0.08 under the ridden sheet, so the two faces never share a plane. Only
    // four corners are listed; the closed flag passed below joins the last to the first.
    const J slab = J::array(
        {J::array({-hw, -0.08}), J::array({hw, -0.08}), J::array({hw, -kSlab}), J::array({-hw, -kSlab})});
    deck.mesh = J{{"name", "Deck" + n},
                  {"components", J::array({Profile(span, true, piece.kind == DeckKind::Normal ? 3 : 2, slab),
                                           Renderer("Materials/Course/RoadSide")})}};
    track.push_back(std::move(deck));
  }
  J railBoxes = J::array();
  const auto rails = road.RailSpans();
  for (std::size_t i = 0; i < rails.size(); ++i) {
    const DeckSpan& rail = rails[i];
    const double hw = HalfWidth(rail.kind);
    for (int side : {-1, 1}) {
      const std::string name = side < 0 ? "RailLeft" : "RailRight";
      // The railing stands on the outside of the deck's edge, 0.4 wide. With a half width of 4 the
      // left one runs from -4.4 to -4 and the right one from 4 to 4.4; sorting into lo and hi
      // keeps the corners in the same order on both sides.
      const double inner = side * hw, outer = side * (hw + 0.4);
      const double lo = std::min(inner, outer), hi = std::max(inner, outer);
      // Drawn as one bent strip; it collides as a row of boxes, which joins the physics world far
      // more cheaply than a long curved mesh beside the road.
      const J shape = J::array({J::array({lo, -0.3}), J::array({lo, kRailHeight}),
                                J::array({hi, kRailHeight}), J::array({hi, -0.3})});
      TrackPiece strip;
      const J span = Span(rail.from, rail.to, length, strip);
      strip.mesh =
          J{{"name", name + std::to_string(i + 1)},
            {"components", J::array({Profile(span, true, 4, shape), Renderer("Materials/Course/Railing")})}};
      track.push_back(std::move(strip));
      J boxes = J::array();
      // The middle of the 0.4 wide strip, so the boxes sit centred on the drawn railing.
      const double lateral = side * (hw + 0.2);
      const auto stretches = road.RailStretches(rail.from, rail.to, lateral);
      for (std::size_t k = 0; k < stretches.size(); ++k) {
        // Each box spans its stretch of the railing's own line (longer than the centre line on
        // the outside of a bend), overlapping the next so no gap opens.
        const glm::dvec3 p0 = c.SurfacePoint(stretches[k].first, lateral, 0.3);
        // A box 1.3 high centred at 0.3 reaches from -0.35 to 0.95, just past the drawn strip's
        // -0.3 to 0.9.
        const glm::dvec3 p1 = c.SurfacePoint(stretches[k].second, lateral, 0.3);
        const glm::dvec3 d = p1 - p0;
        // A climb gives a negative pitch: 3 up over 4 level is about -36.87 degrees. Yaw is
        // measured from +z towards +x, as RoadLine::Heading does.
        const double pitch = -glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
        const double yaw = glm::degrees(std::atan2(d.x, d.z));
        // The position is the midpoint and the length has 0.5 added, so each box runs 0.25 past
        // both ends of its stretch.
        boxes.push_back(J{
            {"name", "B" + std::to_string(k)},
            {"transform",
             J{{"position", Vec2((p0 + p1) * 0.5)}, {"rotation", J::array({Round2(pitch), Round2(yaw), 0})}}},
            {"components", J::array({J{{"type", "BoxCollider"},
                                       {"size", J::array({0.4, 1.3, Round2(glm::length(d) + 0.5)})}}})}});
      }
      railBoxes.push_back(
          J{{"name", name + "Colliders" + std::to_string(i + 1)}, {"children", std::move(boxes)}});
    }
  }
  // The box rows follow the splines whole: each box has its own position, so joints do not split
  // them.
  J children = Tracks(c, track);
  for (auto& b : railBoxes) children.push_back(std::move(b));

  auto yaw = [&](double d) { return Round2(c.Heading(d)); };
  for (std::size_t k = 0; k < road.coins.size(); ++k) {
    const PlacedCoin& coin = road.coins[k];
    children.push_back(Item("Prefabs/Course/Coin", Numbered("Coin%02d", static_cast<int>(k + 1)),
                            J{{"position", Vec2(coin.position)}, {"rotation", J::array({0, coin.yaw, 0})}}));
  }
  for (std::size_t k = 0; k < road.flags.size(); ++k) {
    const double d = road.flags[k];
    children.push_back(
        Item("Prefabs/Course/RevivePoint", "RevivePoint" + std::to_string(k + 1),
             J{{"position", Vec2(c.SurfacePoint(d, 0, 0))}, {"rotation", J::array({0, yaw(d), 0})}}));
  }
  // A missing kind starts at 0 and is raised before use, so each kind is numbered from 1 on its
  // own.
  std::map<ObstacleKind, int> counts;
  for (const PlacedObstacle& o : road.obstacles) {
    struct Names {
      const char* path;
      const char* base;
      const char* component;
    };
    // Whatever is neither Hammer nor Spikes is written as a SwingMace, so a new kind needs its own
    // case here.
    const Names names = o.kind == ObstacleKind::Hammer
                            ? Names{"Prefabs/Course/Hammer", "Hammer", "ObstacleHammer"}
                        : o.kind == ObstacleKind::Spikes
                            ? Names{"Prefabs/Course/Spikes", "Spikes", "ObstacleSpikey"}
                            : Names{"Prefabs/Course/SwingMace", "SwingMace", "ObstacleSwingMace"};
    J entry = Item(names.path, names.base + std::to_string(++counts[o.kind]),
                   Position(c.SurfacePoint(o.at, o.lateral, 0)));
    // The override is left out for a delay of zero, which keeps such entries to template, name and
    // transform.
    if (o.delay != 0)
      entry["overrides"] =
          J::array({J{{"object", ""}, {"component", names.component}, {"delayTime", o.delay}}});
    children.push_back(std::move(entry));
  }
  int row = 0;
  for (const PlacedBlockRow& b : road.blocks) {
    ++row;
    for (int k = 0; k < b.count; ++k) {
      glm::dvec3 p = c.SurfacePoint(b.at + k * b.spacing, 0, 1.0);
      // Only height and z come from the line; x is replaced, with even blocks at NEAR_X and odd
      // ones at FAR_X.
      p.x = k % 2 == 0 ? CubeMove::NEAR_X : CubeMove::FAR_X;
      J entry = Item("Prefabs/Course/SlidingBlock", "Block" + std::to_string(row) + "_" + std::to_string(k),
                     Position(p));
      // The first block of a row gets no id override; in a row of three the others get 1 and 2.
      if (k) entry["overrides"] = J::array({J{{"object", ""}, {"component", "CubeMove"}, {"id", k}}});
      children.push_back(std::move(entry));
    }
  }
  for (std::size_t k = 0; k < road.buoys.size(); ++k) {
    children.push_back(Item("Prefabs/Course/BobbingBuoy", "Buoy" + std::to_string(k + 1),
                            Position(c.SurfacePoint(road.buoys[k].at, road.buoys[k].lateral, 3.2))));
  }
  for (std::size_t k = 0; k < road.balloons.size(); ++k) {
    const PlacedBalloon& b = road.balloons[k];
    // The balloon floats 7 units beyond the edge of the deck at that place, so it moves out where
    // the deck is wider. With a side of -1 and a half width of 4, lateral is -11.
    const double lateral = b.side * (HalfWidth(road.DeckAt(b.at).kind) + 7);
    children.push_back(Item("Prefabs/Course/Balloon", "Balloon" + std::to_string(k + 1),
                            Position(c.SurfacePoint(b.at, lateral, 5))));
  }
  children.push_back(
      Item("Prefabs/Course/Goal", "Goal", Position(c.SurfacePoint(length - kGoalBeforeEnd, 0, 0))));
  // This item's name is the same string as the RoadModuleFinish value in the RoadLevel component
  // below, so change them together.
  children.push_back(
      Item("Prefabs/Course/FinishModule", "RoadModuleFinish", Position(c.At(length).position)));
  return J{{"name", road.design.name},
           {"components", J::array({J{{"type", "RoadLevel"},
                                      {"title", road.design.title},
                                      {"RoadModuleFinish", "RoadModuleFinish"}}})},
           {"children", std::move(children)}};
}

// dump throws when a string, such as the road's title, is not valid UTF-8.
std::string SegmentTemplateText(const RoadBuild& road) { return WriteSegmentTemplate(road).dump(1) + "\n"; }

}  // namespace course
