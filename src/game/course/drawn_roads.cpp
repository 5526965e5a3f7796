#include "game/course/drawn_roads.h"

#include "engine/content/resources.h"
#include "engine/core/json_read.h"
#include "engine/core/log.h"
#include "game/course/road_build.h"
#include "game/course/road_check.h"
#include "game/course/road_segment_writer.h"

namespace course {

std::string DrawnRoadPath(int stage) { return "Generated/Roads/" + DrawnRoadName(stage); }

std::optional<DrawnRoad> LayDrawnRoad(int stage, const RoadDrawer& draw) {
  DrawnRoad road;
  road.stage = stage;
  road.resourcePath = DrawnRoadPath(stage);
  for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
    const std::uint32_t seed = StageSeed(stage, attempt);
    RoadDesign design = draw(stage, seed);
    std::vector<std::string> faults;
    auto refuse = [&] {
      const std::string why = faults.empty() ? "no reason given" : faults.front();
      road.refused.push_back("stage " + std::to_string(stage) + ", seed " + std::to_string(seed) + ": " +
                             why);
      engine::Log::Warning("Drawn road refused, drawing again: " + road.refused.back());
    };
    const auto built = BuildRoad(design, design.name, faults);
    if (!built) {
      refuse();
      continue;
    }
    engine::JsonRead json = engine::ReadJson(SegmentTemplateText(*built));
    if (!json.ok()) {
      faults.push_back(json.error);
      refuse();
      continue;
    }
    const nlohmann::json copy = json.value;
    engine::Resources::SetMadeJson(road.resourcePath, std::move(json.value));
    if (!engine::Resources::LoadTemplate(road.resourcePath)) faults.push_back("its template does not load");
    if (faults.empty()) CheckRoadTemplate(road.resourcePath, copy, faults);
    if (!faults.empty()) {
      engine::Resources::RemoveMadeJson(road.resourcePath);
      refuse();
      continue;
    }
    road.attempt = attempt;
    road.seed = seed;
    road.design = std::move(design);
    return road;
  }
  engine::Log::Error("No drawn road for stage " + std::to_string(stage) + " passed its checks in " +
                     std::to_string(kMaxDraws) + " draws");
  return std::nullopt;
}

void ForgetDrawnRoad(int stage) { engine::Resources::RemoveMadeJson(DrawnRoadPath(stage)); }

}  // namespace course
