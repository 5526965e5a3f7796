// The designs under tools/roads/designs and the test roads' written as segment templates: exactly
// the files in the repository, and templates the loader builds as road segments, one spline or
// several.
#include "game/course/road_segment_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "course_world.h"
#include "engine/content/templates.h"
#include "engine/core/json_read.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "game/course/coin_view.h"
#include "game/course/goal_view.h"
#include "game/course/road_level.h"

namespace {

namespace fs = std::filesystem;

// Opened in binary so no line ending is translated on any platform, since the templates are
// compared byte for byte. A file that cannot be opened comes back as an empty string, not as an
// error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Goes from file to JSON to design to road and stops at the first stage that fails. Callers print
// `faults.front()` when they get nullopt, so a failing stage has to leave at least one fault
// behind.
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

// Every design in `designs` writes its template in `templates` exactly; `count` designs in all.
void ExpectTheDesignsWrite(const fs::path& designs, const fs::path& templates, int count, const char* tool) {
  // Counted so that an empty folder, or a design that has gone missing, cannot pass by comparing
  // nothing. Adding a design means raising the caller's count.
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(designs)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++seen;
    std::vector<std::string> faults;
    const auto road = BuildDesign(entry.path(), faults);
    // An ASSERT returns from this helper only, which is why it is void; the remaining designs and
    // the count below are then skipped.
    ASSERT_TRUE(road) << faults.front();
    // The template is found by the name inside the design, not by the name of the design's file.
    const fs::path written_to = templates / (road->design.name + ".json");
    ASSERT_TRUE(fs::exists(written_to));
    // Not a diff of megabytes on failure: the first line that differs.
    const std::string written = course::SegmentTemplateText(*road), expected = ReadText(written_to);
    if (written != expected) {
      std::istringstream a(written), b(expected);
      std::string la, lb;
      int line = 0;
      while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
      ADD_FAILURE() << "line " << line + 1 << ": written '" << la << "', in the file '" << lb << "' (" << tool
                    << " writes the templates)";
    }
  }
  EXPECT_EQ(seen, count);
}

TEST(RoadSegmentWriter, TheDesignsWriteTheShippedTemplatesByteForByte) {
  const fs::path source(SKYWHEEL_SOURCE_DIR);
  ExpectTheDesignsWrite(source / "tools/roads/designs", source / "assets/Prefabs/Course/Roads", 8,
                        "tools/roads/build_roads.sh");
}

TEST(RoadSegmentWriter, TheTestDesignsWriteTheTestRoadTemplatesByteForByte) {
  // The designs lie in a folder below their templates, and the walk over them does not descend
  // further, so templates are not taken for designs.
  const fs::path roads = fs::path(SKYWHEEL_SOURCE_DIR) / "tests/game/course/test_roads";
  ExpectTheDesignsWrite(roads / "designs", roads, 10, "tools/roads/build_roads.sh build tests");
}

class RoadTemplate : public course_testing::CourseWorld {};

TEST_F(RoadTemplate, LoadsAsARoadSegment) {
  std::vector<std::string> faults;
  const auto road = BuildDesign(fs::path(SKYWHEEL_SOURCE_DIR) / "tools/roads/designs/Road04.json", faults);
  ASSERT_TRUE(road) << faults.front();
  std::vector<std::string> errors;
  // Parsed back from the text just written, not from the file in assets, so this covers the writer
  // and the loader together. Malformed text would throw here and fail the test.
  const auto json = nlohmann::json::parse(course::SegmentTemplateText(*road));
  const auto root = engine::TemplateLoader::Build(json, "Road04.json", errors);
  ASSERT_TRUE(root) << (errors.empty() ? "" : errors.front());
  EXPECT_TRUE(errors.empty());
  const RoadLevel* level = root->GetComponent<RoadLevel>();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(level->RoadModuleFinish);
  // Compared exactly, without a tolerance: the written decimals must read back as the very same
  // floats.
  EXPECT_EQ(level->RoadModuleFinish->transform().localPosition(), glm::vec3(0.0f, 0.13f, 450.0f));
  EXPECT_EQ(root->GetComponentsInChildren<CoinView>(true).size(), road->coins.size());
  EXPECT_EQ(root->GetComponentsInChildren<GoalView>(true).size(), 1u);
}

TEST_F(RoadTemplate, ARoadWithJointsLoadsAsSplinesMeetingEndToEnd) {
  // Three splines: turned left and down into the second, right and up into the third.
  std::vector<std::string> faults;
  const auto road = BuildDesign(
      fs::path(SKYWHEEL_SOURCE_DIR) / "tests/game/course/test_roads/designs/TestRoad09.json", faults);
  ASSERT_TRUE(road) << faults.front();
  std::vector<std::string> errors;
  const auto root = engine::TemplateLoader::Build(nlohmann::json::parse(course::SegmentTemplateText(*road)),
                                                  "TestRoad09.json", errors);
  ASSERT_TRUE(root) << (errors.empty() ? "" : errors.front());
  // The road's own splines (the finish module brings one of its own).
  std::vector<engine::Spline*> splines;
  for (engine::Spline* s : root->GetComponentsInChildren<engine::Spline>()) {
    if (s->sceneObject().parent() == root.get()) splines.push_back(s);
  }
  // Three splines meet at two places, so joint k lies between spline k and spline k + 1; the loop
  // below relies on this pairing and on the splines coming in road order.
  ASSERT_EQ(splines.size(), 3u);
  ASSERT_EQ(road->line.joints().size(), 2u);
  float along = 0;
  for (std::size_t k = 0; k < splines.size(); ++k) {
    SCOPED_TRACE(k);
    const engine::Spline& s = *splines[k];
    // Every spline carries its own ridden sheet from end to end.
    float covered = 0;
    for (const auto* mesh : s.sceneObject().GetComponentsInChildren<engine::SplineProfileMesh>()) {
      // `from` and `to` are fractions of the spline's length, so pieces of 0 to 0.4 and 0.4 to 1
      // add up to 1.
      if (mesh->sceneObject().CompareTag("Road")) covered += mesh->to - mesh->from;
    }
    EXPECT_FLOAT_EQ(covered, 1.0f);
    along += s.length();
    // The last spline has no successor and no joint, so the loop must leave before it indexes
    // either.
    if (k + 1 == splines.size()) break;
    const engine::Spline& next = *splines[k + 1];
    const course::SplineJoint& joint = road->line.joints()[k];
    EXPECT_EQ(s.nodes.back().position, next.nodes.front().position);
    // A joint's distance is counted from the start of the road, hence the running sum of lengths
    // and not this spline's own.
    EXPECT_NEAR(along, joint.distance, 0.05);
    // The kink as designed: heading and grade of the two splines where they meet.
    const glm::vec3 in = s.Evaluate(1.0f).tangent, out = next.Evaluate(0.0f).tangent;
    // Zero along +z and growing towards +x: a tangent of (1, 0, 1) gives 45 degrees.
    const auto heading = [](const glm::vec3& t) { return glm::degrees(std::atan2(t.x, t.z)); };
    // Rise over horizontal run, so the tangent's length does not matter: (0, 3, 10) gives 0.3.
    const auto grade = [](const glm::vec3& t) { return t.y / std::hypot(t.x, t.z); };
    EXPECT_NEAR(heading(out) - heading(in), joint.turn, 0.2);
    EXPECT_NEAR(grade(out) - grade(in), joint.grade, 0.003);
  }
}

}  // namespace
