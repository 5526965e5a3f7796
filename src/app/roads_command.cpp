// `skywheel roads build|check|measure`: the road designs (tools/roads/designs/*.json, or another
// folder such as the test roads' designs) as segment templates (assets/Prefabs/Course/Roads/),
// through the game's own road builder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "engine/physics/physics_types.h"
#include "game/course/drawn_roads.h"
#include "game/course/road_build.h"
#include "game/course/road_design.h"
#include "game/course/road_drawer.h"
#include "game/course/road_segment_writer.h"
#include "game/course/road_table.h"
#include "game/flow/gameplay_constant.h"
#include "game/rider/wheel.h"
#include "game/type_registration.h"

namespace skywheel {

namespace {

namespace fs = std::filesystem;

// Returns the failing exit status, so callers can print and leave in one statement.
int Usage() {
  std::fprintf(
      stderr,
      "skywheel: usage: skywheel roads build|check|measure [DESIGNS-FOLDER [TEMPLATES-FOLDER]]\n"
      "  (defaults: tools/roads/designs and assets/Prefabs/Course/Roads)\n"
      "       skywheel roads draw FROM [TO [TEMPLATES-FOLDER]]   the drawn roads of stages FROM..TO\n");
  return 1;
}

// Leaves `out` alone unless the whole text is a stage number within bounds. std::stol throws on
// text without a number and on overflow, and stops early at other characters, so the `used` test
// is what refuses "12x"; the upper limit keeps the cast to int in range.
bool ParseStage(const std::string& text, int& out) {
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used);
    if (used != text.size() || v < course::kFirstDrawnStage || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
  } catch (...) {
    return false;
  }
}

// Draws, builds and checks the roads of stages `from` to `to`, prints a line per road (with the
// draws refused on the way) and, given a folder, writes each template there.
int Draw(int from, int to, const std::string& folder) {
  engine::Engine engine;
  skywheel::RegisterAllTypes();
  // Turned off for the loop and on again after it, so the refusals printed here are not mixed with
  // the log.
  engine::Log::SetStderrEnabled(false);
  int failed = 0, redrawn = 0;
  course::BendFigures worst;
  // A large start value, so std::min takes over the radius of the first road below it.
  double tightest = 1e9;
  std::printf("%s\n", course::RoadTableHeader().c_str());
  for (int stage = from; stage <= to; ++stage) {
    const auto road = course::LayDrawnRoad(stage);
    if (!road) {
      std::fprintf(stderr, "stage %d: no draw passed its checks\n", stage);
      // The remaining stages are still drawn; one such stage is enough for exit status 1.
      ++failed;
      continue;
    }
    redrawn += road->attempt > 0 ? 1 : 0;
    for (const auto& r : road->refused) std::fprintf(stderr, "refused: %s\n", r.c_str());
    std::vector<std::string> faults;
    const auto built = course::BuildRoad(road->design, road->design.name, faults);
    if (built) {
      std::printf("%s\n", course::RoadTableRow(stage, *built).c_str());
      const course::BendFigures f = built->line.Figures();
      worst.gradeTimesCurvature = std::max(worst.gradeTimesCurvature, f.gradeTimesCurvature);
      worst.brow = std::max(worst.brow, f.brow);
      tightest = std::min(tightest, built->line.minRadius());
    }
    if (built && !folder.empty()) {
      std::error_code ec;
      fs::create_directories(folder, ec);
      std::ofstream(fs::path(folder) / (road->design.name + ".json"), std::ios::binary)
          << course::SegmentTemplateText(*built);
    }
    // Comes after the last use of `road` in this pass.
    course::ForgetDrawnRoad(stage);
  }
  engine::Log::SetStderrEnabled(true);
  std::printf(
      "drawn %d roads, %d drawn again after a refusal, %d without a road; worst grade x curvature %.5f, "
      "brow %.4f, tightest corner radius %.1f\n",
      to - from + 1, redrawn, failed, worst.gradeTimesCurvature, worst.brow, tightest);
  return failed ? 1 : 0;
}

// A road's bend and brow figures, the lowest speed at which the rider's wheel leaves it and the
// hop each convex joint between its splines gives at the speed cap, all from its own curve.
void Measure(const course::RoadBuild& road) {
  const course::RoadLine& line = road.line;
  const course::BendFigures f = line.Figures();
  std::printf("%s: grade x curvature %.5f at %.0f, brow %.4f at %.0f along", road.design.name.c_str(),
              f.gradeTimesCurvature, f.gradeTimesCurvatureAt, f.brow, f.browAt);
  // A radius of 1e8 or more is taken to mean no corner and is not printed.
  if (line.minRadius() < 1e8) std::printf("; tightest corner radius %.1f", line.minRadius());
  const course::LiftOff lift = line.LiftOffSpeed(Wheel::RADIUS, engine::kStandardGravity);
  if (lift.speed) {
    std::printf("; a wheel lifts off from %.1f units/s, at %.0f", *lift.speed, lift.at);
  } else {
    std::printf("; a wheel never lifts off");
  }
  // The heading goes out with the first joint only, so a road without joints prints no joint list;
  // hops appear only when above 0.
  for (std::size_t k = 0; k < line.joints().size(); ++k) {
    const course::SplineJoint& j = line.joints()[k];
    std::printf("%s%.1f (%+.1f deg, %+.3f)", k ? ", " : "; joints at ", j.distance, j.turn, j.grade);
    const double hop = course::JointHop(j, GameplayConstant::MAX_VELOCITY_XZ, engine::kStandardGravity);
    if (hop > 0)
      std::printf(" hopping %.4f at %.0f", hop, static_cast<double>(GameplayConstant::MAX_VELOCITY_XZ));
  }
  std::printf("\n");
}

// Opened as binary so that the exact comparison in the check mode sees the file's own bytes, line
// ends included. An unopenable file gives nothing, an empty one an empty string.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int RunRoadsCommand(const std::vector<std::string>& args, const CommonOptions&) {
  // The mode and two folders make three arguments; draw takes one more, as in "draw 5 9 out". The
  // empty test must come first because args[0] is read after it.
  if (args.empty() || args.size() > 3 + (args[0] == "draw" ? 1 : 0)) return Usage();
  const std::string& mode = args[0];
  if (mode == "draw") {
    int from = 0, to = 0;
    if (args.size() < 2 || !ParseStage(args[1], from)) return Usage();
    // With FROM alone, a single stage is drawn.
    to = from;
    if (args.size() > 2 && (!ParseStage(args[2], to) || to < from)) return Usage();
    return Draw(from, to, args.size() > 3 ? args[3] : std::string());
  }
  if (mode != "build" && mode != "check" && mode != "measure") return Usage();
  const fs::path designs = args.size() > 1 ? fs::path(args[1]) : fs::path("tools/roads/designs");
  const fs::path templates = args.size() > 2 ? fs::path(args[2]) : fs::path("assets/Prefabs/Course/Roads");
  // Passing an error code makes the filesystem calls report failure without throwing.
  std::error_code ec;
  if (!fs::is_directory(designs, ec)) {
    std::fprintf(stderr, "skywheel: '%s' is not a folder of road designs\n", designs.string().c_str());
    return 1;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(designs, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps the faults, and the numbers in the printed
  // table, in the same order from run to run.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "skywheel: no road designs (*.json) in '%s'\n", designs.string().c_str());
    return 1;
  }
  std::vector<std::string> faults;
  std::vector<course::RoadBuild> roads;
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    const auto text = ReadText(file);
    // An unreadable file is given the shape of a failed parse, so both are reported by the same
    // branch.
    const engine::JsonRead json = text ? engine::ReadJson(*text) : engine::JsonRead{{}, "cannot be read"};
    if (!json.ok()) {
      faults.push_back(name + ": " + json.error);
      continue;
    }
    // Problems collect in `faults` while the loop goes on, so one run reports on later designs
    // too.
    auto design = course::ReadRoadDesign(json.value, name, faults);
    if (!design) continue;
    if (auto road = course::BuildRoad(*design, name, faults)) roads.push_back(std::move(*road));
  }
  // Every template is written from its design, or none is.
  if (mode == "build" && faults.empty()) {
    // The error code is not examined; without the folder, the writes below fail and each is
    // recorded.
    fs::create_directories(templates, ec);
    for (const course::RoadBuild& road : roads) {
      const fs::path out = templates / (road.design.name + ".json");
      std::ofstream f(out, std::ios::binary | std::ios::trunc);
      f << course::SegmentTemplateText(road);
      // Flushing before the test brings out write errors that would otherwise surface only when
      // the stream closes, unreported.
      if (!f.flush()) faults.push_back(out.string() + ": cannot be written");
    }
  }
  if (mode == "check") {
    for (const course::RoadBuild& road : roads) {
      const fs::path out = templates / (road.design.name + ".json");
      const auto shipped = ReadText(out);
      // A missing template counts as a fault just like one that differs by a single byte.
      if (!shipped || *shipped != course::SegmentTemplateText(road))
        faults.push_back(out.string() + ": not what its design builds (skywheel roads build writes it)");
    }
  }
  // Designs that built are measured even when others had faults.
  for (std::size_t i = 0; mode == "measure" && i < roads.size(); ++i) Measure(roads[i]);
  for (const auto& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
  // The table appears only after a run without faults; its row numbers are positions among the
  // sorted designs, from 1.
  if (faults.empty()) {
    std::printf("%s\n", course::RoadTableHeader().c_str());
    for (std::size_t i = 0; i < roads.size(); ++i)
      std::printf("%s\n", course::RoadTableRow(static_cast<int>(i + 1), roads[i]).c_str());
  }
  return faults.empty() ? 0 : 1;
}

}  // namespace skywheel
