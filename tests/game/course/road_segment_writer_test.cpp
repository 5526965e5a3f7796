// The designs under tools/roads/designs written as segment templates: exactly the shipped files,
// and a template the loader builds as a road segment.
#include "game/course/road_segment_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "course_world.h"
#include "engine/content/templates.h"
#include "engine/core/json_read.h"
#include "game/course/coin_view.h"
#include "game/course/goal_view.h"
#include "game/course/road_level.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::optional<course::RoadBuild> BuildDesign(const fs::path& file, std::vector<std::string>& faults) {
  const engine::JsonRead json = engine::ReadJson(ReadText(file));
  if (!json.ok()) {
    faults.push_back(file.string() + ": " + json.error);
    return std::nullopt;
  }
  auto design = course::ReadRoadDesign(json.value, file.filename().string(), faults);
  if (!design) return std::nullopt;
  return course::BuildRoad(*design, file.filename().string(), faults);
}

TEST(RoadSegmentWriter, TheDesignsWriteTheShippedTemplatesByteForByte) {
  const fs::path source(SKYWHEEL_SOURCE_DIR);
  int designs = 0;
  for (const auto& entry : fs::directory_iterator(source / "tools/roads/designs")) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++designs;
    std::vector<std::string> faults;
    const auto road = BuildDesign(entry.path(), faults);
    ASSERT_TRUE(road) << faults.front();
    const fs::path shipped = source / "assets/Prefabs/Course/Roads" / (road->design.name + ".json");
    ASSERT_TRUE(fs::exists(shipped));
    // Not a diff of megabytes on failure: the first line that differs.
    const std::string written = course::SegmentTemplateText(*road), expected = ReadText(shipped);
    if (written != expected) {
      std::istringstream a(written), b(expected);
      std::string la, lb;
      int line = 0;
      while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
      ADD_FAILURE() << "line " << line + 1 << ": written '" << la << "', shipped '" << lb
                    << "' (tools/roads/build_roads.sh writes the templates)";
    }
  }
  EXPECT_EQ(designs, 8);
}

class RoadTemplate : public course_testing::CourseWorld {};

TEST_F(RoadTemplate, LoadsAsARoadSegment) {
  std::vector<std::string> faults;
  const auto road = BuildDesign(fs::path(SKYWHEEL_SOURCE_DIR) / "tools/roads/designs/Road04.json", faults);
  ASSERT_TRUE(road) << faults.front();
  std::vector<std::string> errors;
  const auto json = nlohmann::json::parse(course::SegmentTemplateText(*road));
  const auto root = engine::TemplateLoader::Build(json, "Road04.json", errors);
  ASSERT_TRUE(root) << (errors.empty() ? "" : errors.front());
  EXPECT_TRUE(errors.empty());
  const RoadLevel* level = root->GetComponent<RoadLevel>();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->RoadModuleFinish);
  EXPECT_EQ(level->RoadModuleFinish->transform().localPosition(), glm::vec3(0.0f, 0.13f, 450.0f));
  EXPECT_EQ(root->GetComponentsInChildren<CoinView>(true).size(), road->coins.size());
  EXPECT_EQ(root->GetComponentsInChildren<GoalView>(true).size(), 1u);
}

}  // namespace
