#include "game/course/road_design.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/core/json_read.h"

namespace course {

using nlohmann::json;

// The switch has no default, so a compiler with switch warnings on can point out a kind added to
// the enum but not handled here. Until it gets a case, such a kind would be 4.0 wide to each side,
// like Normal.
double HalfWidth(DeckKind kind) {
  switch (kind) {
    case DeckKind::Wide:
      return 10.0;
    case DeckKind::Narrow:
      return 2.5;
    case DeckKind::Normal:
      break;
  }
  return 4.0;
}

namespace {

// Reads fields off one JSON object, each fault with the file and the field's JSON path.
class Reader {
 public:
  // The fault list is held by reference and belongs to the caller, so it must outlive the reader.
  Reader(std::string file, std::vector<std::string>& faults) : file_(std::move(file)), faults_(faults) {}

  // A fault reads like "a.json: /waypoints/1/at/2: expected a number", with list positions counted
  // from 0.
  void Fault(const std::string& path, const std::string& what) {
    faults_.push_back(file_ + ": " + path + ": " + what);
  }
  // Compares with the count at construction, so faults the caller had already gathered, say from
  // another file, do not fail this design.
  bool failed() const { return faults_.size() != start_; }

  // Finite numbers only: a NaN or infinity would lay a road nowhere.
  double Number(const json& o, const char* key, const std::string& path, std::optional<double> fallback) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (!fallback) Fault(path + "/" + key, "missing");
      return fallback.value_or(0.0);
    }
    // The type is tested first because get<double>() throws on a string or a list. After the fault
    // the fallback, or 0 without one, lets the caller carry on; the fault itself keeps the value
    // from reaching a returned design.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      Fault(path + "/" + key, "expected a number, got " + engine::JsonExcerpt(*it));
      return fallback.value_or(0.0);
    }
    return it->get<double>();
  }

  // Keeps "not given" apart from 0: a missing key is nullopt and no fault. The 0.0 passed on is
  // used only when the key is there but holds no valid number.
  std::optional<double> OptionalNumber(const json& o, const char* key, const std::string& path) {
    if (!o.contains(key)) return std::nullopt;
    return Number(o, key, path, 0.0);
  }

  int Count(const json& o, const char* key, const std::string& path, int lo, int hi) {
    const double v = Number(o, key, path, std::nullopt);
    // The range is tested before the cast, so the conversion to int cannot overflow. A whole
    // number written as 6.0 passes and 6.5 does not. A missing key arrives as 0, so with lo at 1
    // it is reported twice, as missing and as out of range.
    if (v != std::floor(v) || v < lo || v > hi) {
      Fault(path + "/" + key,
            "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
      return lo;
    }
    return static_cast<int>(v);
  }

  std::string Text(const json& o, const char* key, const std::string& path, bool required) {
    auto it = o.find(key);
    if (it == o.end()) {
      if (required) Fault(path + "/" + key, "missing");
      return {};
    }
    if (!it->is_string()) {
      Fault(path + "/" + key, "expected a string, got " + engine::JsonExcerpt(*it));
      return {};
    }
    return it->get<std::string>();
  }

  // Strict about the type: a missing key is false, but 1 or "true" in quotes is a fault.
  bool Flag(const json& o, const char* key, const std::string& path) {
    auto it = o.find(key);
    if (it == o.end()) return false;
    if (!it->is_boolean()) {
      Fault(path + "/" + key, "expected true or false");
      return false;
    }
    return it->get<bool>();
  }

  glm::dvec3 Point(const json& o, const char* key, const std::string& path) {
    auto it = o.find(key);
    const std::string at = path + "/" + key;
    if (it == o.end() || !it->is_array() || it->size() != 3) {
      Fault(at, "expected [x, y, z]");
      return glm::dvec3(0.0);
    }
    glm::dvec3 p(0.0);
    for (int k = 0; k < 3; ++k) {
      const json& c = (*it)[static_cast<std::size_t>(k)];
      if (!c.is_number() || !std::isfinite(c.get<double>())) {
        Fault(at + "/" + std::to_string(k), "expected a number");
        // Goes on to the next component, so one pass reports each bad one of the three; a bad
        // component stays 0.
        continue;
      }
      p[k] = c.get<double>();
    }
    return p;
  }

  // Sets one of the three forms: 12 gives distance 12, {"z": 100} gives z, {"beforeEnd": 20} gives
  // beforeEnd. beforeEnd is looked for first, so an object with neither key is reported as missing
  // its z. Whether the place lies on the road cannot be told here, since the length of the line is
  // not known yet.
  RoadPlace Place(const json& o, const char* key, const std::string& path) {
    RoadPlace place;
    auto it = o.find(key);
    const std::string at = path + "/" + key;
    if (it == o.end()) {
      Fault(at, "missing");
    } else if (it->is_object() && it->contains("beforeEnd")) {
      place.beforeEnd = Number(*it, "beforeEnd", at, std::nullopt);
      if (*place.beforeEnd < 0) Fault(at + "/beforeEnd", "expected a distance (0 or more)");
      if (it->contains("z")) Fault(at, "a place is by z or before the end, not both");
    } else if (it->is_object()) {
      place.z = Number(*it, "z", at, std::nullopt);
    } else if (it->is_number() && std::isfinite(it->get<double>()) && it->get<double>() >= 0) {
      place.distance = it->get<double>();
    } else {
      Fault(at, "expected a distance along the road (0 or more) or {\"z\": Z}");
    }
    return place;
  }

  // The objects of an optional array, each with its JSON path (`base` is the path of `o`).
  template <class F>
  void Each(const json& o, const char* key, F&& read, const std::string& base = "") {
    auto it = o.find(key);
    // A missing list counts as an empty one; callers that need entries check for them afterwards.
    if (it == o.end()) return;
    const std::string at = base + "/" + key;
    if (!it->is_array()) {
      Fault(at, "expected a list");
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
      const std::string path = at + "/" + std::to_string(i);
      if (!(*it)[i].is_object()) {
        Fault(path, "expected an object");
        // A bad entry is skipped and the rest are still read. Paths use the position in the JSON,
        // so they stay right although the result then holds fewer entries.
        continue;
      }
      read((*it)[i], path);
    }
  }

  // The names are matched exactly, case included. The list must not be empty, because its first
  // value is what comes back when nothing matches.
  template <class E>
  E Choice(const json& o, const char* key, const std::string& path,
           std::initializer_list<std::pair<const char*, E>> names) {
    const std::string text = Text(o, key, path, true);
    for (const auto& [name, value] : names) {
      if (text == name) return value;
    }
    if (!text.empty()) {
      std::string known;
      for (const auto& n : names) known += std::string(known.empty() ? "" : ", ") + n.first;
      Fault(path + "/" + key, "unknown kind '" + text + "' (known: " + known + ")");
    }
    return names.begin()->second;
  }

 private:
  std::string file_;
  std::vector<std::string>& faults_;
  // Must stay declared after faults_: members are initialised in declaration order, and this one
  // reads the size through that reference.
  std::size_t start_ = faults_.size();
};

