// The road rules of `skywheel assets check`: the shipped roads pass, and each kind of broken road
// is reported with its file and JSON path.
#include "game/course/road_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "support/road_fixture.h"
#include "support/temp_assets.h"

namespace {

using course_testing::CourseWorld;
using nlohmann::json;

// The fixture adds two helpers for lists of fault lines: one narrows a list to a file or folder,
// the other turns it into text for a failure message. The fault lines compared here have the form
// "file.json: /json/path: message", so a prefix of any length up to the message picks out a
// folder, a file or a node.
class RoadCheck : public CourseWorld {
 protected:
  // Keeps the faults that begin with the prefix, in their order. A match further along the line
  // does not count, so a fault that merely mentions another file in its message is not taken for
  // one about that file.
  static std::vector<std::string> Matching(const std::vector<std::string>& faults,
                                           const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& f : faults) {
      // With 0 as the start position rfind can only match at the front, which makes this a
      // starts-with test without a scan of the whole line.
      if (f.rfind(prefix, 0) == 0) out.push_back(f);
    }
    return out;
  }
  // One fault per line, streamed into the assertions so that a failure shows the whole list and
  // not just the entry that was looked for.
  static std::string Joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
  }
};

TEST_F(RoadCheck, TheShippedRoadsKeepEveryRule) {
  std::vector<std::string> faults;
  course::CheckRoads(faults);
  // Only faults about files under Prefabs/Course/ fail the test here. The message still prints the
  // full list, including any about other folders.
  EXPECT_TRUE(Matching(faults, "Prefabs/Course/").empty()) << Joined(faults);
  // Eight designed roads at least, all in the shipped road list.
  const auto* list = engine::Resources::LoadTemplate("Prefabs/Course/RoadController");
  // An ASSERT, because the next line dereferences the template.
  ASSERT_NE(list, nullptr);
  EXPECT_GE(list->GetComponent<RoadController>()->listRoadLevels.size(), 8u);
}

// The test roads span what a designer may draw: all pass but the one too steep, the sharp crest
// that throws a wheel at the cap metres high and far, and the climbing bend whose brow throws it
// straight on off the deck (no grip in the air).
TEST_F(RoadCheck, TheTestRoadsPassButThoseAWheelCannotRide) {
  // The second entry is a fragment that at least one fault must contain; nullptr means the road
  // must give no fault at all.
  const std::vector<std::pair<const char*, const char*>> expected = {
      {"TestRoad01", nullptr},
      {"TestRoad02", "/children/0: a grade of 0.37"},
      {"TestRoad03", nullptr},
      {"TestRoad04", nullptr},
      {"TestRoad05", nullptr},
      {"TestRoad06",
       "throws a wheel at the speed cap 35.00 (speed^2 x curvature above gravity); its flight rises"},
      {"TestRoad07", nullptr},
      {"TestRoad08", nullptr},
      {"TestRoad09", nullptr},
      {"TestRoad10", "off the deck"},
  };
  // The build puts the test roads' copy of the assets beside the game's.
  struct TestAssets {
    // This member is initialised before the constructor body runs, so it holds the game's root and
    // not the test one. The destructor needs it to put the root back.
    std::filesystem::path real = engine::Resources::Root();
    TestAssets() {
      // The test folder is a sibling of the root: with a root of /build/assets this gives
      // /build/test-assets. The path is made absolute first, since a bare relative name such as
      // "assets" has an empty parent.
      engine::Resources::SetRoot(std::filesystem::absolute(real).parent_path() / "test-assets");
      // Clearing the cache along with the root keeps templates loaded from one folder from being
      // answered for the same path in the other.
      engine::Resources::ClearCache();
    }
    // Restoring in a destructor also covers the ASSERT in the loop below, which leaves the test
    // function early. Without it the tests that follow in this process would run on the test
    // assets.
    ~TestAssets() {
      engine::Resources::SetRoot(real);
      engine::Resources::ClearCache();
    }
  } testAssets;
  for (const auto& [name, fault] : expected) {
    SCOPED_TRACE(name);
    const std::string path = std::string("Prefabs/Course/TestRoads/") + name;
    const auto j = engine::Resources::LoadJson(path);
    ASSERT_TRUE(j.has_value());
    std::vector<std::string> faults;
    course::CheckRoadTemplate(path, *j, faults);
    if (!fault) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
      continue;
    }
    bool found = false;
    // Any one fault with the fragment will do, so a road may report further faults beside the
    // expected one.
    for (const auto& f : faults) found = found || f.find(fault) != std::string::npos;
    EXPECT_TRUE(found) << Joined(faults);
  }
}

