// Road designs from JSON: a design reads whole, and each kind of mistake is refused with the file
// and the JSON path, never read in half.
#include "game/course/road_design.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Parses a waypoint design afresh on each call, so a caller may change its copy. The reading test
// checks these values one by one and the refusal test breaks them one at a time, so a change here
// has to be matched in both.
json Valid() {
  // Places appear in two forms: a bare number such as 300 is a distance along the road, and an
  // object such as {"z": 100} names a z. No coin run or block row gives a spacing, so the spacings
  // checked below are the reader's defaults.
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

// A line laid from legs instead of waypoints, cut into two splines.
json Laid() {
  // There are no waypoints or height marks here, because a design holding both those and a line is
  // refused. The piece's end uses the third form of place, a distance back from the road's end.
  return json::parse(R"({
    "name": "TestRoad11", "title": "Test Legs",
    "line": {"legs": [{"straight": 40}, {"radius": 20, "turn": -45}, {"straight": 60}],
             "grades": [{"at": 0, "grade": 0}, {"at": 30, "grade": 0.05}], "nodeSpacing": 8},
    "joints": [{"at": 60, "turn": 1.5, "grade": -0.01}],
    "pieces": [{"end": {"beforeEnd": 40}, "kind": "narrow"}],
    "coins": [{"kind": "line", "at": 12, "count": 15}], "flags": [{"at": 20}]})");
}

// One row of a refusal table: a single edit to a design that otherwise reads, and the fault it has
// to cause.
struct Mistake {
  const char* what;
  const char* pointer;  // where the broken value goes
  // Since null means removal, a row cannot put a JSON null into a field.
  json value;           // null: the field is taken out
  // Matched anywhere within a fault, so a row may leave out the file name or the end of the text.
  const char* fault;    // "file: path: text" fragment
};

// Makes each edit alone on a copy of the valid design, then expects no design back and at least
// one fault containing the row's text.
void ExpectRefused(const json& valid, const std::vector<Mistake>& mistakes) {
  for (const Mistake& c : mistakes) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each row keeps one mistake from hiding or causing the fault of the next.
    json j = valid;
    if (c.value.is_null()) {
      // Erases by plain key with the leading slash cut off, so "/title" becomes "title". This
      // reaches top-level fields only: "/line/legs" would look for a key named "line/legs", remove
      // nothing and leave the design valid.
      j.erase(std::string(c.pointer).substr(1));
    } else {
      // Writing through a pointer creates an object key that is not there yet, which is how
      // "/obstacle" and "/line/grade" add unknown fields.
      j[json::json_pointer(c.pointer)] = c.value;
    }
    std::vector<std::string> faults;
    // Both fixtures are read under this one name, so a row that spells out the file begins with
    // Road09.json even for a laid line.
    EXPECT_FALSE(course::ReadRoadDesign(j, "Road09.json", faults));
    // Stops the helper here, skipping the remaining rows, because the message below takes the
    // first fault and needs the list not to be empty.
    ASSERT_FALSE(faults.empty());
    bool found = false;
    // The expected fault may stand anywhere in the list; other faults beside it do not fail the
    // row.
    for (const auto& f : faults) found = found || f.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << faults.front();
  }
}

TEST(RoadDesign, ReadsEveryPartOfADesign) {
  std::vector<std::string> faults;
  const auto d = course::ReadRoadDesign(Valid(), "Road09.json", faults);
  // Ends the test before the result is dereferenced, and prints the first fault as the reason.
  ASSERT_TRUE(d) << (faults.empty() ? "" : faults.front());
  EXPECT_EQ(d->name, "Road09");
  ASSERT_EQ(d->waypoints.size(), 3u);
  EXPECT_TRUE(d->waypoints[0].straight);
  // The second waypoint leaves "straight" out, which reads as false.
  EXPECT_FALSE(d->waypoints[1].straight);
  EXPECT_EQ(d->waypoints[1].at, glm::dvec3(30, 2, 200));
  ASSERT_EQ(d->heights.size(), 1u);
  EXPECT_DOUBLE_EQ(*d->heights[0].slope, 0.02);
  ASSERT_EQ(d->pieces.size(), 2u);
  EXPECT_EQ(d->pieces[0].kind, course::DeckKind::Narrow);
  EXPECT_DOUBLE_EQ(*d->pieces[0].end.z, 100);
  // An end given as a bare number leaves z unset, which tells the two forms of place apart.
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
  // The path names where the reader found the fault, which can lie deeper than the edit: a place
  // of {"x": 3} put at /flags/0/at is reported at /flags/0/at/z. The count of 41 is one past the
  // limit of 40.
  ExpectRefused(
      Valid(),
      {
          {"unknown kind", "/obstacles/0/kind", "hamer",
           "Road09.json: /obstacles/0/kind: unknown kind 'hamer'"},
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
          {"straight as text", "/waypoints/0/straight", "yes",
           "/waypoints/0/straight: expected true or false"},
          {"no title", "/title", nullptr, "Road09.json: /title: missing"},
      });
  std::vector<std::string> faults;
  EXPECT_FALSE(course::ReadRoadDesign(json::array(), "Road09.json", faults));
  // Compared whole, unlike the rows above, so this pins the exact wording and the lone slash that
  // stands for the root.
  EXPECT_EQ(faults.at(0), "Road09.json: /: a road design is a JSON object");
}