// A line of legs: each a straight or an arc that turns, the grade knots in order along them.
LaidLine ReadLaidLine(Reader& r, const json& o) {
  LaidLine line;
  const std::string at = "/line";
  if (!o.is_object()) {
    r.Fault(at, "expected an object with its legs and grades");
    return line;
  }
  for (const auto& [key, value] : o.items()) {
    if (key != "legs" && key != "grades" && key != "nodeSpacing") r.Fault(at + "/" + key, "unknown field");
  }
  r.Each(
      o, "legs",
      [&](const json& leg, const std::string& path) {
        RoadLeg l;
        // The key "straight" decides the leg's form; without it the leg is read as an arc, so an
        // empty leg is reported for its missing radius and turn.
        if (leg.contains("straight")) {
          if (leg.contains("radius") || leg.contains("turn"))
            r.Fault(path, "a leg is a straight or an arc (radius and turn), not both");
          l.length = r.Number(leg, "straight", path, std::nullopt);
          if (l.length <= 0) r.Fault(path + "/straight", "expected a length above 0");
        } else {
          l.radius = r.Number(leg, "radius", path, std::nullopt);
          l.turn = r.Number(leg, "turn", path, std::nullopt);
          // A radius of 0 is how RoadLeg marks a straight, so an arc must not carry it.
          if (l.radius <= 0) r.Fault(path + "/radius", "expected a radius above 0");
          if (l.turn == 0 || std::abs(l.turn) > 360)
            r.Fault(path + "/turn", "expected degrees turned, from -360 to 360 and not 0");
        }
        line.legs.push_back(l);
      },
      at);
  if (line.legs.empty()) r.Fault(at + "/legs", "a line needs one leg or more");
  r.Each(
      o, "grades",
      [&](const json& knot, const std::string& path) {
        GradeKnot k{r.Number(knot, "at", path, std::nullopt), r.Number(knot, "grade", path, std::nullopt)};
        // Compares with the knot pushed just before, so the order in the file matters: at 0, 45,
        // 45 passes, while 0, 45, 30 is refused at /line/grades/2/at.
        if (k.at < 0 || (!line.grades.empty() && k.at < line.grades.back().at))
          r.Fault(path + "/at", "expected a plan distance (0 or more) no shorter than the knot before");
        line.grades.push_back(k);
      },
      at);
  if (line.grades.empty()) r.Fault(at + "/grades", "a line needs one grade knot or more");
  // Closer nodes than this would only multiply them; further ones bend the line off its legs.
  line.nodeSpacing = r.Number(o, "nodeSpacing", at, kNodeSpacing);
  if (line.nodeSpacing < 1 || line.nodeSpacing > 2 * kNodeSpacing)
    r.Fault(at + "/nodeSpacing", "expected from 1 to " + std::to_string(static_cast<int>(2 * kNodeSpacing)));
  return line;
}

}  // namespace