// Each case breaks a copy of a shipped file and expects a fault naming the file and JSON path.
struct Breakage {
  const char* what;
  const char* file;  // resource path of the file broken
  // Edits the parsed JSON in place. It receives a fresh parse of the shipped file, so a case never
  // sees the changes of another.
  std::function<void(json&)> breakIt;
  const char* fault;                 // a fragment of the fault
  // Compared as a prefix: "/children/0" also accepts a fault at "/children/0/children/0", and "/"
  // accepts any path that starts at the root.
  const char* path;                  // the JSON path the fault names ("" = any)
  const char* reportedIn = nullptr;  // the file the fault names, when not the one broken
};

// Relies on the finish module being the last child of the road. Call it before anything is
// appended to the children, or it returns the new object.
json& FinishOf(json& road) { return road["children"].back(); }
// Reaches a node of the road's first spline, which must be the first component of the first child.
json& NodeOf(json& road, std::size_t i) { return road["children"][0]["components"][0]["nodes"][i]; }
// Finds the first child whose name starts with the prefix; a child without a name counts as having
// an empty one. The result is also 0 when nothing matches, so callers must ask for a name the road
// really has.
std::size_t ChildNamed(const json& road, const std::string& prefix) {
  for (std::size_t i = 0; i < road["children"].size(); ++i) {
    if (road["children"][i].value("name", "").rfind(prefix, 0) == 0) return i;
  }
  return 0;
}

