#pragma once
// The road of a drawn stage, proven before it is played: its design is drawn from the stage's
// seeds in order until one keeps the design's own rules and passes the road check of `skywheel
// assets check`; each refused draw is logged with the stage, the seed and why. The template is
// made in memory under "Generated/Roads/RoadNNNN" (never a file), where the template loader
// finds it. The work can be spread over frames, one step each, so no frame carries all of it.
#include <cstdint>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/course/road_build.h"
#include "game/course/road_design.h"
#include "game/course/road_drawer.h"

namespace course {

// Draws a stage tries before giving up (none has needed more than a few).
inline constexpr int kMaxDraws = 16;

struct DrawnRoad {
  int stage = 0;
  int attempt = 0;  // 0 for the stage's first seed
  std::uint32_t seed = 0;
  std::string resourcePath;  // "Generated/Roads/Road0042", made content while it is wanted
  RoadDesign design;
  std::vector<std::string> refused;  // one line per refused draw: stage, seed, first fault
};

// The resource path of a drawn stage's template.
std::string DrawnRoadPath(int stage);

// Draws, builds and checks the road of `stage` (kFirstDrawnStage or later) and leaves its template
// made under its path; nothing (logged) when no draw passes. Release it with ForgetDrawnRoad.
// `draw` is the stage drawer (another one in tests).
using RoadDrawer = std::function<RoadDesign(int stage, std::uint32_t seed)>;
std::optional<DrawnRoad> LayDrawnRoad(int stage, const RoadDrawer& draw = DrawRoadDesign);
void ForgetDrawnRoad(int stage);

// LayDrawnRoad a step at a time: draw, build, write, load, check (a refused draw starts over
// from the next seed). The check, the longest part, runs on a worker over the loaded template,
// which nothing else touches meanwhile; later steps wait for it. The same stage gives the same
// road however the steps are spread. A laying dropped before it finishes leaves nothing made.
class DrawnRoadLaying {
 public:
  explicit DrawnRoadLaying(int stage, RoadDrawer draw = DrawRoadDesign);
  ~DrawnRoadLaying();
  DrawnRoadLaying(const DrawnRoadLaying&) = delete;
  DrawnRoadLaying& operator=(const DrawnRoadLaying&) = delete;

  // One step; true once the laying is over (then `result` says how it went).
  bool Step();
  // All steps left, now (waiting for the check if it is under way).
  void Finish() {
    finishing_ = true;
    while (!Step()) {
    }
  }
  bool done() const { return phase_ == Phase::Done; }
  int stage() const { return road_.stage; }
  // The road once done; nothing when no draw passed.
  std::optional<DrawnRoad>& result() { return result_; }

 private:
  enum class Phase { Draw, Build, Write, Load, Check, Done };
  void Refuse(const std::string& why);

  RoadDrawer draw_;
  Phase phase_ = Phase::Draw;
  int attempt_ = 0;
  DrawnRoad road_;
  std::optional<RoadBuild> built_;                  // the laid-out road while its template is written
  nlohmann::json template_;                         // the written template while it is loaded and checked
  std::future<std::vector<std::string>> checking_;  // the check's faults
  bool made_ = false;                               // its content is made under the road's path
  bool finishing_ = false;
  std::optional<DrawnRoad> result_;
};

}  // namespace course