std::optional<RoadDesign> ReadRoadDesign(const json& j, const std::string& file,
                                         std::vector<std::string>& faults) {
  Reader r(file, faults);
  if (!j.is_object()) {
    r.Fault("/", "a road design is a JSON object");
    return std::nullopt;
  }
  // A misspelt key would quietly lose what it says.
  static const char* const kKeys[] = {"name",   "title",  "character", "notes",    "waypoints", "heights",
                                      "line",   "joints", "pieces",    "coins",    "flags",     "obstacles",
                                      "blocks", "buoys",  "balloons",  "openRails"};
  // A new top-level field must be added to kKeys as well as read below, or designs that use it are
  // refused.
  for (const auto& [key, value] : j.items()) {
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
      r.Fault("/" + key, "unknown field");
  }
  RoadDesign d;
  d.name = r.Text(j, "name", "", true);
  d.notes = r.Text(j, "notes", "", false);
  d.title = r.Text(j, "title", "", true);
  d.character = r.Text(j, "character", "", false);
  r.Each(j, "waypoints", [&](const json& o, const std::string& path) {
    RoadWaypoint w;
    w.at = r.Point(o, "at", path);
    w.straight = r.Flag(o, "straight", path);
    // Leaving the slope out differs from writing 0: absent, the grade is eased from the
    // neighbours; 0 makes the road level there.
    w.slope = r.OptionalNumber(o, "slope", path);
    d.waypoints.push_back(w);
  });
  r.Each(j, "heights", [&](const json& o, const std::string& path) {
    d.heights.push_back({r.Point(o, "at", path), r.OptionalNumber(o, "slope", path)});
  });
  // Comes after the waypoints are read, as the check below counts them. Even an empty "waypoints"
  // or "heights" list beside a line is a fault, and the line is still read so that its own faults
  // show too.
  if (auto it = j.find("line"); it != j.end()) {
    if (j.contains("waypoints") || j.contains("heights"))
      r.Fault("/line", "a line is laid from legs or through waypoints and height marks, not both");
    d.line = ReadLaidLine(r, *it);
  } else if (d.waypoints.size() < 2) {
    r.Fault("/waypoints", "a road needs two waypoints or more");
  }
  r.Each(j, "joints", [&](const json& o, const std::string& path) {
    // A joint without turn or grade still starts a new spline, only without a change of heading or
    // steepness.
    d.joints.push_back(
        {r.Place(o, "at", path), r.Number(o, "turn", path, 0.0), r.Number(o, "grade", path, 0.0)});
  });
  r.Each(j, "pieces", [&](const json& o, const std::string& path) {
    d.pieces.push_back({r.Place(o, "end", path), r.Choice<DeckKind>(o, "kind", path,
                                                                    {{"normal", DeckKind::Normal},
                                                                     {"wide", DeckKind::Wide},
                                                                     {"narrow", DeckKind::Narrow}})});
  });
  r.Each(j, "coins", [&](const json& o, const std::string& path) {
    CoinRun c;
    c.pattern = r.Choice<CoinPattern>(
        o, "kind", path, {{"line", CoinPattern::Line}, {"arc", CoinPattern::Arc}, {"hop", CoinPattern::Hop}});
    c.at = r.Place(o, "at", path);
    c.count = r.Count(o, "count", path, 1, 40);
    // Needs the pattern read above, as the default depends on it: a hop of 5 coins without a
    // spacing covers 4 gaps of 3, 12 units, where a line covers 16. The fallbacks here overwrite
    // the defaults in CoinRun, so changing those alone has no effect on designs read from JSON.
    c.spacing = r.Number(o, "spacing", path, c.pattern == CoinPattern::Hop ? 3.0 : 4.0);
    c.lateral = r.Number(o, "lateral", path, 0.0);
    c.amplitude = r.Number(o, "amplitude", path, 2.5);
    c.height = r.Number(o, "height", path, 2.0);
    d.coins.push_back(c);
  });
  r.Each(j, "flags",
         [&](const json& o, const std::string& path) { d.flags.push_back(r.Place(o, "at", path)); });
  r.Each(j, "obstacles", [&](const json& o, const std::string& path) {
    ObstaclePlace p;
    p.kind = r.Choice<ObstacleKind>(
        o, "kind", path,
        {{"hammer", ObstacleKind::Hammer}, {"spikes", ObstacleKind::Spikes}, {"mace", ObstacleKind::Mace}});
    p.at = r.Place(o, "at", path);
    p.delay = r.Number(o, "delay", path, 0.0);
    p.lateral = r.Number(o, "lateral", path, 0.0);
    d.obstacles.push_back(p);
  });
  r.Each(j, "blocks", [&](const json& o, const std::string& path) {
    d.blocks.push_back(
        {r.Place(o, "at", path), r.Count(o, "count", path, 1, 20), r.Number(o, "spacing", path, 9.0)});
  });
  r.Each(j, "buoys", [&](const json& o, const std::string& path) {
    d.buoys.push_back({r.Place(o, "at", path), r.Number(o, "lateral", path, 0.0)});
  });
  r.Each(j, "balloons", [&](const json& o, const std::string& path) {
    // The side has no default. A missing one reads as 0 and so also fails the check below.
    const double side = r.Number(o, "side", path, std::nullopt);
    if (side != -1 && side != 1) r.Fault(path + "/side", "expected -1 (left) or 1 (right)");
    d.balloons.push_back({r.Place(o, "at", path), side < 0 ? -1 : 1});
  });
  r.Each(j, "openRails", [&](const json& o, const std::string& path) {
    d.openRails.push_back({r.Place(o, "from", path), r.Place(o, "to", path)});
  });
  // The one place where faults turn into a refusal, so each field must be read above it.
  if (r.failed()) return std::nullopt;
  return d;
}

}  // namespace course