TEST_F(RoadCheck, EachBrokenRuleIsReportedWithItsFileAndPath) {
  // Taken once, before the loop sets up its temporary folders, so that each case copies and parses
  // the shipped files.
  const std::filesystem::path real = engine::Resources::Root();
  const char* road = "Prefabs/Course/Roads/Road01";
  const std::vector<Breakage> cases = {
      {"finish off the axis", road, [](json& r) { FinishOf(r)["transform"]["position"][0] = 3.0; },
       "it must sit at x 0", ""},
      {"finish behind the root", road, [](json& r) { FinishOf(r)["transform"]["position"][2] = -10.0; },
       "towards +z", ""},
      {"no finish module", road, [](json& r) { r["components"][0].erase("RoadModuleFinish"); },
       "needs its RoadModuleFinish", "/components/0/RoadModuleFinish"},
      {"a rotated spline", road,
       [](json& r) {
         // Five degrees about y is enough: the rule allows no rotation of the spline's object,
         // however small.
         r["children"][0]["transform"]["rotation"] = {0, 5, 0};
       },
       "neither rotated nor scaled", "/children/0"},
      {"a surface without collider", road,
       [](json& r) { r["children"][0]["children"][0]["components"].erase(2); }, "needs its collider",
       "/children/0/children/0"},
      {"a road object that is no bent mesh", road,
       [](json& r) {
         // The slab carries the Road tag but has only a box collider and no mesh that follows a
         // spline, which is the combination the rule rejects.
         r["children"].push_back(
             {{"name", "Slab"}, {"tag", "Road"}, {"components", {{{"type", "BoxCollider"}}}}});
       },
       "bent along a spline", ""},
      {"a gap before the finish module", road,
       [](json& r) {
         // Pushes the finish module 1 further along z while the spline stays where it was. The
         // fault is therefore reported at the road surface before the gap, not at the module that
         // moved.
         FinishOf(r)["transform"]["position"][2] =
             r["children"].back()["transform"]["position"][2].get<double>() + 1.0;
       },
       "a gap of", "/children/0/children/0"},
      {"a step up to the finish module", road, [](json& r) { FinishOf(r)["transform"]["position"][1] = 0.5; },
       "a step of", "/children/0/children/0"},
      {"a coin in the air", road,
       [](json& r) {
         // A reference into the road's JSON, so the new height below is written to the road
         // itself.
         auto& coin = r["children"][ChildNamed(r, "Coin")]["transform"]["position"];
         coin[1] = coin[1].get<double>() + 20.0;
       },
       "is not above the road surface", ""},
      {"a coin without its volume", road,
       [](json& r) {
         // The coin has its view component and a position over the road but no collider, so the
         // missing trigger volume is what the case is about.
         r["children"].push_back({{"name", "BareCoin"},
                                  {"transform", {{"position", {0, 1.3, 10}}}},
                                  {"components", {{{"type", "CoinView"}}}}});
       },
       "needs a trigger volume", ""},
      {"sliding blocks on a narrow road", road,
       [](json& r) {
         // The blocks stand on the axis at z 20, and their rule wants road under x 0 to 15,
         // further to the side than this road's deck reaches.
         r["children"].push_back(
             {{"template", "Prefabs/Course/SlidingBlock"}, {"transform", {{"position", {0, 1, 20}}}}});
       },
       "needs road under world x 0 to 15", ""},
      {"a mace on a bend", road,
       [](json& r) {
         // The node heading furthest from +z.
         std::size_t best = 0;
         // Starting from 0 with a strict comparison keeps node 0 when no node turns away from +z,
         // and the earliest node when several turn equally far.
         double worst = 0;
         const auto& nodes = r["children"][0]["components"][0]["nodes"];
         for (std::size_t i = 0; i < nodes.size(); ++i) {
           // A node's direction is a point, not a vector: the heading is the difference between it
           // and the node's position. With position (2, 0, 10) and direction (5, 0, 13), dx and dz
           // are both 3, a heading of 45 degrees.
           const double dx = nodes[i]["direction"][0].get<double>() - nodes[i]["position"][0].get<double>();
           const double dz = nodes[i]["direction"][2].get<double>() - nodes[i]["position"][2].get<double>();
           // With dx as the first argument the angle is measured from +z, so 0 means straight
           // ahead. The absolute value treats left and right bends alike.
           const double h = std::abs(std::atan2(dx, dz));
           if (h > worst) worst = h, best = i;
         }
         // The mace gets the node's own coordinates, which puts it on the bend at the spot where
         // the road's heading differs most from world z.
         r["children"].push_back({{"template", "Prefabs/Course/SwingMace"},
                                  {"transform", {{"position", nodes[best]["position"]}}}});
       },
       "knock-backs push towards world -z", ""},
      {"a dip below the fall line", road,
       [](json& r) { NodeOf(r, 4)["position"][1] = -80.0, NodeOf(r, 4)["direction"][1] = -80.0; },
       "below the finish height", "/children/0/children/0"},
      {"no goal", road, [](json& r) { r["children"].erase(ChildNamed(r, "Goal")); }, "needs a goal gate",
       "/"},
      {"a test stage shipped", "Prefabs/Course/RoadController",
       [](json& c) { c["components"][0]["TEST_ROAD_LEVEL"] = 3; }, "must be 0 in shipped content",
       "/components/0/TEST_ROAD_LEVEL"},
      {"no roads", "Prefabs/Course/RoadController",
       [](json& c) { c["components"][0]["listRoadLevels"] = json::array(); }, "the road list is empty",
       "/components/0/listRoadLevels"},
      {"a wheel smaller than the rules' wheel", "Prefabs/Game/Stage/StageView",
       [](json& stage) {
         // The lambda calls itself for each child, so it needs a named std::function that it can
         // capture by reference.
         std::function<void(json&)> shrink = [&](json& o) {
           // value() returns a copy, or an empty array for an object without components, so this
           // loop only finds the wheel. The change itself goes through o["components"], which
           // refers to the real JSON.
           for (auto& c : o.value("components", json::array()))
             if (c.value("type", "") == "Wheel")
               for (auto& other : o["components"])
                 if (other.value("type", "") == "SphereCollider") other["radius"] = 0.5;
           // The wheel sits some levels down in the stage (the expected path is
           // /children/6/children/0), so the search has to go through the whole tree.
           if (o.contains("children"))
             for (auto& child : o["children"]) shrink(child);
         };
         shrink(stage);
       },
       "the rider's wheel has radius 0.50; the road rules are measured against a wheel of 0.67",
       "/children/6/children/0"},
      {"towers at spacing 0", "Prefabs/Course/BackgroundStage",
       [](json& s) { s["components"][0]["distance"] = 0; }, "tower spacing (distance) is 0",
       "/components/0/backgroundStage", "Prefabs/Course/BackgroundController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, dropped at the end of the pass, so one breakage cannot show up
    // in the next.
    testing_support::TempAssets temp;
    for (const char* folder : {"Prefabs", "Materials", "Meshes", "Animations", "Shaders"})
      std::filesystem::copy(real / folder, temp.root() / folder, std::filesystem::copy_options::recursive);
    // Resource paths carry no extension, while the files on disk and the names in the faults end
    // in .json.
    const std::string file = std::string(c.file) + ".json";
    json j = json::parse(std::ifstream(real / file));
    c.breakIt(j);
    // Overwrites the copy of the one file; the rest of the assets stay as shipped, so the checker
    // can still resolve what the road refers to.
    temp.Write(file, j.dump(1));
    // Earlier passes loaded the same resource paths. Without this, the check could meet the
    // content of a former case instead of the file just written.
    engine::Resources::ClearCache();
    std::vector<std::string> faults;
    course::CheckRoads(faults);
    // Most faults name the file that was broken. The tower spacing is edited in BackgroundStage
    // but reported in BackgroundController, the file that refers to it, hence the separate name.
    const std::string named = std::string(c.reportedIn ? c.reportedIn : c.file) + ".json";
    bool found = false;
    for (const auto& f : Matching(faults, named + ": ")) {
      // Both must hold for the same fault line: the message fragment anywhere in it, and the JSON
      // path right after the file name. Checked apart, two unrelated faults could pass the case
      // together.
      if (f.find(c.fault) != std::string::npos && f.find(named + ": " + c.path) == 0) found = true;
    }
    EXPECT_TRUE(found) << Joined(faults);
    // The other roads are untouched and stay clean.
    EXPECT_TRUE(Matching(faults, "Prefabs/Course/Roads/Road02.json").empty()) << Joined(faults);
  }
}

// Small roads of one or two splines, each broken in one way, give exactly that one fault line.
struct SmallRoad {
  const char* what;
  // Builds a new road on each call, so a case can alter the result freely.
  std::function<json()> make;
  const char* path;   // the JSON path the fault names (nullptr: the road is clean)
  const char* fault;  // a fragment of its message
};

// A straight, flat road line. It is returned by value, so the caller's line does not depend on the
// temporary that the chain was built on.
testing_support::RoadLine Level(float length) {
  return std::move(testing_support::RoadLine().Straight(length));
}

// An instance of a shipped template: its components come from the template file, and only name and
// place are set here.
json Item(const char* templ, const char* name, glm::vec3 at) {
  return {{"template", templ}, {"name", name}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
}
// A bare solid box without a Road tag, used as an obstacle and not as part of the road surface.
json Prop(const char* name, glm::vec3 at, glm::vec3 size) {
  return {{"name", name},
          {"transform", {{"position", {at.x, at.y, at.z}}}},
          {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}}}};
}
// Returns a reference into the road, so edits through it change the road. It holds only until the
// children or their components are rearranged.
json& Nodes(json& road, int track) { return road["children"][track]["components"][0]["nodes"]; }
// Shifts one spline and everything after it, so that only the joint before that spline changes.
// The nodes move, not the spline's transform, and position and direction move together because
// both are points; this keeps the shape and the headings.
void Move(json& road, std::size_t child, glm::vec3 by) {
  for (auto& n : Nodes(road, static_cast<int>(child))) {
    for (int k = 0; k < 3; ++k) {
      n["position"][k] = n["position"][k].get<double>() + by[k];
      n["direction"][k] = n["direction"][k].get<double>() + by[k];
    }
  }
  // The later children, the finish module among them, follow by the same amount. If they stayed
  // behind, the joint at the far end would break too and the road would have more than one fault.
  for (std::size_t i = child + 1; i < road["children"].size(); ++i) {
    auto& p = road["children"][i]["transform"]["position"];
    for (int k = 0; k < 3; ++k) p[k] = p[k].get<double>() + by[k];
  }
}

