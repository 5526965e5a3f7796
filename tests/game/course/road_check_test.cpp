// The road rules of `skywheel assets check`: the shipped roads pass, and each kind of broken road
// is reported with its file and JSON path.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "course_world.h"
#include "engine/content/resources.h"
#include "game/course/road_check.h"
#include "support/temp_assets.h"

namespace {

using course_testing::CourseWorld;
using nlohmann::json;

// The checker reports by adding strings to a vector, so the tests work on that text alone:
// Matching narrows the list to one file or folder, and Joined prints the whole list when an
// expectation fails.
class RoadCheck : public CourseWorld {
 protected:
  static std::vector<std::string> Matching(const std::vector<std::string>& faults, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& f : faults) {
      // Searching backwards from position 0 can only match at the very start, so a fault that
      // mentions the prefix further along is not kept.
      if (f.rfind(prefix, 0) == 0) out.push_back(f);
    }
    return out;
  }
  static std::string Joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
  }
};

TEST_F(RoadCheck, TheShippedRoadsKeepEveryRule) {
  std::vector<std::string> faults;
  course::CheckRoads(faults);
  EXPECT_TRUE(Matching(faults, "Prefabs/Course/").empty()) << Joined(faults);
  // Eight designed roads at least, all in the shipped road list.
  const auto* list = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->GetComponent<RoadController>()->listRoadLevels.size(), 8u);
}

// Each case breaks a copy of a shipped file and expects a fault naming the file and JSON path.
struct Breakage {
  const char* what;
  const char* file;  // resource path of the file broken
  std::function<void(json&)> breakIt;
  const char* fault;  // a fragment of the fault
  const char* path;   // the JSON path the fault names ("" = any)
  // Set where the break shows up in another file: the spacing 0 is written to BackgroundStage,
  // while its fault carries the name of BackgroundController.
  const char* reportedIn = nullptr;  // the file the fault names, when not the one broken
};

// Takes the last child to be the finish module, so a case has to use it before it appends a child
// of its own.
json& FinishOf(json& road) { return road["children"].back(); }
json& NodeOf(json& road, std::size_t i) { return road["children"][0]["components"][0]["nodes"][i]; }
// Gives the index of the first child whose name starts with the prefix. With no match it also
// gives 0, so callers must pass a prefix the road really has.
std::size_t ChildNamed(const json& road, const std::string& prefix) {
  for (std::size_t i = 0; i < road["children"].size(); ++i) {
    // Children may have no name, as those that only point to a template; the default "" then keeps
    // the lookup from throwing.
    if (road["children"][i].value("name", "").rfind(prefix, 0) == 0) return i;
  }
  return 0;
}

