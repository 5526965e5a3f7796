// Road designs from JSON: a design reads whole, and each kind of mistake is refused with the file
// and the JSON path, never read in half.
#include "game/course/road_design.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json Valid() {
  return json::parse(R"({
    "name": "Road09", "title": "Test Run", "character": "a test",
    "waypoints": [{"at": [0, 0, 0], "straight": true}, {"at": [30, 2, 200]}, {"at": [0, 0, 450], "straight": true}],
    "heights": [{"at": [0, 0.5, 50], "slope": 0.02}],
    "pieces": [{"end": {"z": 100}, "kind": "narrow"}, {"end": 300, "kind": "wide"}],
    "coins": [{"kind": "line", "at": 12, "count": 6}, {"kind": "arc", "at": {"z": 100}, "count": 8, "amplitude": -3},
              {"kind": "hop", "at": 300, "count": 5}],
    "flags": [{"at": {"z": 172}}],
    "obstacles": [{"kind": "mace", "at": {"z": 184}, "delay": 0.5}],
    "blocks": [{"at": 290, "count": 3}], "buoys": [{"at": 40, "lateral": 1.5}],
    "balloons": [{"at": 90, "side": -1}], "openRails": [{"from": 0, "to": {"z": 60}}]})");
}

TEST(RoadDesign, ReadsEveryPartOfADesign) {
  std::vector<std::string> faults;
  const auto d = course::ReadRoadDesign(Valid(), "Road09.json", faults);
  ASSERT_TRUE(d) << (faults.empty() ? "" : faults.front());
  EXPECT_EQ(d->name, "Road09");
  ASSERT_EQ(d->waypoints.size(), 3u);
  EXPECT_TRUE(d->waypoints[0].straight);
  EXPECT_FALSE(d->waypoints[1].straight);
  EXPECT_EQ(d->waypoints[1].at, glm::dvec3(30, 2, 200));
  ASSERT_EQ(d->heights.size(), 1u);
  EXPECT_DOUBLE_EQ(*d->heights[0].slope, 0.02);
  ASSERT_EQ(d->pieces.size(), 2u);
  EXPECT_EQ(d->pieces[0].kind, course::DeckKind::Narrow);
  EXPECT_DOUBLE_EQ(*d->pieces[0].end.z, 100);
  EXPECT_FALSE(d->pieces[1].end.z);
  EXPECT_DOUBLE_EQ(d->pieces[1].end.distance, 300);
  // Each coin pattern keeps its own defaults unless the design says otherwise.
  ASSERT_EQ(d->coins.size(), 3u);
  EXPECT_DOUBLE_EQ(d->coins[0].spacing, 4);
  EXPECT_DOUBLE_EQ(d->coins[1].amplitude, -3);
  EXPECT_DOUBLE_EQ(d->coins[2].spacing, 3);
  EXPECT_EQ(d->obstacles[0].kind, course::ObstacleKind::Mace);
  EXPECT_DOUBLE_EQ(d->obstacles[0].delay, 0.5);
  EXPECT_DOUBLE_EQ(d->blocks[0].spacing, 9);
  EXPECT_EQ(d->balloons[0].side, -1);
  ASSERT_EQ(d->openRails.size(), 1u);
  EXPECT_DOUBLE_EQ(*d->openRails[0].to.z, 60);
}

TEST(RoadDesign, RefusesEachMistakeWithItsPath) {
  struct Case {
    const char* what;
    const char* pointer;  // where the broken value goes
    json value;
    const char* fault;  // "file: path: text" fragment
  };
  const std::vector<Case> cases = {
      {"unknown kind", "/obstacles/0/kind", "hamer", "Road09.json: /obstacles/0/kind: unknown kind 'hamer'"},
      {"negative place", "/coins/0/at", -5, "Road09.json: /coins/0/at: expected a distance"},
      {"place without z", "/flags/0/at", json::object({{"x", 3}}), "Road09.json: /flags/0/at/z: missing"},
      {"fractional count", "/coins/0/count", 2.5, "Road09.json: /coins/0/count: expected a whole number"},
      {"too many coins in a run", "/coins/0/count", 41,
       "/coins/0/count: expected a whole number from 1 to 40"},
      {"short point", "/waypoints/1/at", json::array({1, 2}),
       "Road09.json: /waypoints/1/at: expected [x, y, z]"},
      {"text for a number", "/waypoints/1/at/2", "far", "/waypoints/1/at/2: expected a number"},
      {"one waypoint", "/waypoints", json::array({json::parse(R"({"at": [0, 0, 0]})")}),
       "/waypoints: a road needs two waypoints or more"},
      {"balloon on no side", "/balloons/0/side", 0, "/balloons/0/side: expected -1 (left) or 1 (right)"},
      {"misspelt field", "/obstacle", json::array(), "Road09.json: /obstacle: unknown field"},
      {"list that is not", "/flags", json::object(), "Road09.json: /flags: expected a list"},
      {"flag as a number", "/flags/0", 3, "Road09.json: /flags/0: expected an object"},
      {"straight as text", "/waypoints/0/straight", "yes", "/waypoints/0/straight: expected true or false"},
      {"no title", "/title", nullptr, "Road09.json: /title: missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json j = Valid();
    if (c.value.is_null()) {
      j.erase(std::string(c.pointer).substr(1));
    } else {
      j[json::json_pointer(c.pointer)] = c.value;
    }
    std::vector<std::string> faults;
    EXPECT_FALSE(course::ReadRoadDesign(j, "Road09.json", faults));
    ASSERT_FALSE(faults.empty());
    bool found = false;
    for (const auto& f : faults) found = found || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << faults.front();
  }
  std::vector<std::string> faults;
  EXPECT_FALSE(course::ReadRoadDesign(json::array(), "Road09.json", faults));
  EXPECT_EQ(faults.at(0), "Road09.json: /: a road design is a JSON object");
}

}  // namespace