TEST_F(RoadCheck, EachSmallBrokenRoadGivesExactlyItsOneFault) {
  using testing_support::RoadLine;
  using testing_support::RoadTemplate;
  // A level road of 100 cut at 50: children 0 and 1 are its splines, and added items follow from
  // child 2, ahead of the goal.
  const auto twoSplines = [] { return RoadTemplate("Road", Level(100), {50}); };
  const std::vector<SmallRoad> cases = {
      {"a clean road of two splines", twoSplines, nullptr, ""},
      {"a clean road with a crate beside a coin",
       [] {
         // The crate stands at x 2 and the coin at x -1.5, at the same z. A solid next to a pickup
         // must not count as enclosing it.
         return RoadTemplate(
             "Road", Level(100), {50},
             {Item("Prefabs/Course/Coin", "Coin", {-1.5f, 1.3f, 30}), Prop("Crate", {2, 1, 30}, {2, 2, 2})});
       },
       nullptr, ""},
      {"a clean road that loops over itself high enough",
       [] {
         // Climbs on the straight before its loop, crosses over its own start 7 higher, comes down.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(60)
                                         .Ease(5, 0.22f)
                                         .Straight(15)
                                         .Ease(30, 0)
                                         .Arc(50, 270)
                                         .Straight(50)
                                         .Ease(40, -0.22f)
                                         .Straight(15)
                                         .Ease(5, 0)
                                         .Arc(50, 90)
                                         .BackToAxis(200)
                                         .Straight(30));
       },
       nullptr, ""},
      {"a zero-length spline",
       [&] {
         json r = twoSplines();
         // The nodes collapse onto z 50, the place where the first spline ends, so the joint
         // between the two stays closed.
         for (auto& n : Nodes(r, 1)) n["position"] = n["direction"] = {0, 0, 50};
         return r;
       },
       "/children/1/components/0", "a zero-length spline: all its nodes lie at (0.0, 0.0, 50.0)"},
      {"two nodes on one point",
       [&] {
         json r = twoSplines();
         // A copy of node 1 goes in at index 2, so the repeated node is the one the fault names,
         // with node 1 as the one it lies on.
         Nodes(r, 0).insert(Nodes(r, 0).begin() + 2, Nodes(r, 0)[1]);
         return r;
       },
       "/children/0/components/0/nodes/2", "a degenerate spline: this node lies on node 1"},
      {"a spline of one node",
       [&] {
         json r = twoSplines();
         // json::array makes it plain that a list with one element is meant, and not a copy of the
         // node itself.
         Nodes(r, 1) = json::array({Nodes(r, 1)[0]});
         return r;
       },
       "/children/1/components/0/nodes", "a degenerate spline of 1 node(s)"},
      {"a spline that doubles back",
       [&] {
         json r = twoSplines();
         // The nodes are 50 apart but each direction point lies 60 ahead of its node, so the first
         // one, at z 60, already reaches past the second node at z 50.
         Nodes(r, 0) = json::array({{{"position", {0, 0, 0}}, {"direction", {0, 0, 60}}},
                                    {{"position", {0, 0, 50}}, {"direction", {0, 0, 110}}}});
         return r;
       },
       "/children/0/components/0", "a degenerate spline: it turns back on itself (a cusp)"},
      {"a gap between the splines",
       [&] {
         json r = twoSplines();
         Move(r, 1, {0, 0, 1});
         return r;
       },
       "/children/0/children/0", "a gap of 1.00 to /children/1/children/0"},
      {"a step between the splines",
       [&] {
         json r = twoSplines();
         Move(r, 1, {0, 0.5f, 0});
         return r;
       },
       "/children/0/children/0", "a step of 0.50 to /children/1/children/0"},
      {"a heading kink between the splines",
       [] {
         // The kink comes after 50 of straight, exactly where the road is cut, so it falls on the
         // joint and not inside a spline. The bend and the return to the axis afterwards are
         // smooth and add no fault.
         return RoadTemplate(
             "Road", RoadLine().Straight(50).Kink(5, 0).Arc(40, -5).BackToAxis(40).Straight(30), {50});
       },
       "/children/0/children/0", "with a heading kink of 4.9"},
      {"a grade kink between the splines",
       [] {
         // A grade that jumps from 0 to 0.08 is an angle of atan(0.08), which is 4.57 degrees.
         return RoadTemplate(
             "Road", RoadLine().Straight(50).Kink(0, 0.08f).Straight(20).Ease(25, 0).Straight(40), {50});
       },
       "/children/0/children/0", "with a grade kink of 4.57 degrees"},
      {"a small crest between the splines",
       [] {
         // Over a crest the limit is 0.73 degrees. A drop in grade of 0.01 is 0.57 degrees and
         // stays below it.
         return RoadTemplate(
             "Road", RoadLine().Straight(50).Kink(0, -0.01f).Straight(20).Ease(25, 0).Straight(40), {50});
       },
       nullptr, ""},
      {"a crest between the splines",
       [] {
         // Twice the drop of the case above: 0.02 is 1.15 degrees, past the 0.73 limit. The two
         // cases hold the limit from both sides.
         return RoadTemplate(
             "Road", RoadLine().Straight(50).Kink(0, -0.02f).Straight(20).Ease(25, 0).Straight(40), {50});
       },
       "/children/0/children/0", "with a grade kink of 1.15 degrees over a crest (keep within 0.73"},
      {"a loop that crosses its own road",
       [] {
         // The 270 degree arc of radius 10 starts at z 40 and comes out at z 30 heading sideways;
         // the next straight of 20 then cuts the first one. Nothing climbs, so both stretches are
         // at the same height.
         return RoadTemplate(
             "Road",
             RoadLine().Straight(40).Arc(10, 270).Straight(20).Arc(10, 90).BackToAxis(50).Straight(30));
       },
       "/children/0", "the road crosses itself near (0.0, 0.0, "},
      {"a climb too steep",
       [] {
         return RoadTemplate("Road",
                             RoadLine().Straight(10).Ease(15, 0.3f).Straight(10).Ease(50, 0).Straight(40));
       },
       "/children/0", "a grade of 0.30"},
      // Brows at the speed cap: one it keeps to, one it hops over and lands on, and ones whose
      // flight goes too high, too far, or straight on off the deck where the road bends.
      {"a brow a wheel keeps to at the cap",
       [] {
         // The grade falls by 0.2 over 40, a mean curvature of about 0.005. Times the square of
         // the cap, 35, that is about 6, less than gravity, so the wheel stays down.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(10)
                                         .Ease(30, 0.1f)
                                         .Straight(10)
                                         .Ease(40, -0.1f)
                                         .Straight(10)
                                         .Ease(30, 0)
                                         .Straight(40));
       },
       nullptr, ""},
      {"a brow that throws a small hop",
       [] {
         // Here the grade falls by 0.1 over 8, about 0.0125; times 35 squared that is about 15, so
         // the wheel does leave the road. The hop is low and short enough to be allowed.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(10)
                                         .Ease(15, 0.05f)
                                         .Straight(10)
                                         .Ease(8, -0.05f)
                                         .Straight(30)
                                         .Ease(15, 0)
                                         .Straight(40));
       },
       nullptr, ""},
      {"a brow that throws the wheel too high",
       [] {
         // Twice the change of grade over the same 8 gives about 31, and the flight rises 1.55
         // where 0.67 is allowed.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(10)
                                         .Ease(30, 0.1f)
                                         .Straight(10)
                                         .Ease(8, -0.1f)
                                         .Straight(30)
                                         .Ease(30, 0)
                                         .Straight(40));
       },
       "/children/0", "its flight rises 1.55 above the road (keep within 0.67, the wheel's radius)"},
      {"a brow that throws the wheel too far",
       [] {
         // A longer brow with a steeper descent: 0.24 over 28 is only just enough to throw the
         // wheel, but the road keeps falling away beneath it, so the distance flown is the fault
         // and not the height.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(10)
                                         .Ease(30, 0.12f)
                                         .Straight(10)
                                         .Ease(28, -0.12f)
                                         .Straight(30)
                                         .Ease(30, 0)
                                         .Straight(40));
       },
       "/children/0", "its flight comes down 3"},
      {"a brow before a bend on a narrow deck",
       [] {
         // The brow is the one of the small hop, which is clean on a straight road. The bend right
         // behind it and a deck of width 4 turn the same hop into a fault.
         return RoadTemplate("Road",
                             RoadLine()
                                 .Straight(10)
                                 .Ease(15, 0.05f)
                                 .Straight(10)
                                 .Ease(8, -0.05f)
                                 .Arc(8, 60)
                                 .Ease(15, 0)
                                 .Arc(8, -60)
                                 .BackToAxis(60)
                                 .Straight(40),
                             {}, json::array(), 4.0f);
       },
       "/children/0", "off the deck"},
      {"a bend tighter than half the deck",
       [] {
         return RoadTemplate("Road",
                             RoadLine().Straight(20).Arc(3, 60).Arc(30, -60).BackToAxis(60).Straight(40));
       },
       "/children/0", "a bend of radius 3."},
      {"a clean bend that climbs",
       [] {
         // Climbing and turning at once is allowed as long as grade and heading change smoothly.
         return RoadTemplate("Road", RoadLine()
                                         .Straight(10)
                                         .Ease(20, 0.06f)
                                         .Arc(20, 30)
                                         .Ease(15, 0)
                                         .Arc(20, -30)
                                         .BackToAxis(60)
                                         .Straight(40));
       },
       nullptr, ""},
      {"a coin shut in a crate",
       [] {
         // The crate shares the coin's x and z, and a height of 2 about y 1 spans 0 to 2, with the
         // coin at 1.3 inside.
         return RoadTemplate(
             "Road", Level(100), {50},
             {Item("Prefabs/Course/Coin", "Coin", {0, 1.3f, 30}), Prop("Crate", {0, 1, 30}, {2, 2, 2})});
       },
       "/children/2", "a coin at (0.0, 1.3, 30.0) is enclosed in the solid /children/3"},
      {"a flag behind a wall across the road",
       [] {
         // The flag is placed at height 0 but tested at a point 2 above it. The wall is 1 high and
         // does not contain that point; it spans the road at the flag's z, so the flag is blocked
         // and not enclosed.
         return RoadTemplate("Road", Level(100), {50},
                             {Item("Prefabs/Course/RevivePoint", "Flag", {0, 0, 30}),
                              Prop("Wall", {0, 0.5f, 30}, {10, 1, 0.5f})});
       },
       "/children/2", "a revive flag at (0.0, 2.0, 30.0) is blocked by the solid /children/3"},
      {"the goal inside a shed",
       [] {
         // The goal comes from RoadTemplate itself. The shed is inserted ahead of it, which makes
         // the shed child 2 and the goal child 3.
         return RoadTemplate("Road", Level(100), {50}, {Prop("Shed", {0, 3, 80}, {12, 8, 4})});
       },
       "/children/3", "the goal at (0.0, 3.0, 80.0) is enclosed in the solid /children/2"},
  };
  const std::filesystem::path real = engine::Resources::Root();
  // One copy of the assets serves all the cases, since each writes a road under a name of its own
  // and breaks no shipped file.
  testing_support::TempAssets temp;
  for (const char* folder : {"Prefabs", "Materials", "Meshes", "Animations", "Shaders"})
    std::filesystem::copy(real / folder, temp.root() / folder, std::filesystem::copy_options::recursive);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter gives each case its own resource path: Small0, Small1 and so on, in table order.
    const std::string path = "Prefabs/Course/Roads/Small" + std::to_string(n++);
    const json j = c.make();
    temp.Write(path + ".json", j.dump(1));
    std::vector<std::string> faults;
    course::CheckRoadTemplate(path, j, faults);
    // A case without a path is a clean road: the list must be empty, and there is no line to
    // compare.
    if (!c.path) {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
      continue;
    }
    // An ASSERT, since the checks below read faults[0]. It ends the whole test, so the cases after
    // a failing one do not run.
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    // The closing ": " makes the whole path count, unlike the prefix match in the test above. For
    // the zero-length spline the line must begin "Prefabs/Course/Roads/Small3.json:
    // /children/1/components/0: ".
    const std::string head = path + ".json: " + c.path + ": ";
    EXPECT_EQ(faults[0].rfind(head, 0), 0u) << faults[0];
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
}

}  // namespace