TEST_F(RoadCheck, EachBrokenRuleIsReportedWithItsFileAndPath) {
  // Read before any TempAssets exists, so it stays the shipped folder that each case copies and
  // parses from.
  const std::filesystem::path real = engine::Resources::Root();
  const char* road = "Prefabs/Course/Roads/Road01";
  const std::vector<Breakage> cases = {
      {"finish off the axis", road, [](json& r) { FinishOf(r)["transform"]["position"][0] = 3.0; },
       "it must sit at x 0", ""},
      {"finish behind the root", road, [](json& r) { FinishOf(r)["transform"]["position"][2] = -10.0; },
       "towards +z", ""},
      {"no finish module", road, [](json& r) { r["components"][0].erase("RoadModuleFinish"); },
       "needs its RoadModuleFinish", "/components/0/RoadModuleFinish"},
      {"a rotated spline", road, [](json& r) { r["children"][0]["transform"]["rotation"] = {0, 5, 0}; },
       "neither rotated nor scaled", "/children/0"},
      {"a surface without collider", road,
       [](json& r) { r["children"][0]["children"][0]["components"].erase(2); }, "needs its collider",
       "/children/0/children/0"},
      {"a road object that is no bent mesh", road,
       [](json& r) {
         r["children"].push_back({{"name", "Slab"}, {"tag", "Road"}, {"components", {{{"type", "BoxCollider"}}}}});
       },
       "bent along a spline", ""},
      {"a gap before the finish module", road,
       [](json& r) { FinishOf(r)["transform"]["position"][2] = r["children"].back()["transform"]["position"][2].get<double>() + 1.0; },
       "a gap of", "/children/0/children/0"},
      {"a step up to the finish module", road,
       [](json& r) { FinishOf(r)["transform"]["position"][1] = 0.5; }, "a step of", "/children/0/children/0"},
      {"a coin in the air", road,
       [](json& r) {
         auto& coin = r["children"][ChildNamed(r, "Coin")]["transform"]["position"];
         coin[1] = coin[1].get<double>() + 20.0;
       },
       "is not above the road surface", ""},
      {"a coin without its volume", road,
       [](json& r) {
         r["children"].push_back({{"name", "BareCoin"}, {"transform", {{"position", {0, 1.3, 10}}}},
                                  {"components", {{{"type", "CoinView"}}}}});
       },
       "needs a trigger volume", ""},
      {"sliding blocks on a narrow road", road,
       [](json& r) {
         r["children"].push_back({{"template", "Prefabs/Course/SlidingBlock"}, {"transform", {{"position", {0, 1, 20}}}}});
       },
       "needs road under world x 0 to 15", ""},
      {"a mace on a bend", road,
       [](json& r) {
         // The node heading furthest from +z.
         std::size_t best = 0;
         double worst = 0;
         const auto& nodes = r["children"][0]["components"][0]["nodes"];
         for (std::size_t i = 0; i < nodes.size(); ++i) {
           // A node's direction is a point, not a vector, so the heading is direction minus
           // position. An offset of dx 5 and dz 5 gives atan2 0.785, an eighth of a turn off +z,
           // and abs makes left and right bends count alike.
           const double dx = nodes[i]["direction"][0].get<double>() - nodes[i]["position"][0].get<double>();
           const double dz = nodes[i]["direction"][2].get<double>() - nodes[i]["position"][2].get<double>();
           const double h = std::abs(std::atan2(dx, dz));
           if (h > worst) worst = h, best = i;
         }
         r["children"].push_back({{"template", "Prefabs/Course/SwingMace"},
                                  {"transform", {{"position", nodes[best]["position"]}}}});
       },
       "knock-backs push towards world -z", ""},
      {"a dip below the fall line", road, [](json& r) { NodeOf(r, 4)["position"][1] = -80.0, NodeOf(r, 4)["direction"][1] = -80.0; },
       "below the finish height", "/children/0/children/0"},
      {"no goal", road, [](json& r) { r["children"].erase(ChildNamed(r, "Goal")); }, "needs a goal gate", "/"},
      {"a test stage shipped", "Prefabs/Course/RoadController",
       [](json& c) { c["components"][0]["TEST_ROAD_LEVEL"] = 3; }, "must be 0 in shipped content",
       "/components/0/TEST_ROAD_LEVEL"},
      {"no roads", "Prefabs/Course/RoadController",
       [](json& c) { c["components"][0]["listRoadLevels"] = json::array(); }, "the road list is empty",
       "/components/0/listRoadLevels"},
      {"towers at spacing 0", "Prefabs/Course/BackgroundStage",
       [](json& s) { s["components"][0]["distance"] = 0; }, "tower spacing (distance) is 0",
       "/components/0/backgroundStage", "Prefabs/Course/BackgroundController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempAssets temp;
    // Whole folders are copied, not just the broken file, because the check also covers the other
    // roads, and Road02 has to come out with no faults.
    for (const char* folder : {"Prefabs", "Materials", "Meshes", "Animations", "Shaders"})
      std::filesystem::copy(real / folder, temp.root() / folder, std::filesystem::copy_options::recursive);
    const std::string file = std::string(c.file) + ".json";
    // Parsed from the shipped file and not from an earlier copy, so breaks never add up from case
    // to case.
    json j = json::parse(std::ifstream(real / file));
    c.breakIt(j);
    temp.Write(file, j.dump(1));
    // Drops templates loaded before, so the check takes up the file just written rather than a
    // cached one.
    engine::Resources::ClearCache();
    std::vector<std::string> faults;
    course::CheckRoads(faults);
    const std::string named = std::string(c.reportedIn ? c.reportedIn : c.file) + ".json";
    bool found = false;
    // One fault has to meet both conditions: hold the fragment and begin with file, colon and
    // path. The path counts as a prefix, so "/children/0" would also accept
    // "/children/0/children/0", and "/" accepts every path that starts with a slash. With an empty
    // path the file name alone decides.
    for (const auto& f : Matching(faults, named + ": ")) {
      if (f.find(c.fault) != std::string::npos && f.find(named + ": " + c.path) == 0) found = true;
    }
    // Further faults may turn up beside the expected one, as a single break can upset several
    // rules; only a missing one fails here.
    EXPECT_TRUE(found) << Joined(faults);
    // The other roads are untouched and stay clean.
    EXPECT_TRUE(Matching(faults, "Prefabs/Course/Roads/Road02.json").empty()) << Joined(faults);
  }
}

}  // namespace