TEST(RoadDesign, ReadsALineLaidFromLegsAndItsJoints) {
  std::vector<std::string> faults;
  const auto d = course::ReadRoadDesign(Laid(), "TestRoad11.json", faults);
  ASSERT_TRUE(d) << (faults.empty() ? "" : faults.front());
  EXPECT_TRUE(d->waypoints.empty());
  ASSERT_TRUE(d->line);
  ASSERT_EQ(d->line->legs.size(), 3u);
  EXPECT_DOUBLE_EQ(d->line->legs[0].length, 40);
  // Radius 0 marks a leg as a straight, so length counts for straights, and radius and turn for
  // arcs.
  EXPECT_EQ(d->line->legs[0].radius, 0);  // a straight
  EXPECT_DOUBLE_EQ(d->line->legs[1].radius, 20);
  EXPECT_DOUBLE_EQ(d->line->legs[1].turn, -45);
  ASSERT_EQ(d->line->grades.size(), 2u);
  EXPECT_DOUBLE_EQ(d->line->grades[1].at, 30);
  EXPECT_DOUBLE_EQ(d->line->grades[1].grade, 0.05);
  EXPECT_DOUBLE_EQ(d->line->nodeSpacing, 8);
  ASSERT_EQ(d->joints.size(), 1u);
  EXPECT_DOUBLE_EQ(d->joints[0].at.distance, 60);
  EXPECT_DOUBLE_EQ(d->joints[0].turn, 1.5);
  EXPECT_DOUBLE_EQ(d->joints[0].grade, -0.01);
  ASSERT_TRUE(d->pieces[0].end.beforeEnd);
  EXPECT_DOUBLE_EQ(*d->pieces[0].end.beforeEnd, 40);
  // Unsaid, a line's nodes lie as far apart as a waypoint line's.
  json j = Laid();
  // Erased inside the nested line object, leaving the rest of the design as it was.
  j["line"].erase("nodeSpacing");
  EXPECT_DOUBLE_EQ(course::ReadRoadDesign(j, "TestRoad11.json", faults)->line->nodeSpacing,
                   course::kNodeSpacing);
}

TEST(RoadDesign, RefusesEachMistakeInALaidLineWithItsPath) {
  // Some faults are reported away from the edit. Moving the first grade knot from 0 to 50 puts it
  // past the second at 30, so the second is named; adding waypoints is reported at /line, and a
  // radius on a straight at the whole leg.
  ExpectRefused(
      Laid(),
      {
          {"an arc that does not turn", "/line/legs/1/turn", 0, "/line/legs/1/turn: expected degrees turned"},
          {"a straight with a radius", "/line/legs/0/radius", 5,
           "/line/legs/0: a leg is a straight or an arc (radius and turn), not both"},
          {"a straight going back", "/line/legs/0/straight", -1,
           "/line/legs/0/straight: expected a length above 0"},
          {"an arc without radius", "/line/legs/1/radius", -3,
           "/line/legs/1/radius: expected a radius above 0"},
          {"grade knots out of order", "/line/grades/0/at", 50,
           "/line/grades/1/at: expected a plan distance (0 or more) no shorter than the knot before"},
          {"no grade knots", "/line/grades", json::array(),
           "/line/grades: a line needs one grade knot or more"},
          {"no legs", "/line/legs", json::array(), "/line/legs: a line needs one leg or more"},
          {"nodes on top of each other", "/line/nodeSpacing", 0, "/line/nodeSpacing: expected from 1 to 24"},
          {"a misspelt field of the line", "/line/grade", json::array(), "/line/grade: unknown field"},
          {"legs and waypoints both", "/waypoints",
           json::parse(R"([{"at": [0, 0, 0]}, {"at": [0, 0, 450]}])"),
           "/line: a line is laid from legs or through waypoints and height marks, not both"},
          {"a place by z and before the end", "/pieces/0/end", json::parse(R"({"beforeEnd": 40, "z": 100})"),
           "/pieces/0/end: a place is by z or before the end, not both"},
          {"a place before the end that is after it", "/pieces/0/end/beforeEnd", -4,
           "/pieces/0/end/beforeEnd: expected a distance (0 or more)"},
          {"a kink as text", "/joints/0/turn", "left", "/joints/0/turn: expected a number"},
      });
}

}  // namespace
