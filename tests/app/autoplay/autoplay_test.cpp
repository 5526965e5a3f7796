// The bot on roads other than the shipped ones: a segment made of several splines, and every
// test road in turn (each stage lays the next), from several seeds, through the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "game/type_registration.h"
#include "engine/content/resources.h"
#include "game/course/road_check.h"
#include "support/road_fixture.h"
#include "support/temp_assets.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Autoplay(int stages, int seed, const fs::path& data) {
  std::vector<std::string> args = {"skywheel", "--headless",         "--autoplay", std::to_string(stages),
                                   "--seed",   std::to_string(seed), "--data-dir", data.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = skywheel::RunCommandLine(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  return "exit " + std::to_string(code) + "\n" + out;
}

class BotRoads : public ::testing::Test {
 protected:
  // A copy of `from`'s content where the road controller lays `roads`, in order.
  void Content(const fs::path& from, const std::vector<std::string>& roads) {
    for (const char* folder :
         {"Prefabs", "Materials", "Meshes", "Animations", "Shaders", "Scenes", "Sounds", "Sprites", "Brim"}) {
      if (fs::exists(from / folder))
        fs::copy(from / folder, temp_.root() / folder, fs::copy_options::recursive);
    }
    json list = json::array();
    for (const auto& r : roads) list.push_back({{"template", r}, {"component", "RoadLevel"}});
    temp_.Write("Prefabs/Course/RoadController.json",
                json{{"name", "RoadController"},
                     {"components", {{{"type", "RoadController"}, {"listRoadLevels", list}}}}}
                    .dump(1));
    engine::Resources::ClearCache();
  }
  fs::path Data(int seed) {
    const fs::path d = temp_.root() / ("data-" + std::to_string(seed));
    fs::remove_all(d);
    return d;
  }
  const fs::path real_ = engine::Resources::Root();  // before the copy becomes the root
  testing_support::TempAssets temp_;
};

TEST_F(BotRoads, RidesEverySplineOfASegmentInOrder) {
  using testing_support::RoadLine;
  // Three splines, each turning away from where the one before pointed.
  RoadLine line;
  line.Straight(30).Arc(30, 40).Straight(20);
  const float first = line.length();
  line.Arc(30, -80).Straight(20);
  const float second = line.length();
  line.Arc(30, 40).BackToAxis(40).Straight(40);
  const json road = testing_support::RoadTemplate("ThreeSplines", line, {first, second});
  Content(real_, {"Prefabs/Course/Roads/ThreeSplines"});
  temp_.Write("Prefabs/Course/Roads/ThreeSplines.json", road.dump(1));
  skywheel::RegisterAllTypes();
  std::vector<std::string> faults;
  course::CheckRoadTemplate("Prefabs/Course/Roads/ThreeSplines", road, faults);
  ASSERT_TRUE(faults.empty()) << faults.front();
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    const std::string out = Autoplay(2, seed, Data(seed));
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
    EXPECT_NE(out.find("autoplay: 2 of 2 stages won"), std::string::npos) << out;
  }
}

TEST_F(BotRoads, WinsEveryTestRoadOneAfterAnother) {
  // The test roads sit beside a copy of the game's assets in the build folder.
  const fs::path assets = real_.parent_path() / "test-assets";
  ASSERT_TRUE(fs::is_directory(assets / "Prefabs/Course/TestRoads")) << assets;
  std::vector<std::string> roads;
  for (const auto& e : fs::directory_iterator(assets / "Prefabs/Course/TestRoads")) {
    if (e.path().extension() == ".json")
      roads.push_back("Prefabs/Course/TestRoads/" + e.path().stem().string());
  }
  std::sort(roads.begin(), roads.end());
  ASSERT_GE(roads.size(), 10u);
  Content(assets, roads);
  const int n = static_cast<int>(roads.size());
  for (int seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    const std::string out = Autoplay(n, seed, Data(seed));
    EXPECT_NE(out.find("autoplay: " + std::to_string(n) + " of " + std::to_string(n) + " stages won"),
              std::string::npos)
        << out;
    // Each stage on its own road, in list order.
    for (int i = 0; i < n; ++i) {
      const std::string name = fs::path(roads[static_cast<std::size_t>(i)]).filename().string();
      EXPECT_NE(out.find("road " + name), std::string::npos) << out;
    }
  }
}

}  // namespace
