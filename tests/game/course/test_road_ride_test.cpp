// The test roads (tests/game/course/test_roads: climbing bends from radius 5 to 40, hairpins,
// S-bends, brows, dips, a narrow deck, a long descent, roads of two and three splines) ridden by
// the rider's wheel at every speed a rider reaches, across the joint into the next segment, and
// measured against the road's true surface: the profile swept along its splines, not the
// triangles it is drawn with. Below a road's lift-off speed (worked out from its own curve by
// tools/roads/build_test_roads.py: where v^2 x the convex curvature of the wheel's path reaches
// g) the wheel must stay down all the way, as on a flat box; above it, it may fly off a brow but
// must come down without a kick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "support/road_ride.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;
using testing_support::RideFigures;
using testing_support::RideOptions;

constexpr float kFrameRate = 60.0f;
constexpr float kWheelRadius = 0.67f;
// How far the wheel may stray from resting on the true surface, beyond what it strays on a box.
constexpr float kHeightError = 0.01f;

// A piece of ridden surface as the designer drew it: its spline, the part it covers, its deck.
struct Piece {
  const engine::Spline* spline = nullptr;
  float from = 0, to = 0;  // distances along the spline
  float left = 0, right = 0, top = 0;
};

// The nearest point of the true surface of `pieces` to world point `p`, and the normal there
// (from the surface towards `p`: across an edge or a crease it turns as the closest point does).
bool NearestSurface(const std::vector<Piece>& pieces, const glm::vec3& p, glm::vec3& point, glm::vec3& normal,
                    glm::vec3* tangent = nullptr) {
  float best = 1e30f;
  for (const Piece& piece : pieces) {
    const engine::Spline& s = *piece.spline;
    const glm::vec3 local = s.transform().InverseTransformPoint(p);
    engine::SplineSample at = s.Project(local);
    const float d = std::clamp(at.distance, piece.from, piece.to);
    if (d != at.distance) at = s.EvaluateAtDistance(d);
    const glm::vec3 right = glm::normalize(glm::cross(at.up, at.tangent));
    const float x = std::clamp(glm::dot(local - at.position, right), piece.left, piece.right);
    const glm::vec3 onSurface = at.position + right * x + at.up * piece.top;
    const float distance = glm::length(local - onSurface);
    if (distance >= best) continue;
    best = distance;
    point = s.transform().TransformPoint(onSurface);
    normal = distance > 1e-5f ? glm::normalize(s.transform().TransformDirection(local - onSurface))
                              : s.transform().TransformDirection(at.up);
    if (tangent) *tangent = s.transform().TransformDirection(at.tangent);
  }
  return best < 1e30f;
}

// Each test road with the lowest speed at which a wheel leaves it (printed by the builder).
struct TestRoad {
  const char* name;
  float liftOff;
};
const std::vector<TestRoad> kTestRoads = {
    {"TestRoad01", 92.9f}, {"TestRoad02", 15.8f}, {"TestRoad03", 88.8f}, {"TestRoad04", 29.6f},
    {"TestRoad05", 33.2f}, {"TestRoad06", 16.5f}, {"TestRoad07", 38.5f}, {"TestRoad08", 43.5f},
    {"TestRoad09", 38.8f}, {"TestRoad10", 31.0f},
};

class TestRoadRide : public CourseWorld {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("SKYWHEEL_TEST_BIN");
    ASSERT_NE(bin, nullptr) << "the tests run from the build folder (SKYWHEEL_TEST_BIN)";
    previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(std::string(bin) + "/test-assets");
    CourseWorld::SetUp();
  }
  void TearDown() override {
    CourseWorld::TearDown();
    engine::Resources::SetRoot(previousRoot);
  }

  // The road twice, as the road controller chains a segment to the next: the second root 49
  // beyond the first's finish module. Only the surfaces and railings stay.
  bool Lay(const std::string& name) {
    Restart();
    engine().scenes().Register("Course", [](engine::Scene&) {});
    engine().scenes().LoadNow("Course");
    const auto* proto = engine::Resources::LoadTemplate("Prefabs/Course/TestRoads/" + name);
    if (!proto) return false;
    RoadLevel& first = *engine::Instantiate(*proto).GetComponent<RoadLevel>();
    RoadLevel& second = *engine::Instantiate(*proto).GetComponent<RoadLevel>();
    second.transform().SetPosition(first.GetEndPos());
    road = &first;
    std::vector<SceneObject*> extras;
    for (RoadLevel* r : {&first, &second}) {
      r->sceneObject().Visit([&](SceneObject& o) {
        if (o.CompareTag("Road") || o.GetComponents<engine::Collider>().empty()) return;
        if (o.parent() && o.parent()->name().find("Rail") != std::string::npos) return;
        for (const SceneObject* up = o.parent(); up; up = up->parent()) {
          if (std::find(extras.begin(), extras.end(), up) != extras.end()) return;
        }
        extras.push_back(&o);
      });
    }
    for (SceneObject* o : extras) engine::DestroyImmediate(o);
    StepFrames(1);
    pieces.clear();
    for (RoadLevel* r : {&first, &second}) {
      r->sceneObject().Visit([&](SceneObject& o) {
        if (!o.CompareTag("Road")) return;
        for (const auto* m : o.GetComponents<engine::SplineProfileMesh>()) {
          const engine::Spline* s = m->FindSpline();
          if (!s) continue;
          Piece piece;
          piece.spline = s;
          piece.from = std::clamp(std::min(m->from, m->to), 0.0f, 1.0f) * s->length();
          piece.to = std::clamp(std::max(m->from, m->to), 0.0f, 1.0f) * s->length();
          std::vector<glm::vec2> shape = m->profile;
          if (shape.size() < 2) shape = {{-m->width * 0.5f, 0.0f}, {m->width * 0.5f, 0.0f}};
          piece.left = piece.right = shape[0].x;
          piece.top = shape[0].y;
          for (const glm::vec2& v : shape) {
            piece.left = std::min(piece.left, v.x);
            piece.right = std::max(piece.right, v.x);
            piece.top = std::max(piece.top, v.y);
          }
          pieces.push_back(piece);
        }
      });
    }
    return !pieces.empty();
  }

  // Along the road under `p`, turned a little towards its centre line.
  glm::vec3 Heading(const glm::vec3& p) {
    glm::vec3 point, normal, tangent;
    if (!NearestSurface(pieces, p, point, normal, &tangent)) return lastHeading;
    tangent.y = 0;
    if (glm::length(tangent) < 1e-4f) return lastHeading;
    tangent = glm::normalize(tangent);
    glm::vec3 off = point - p;
    off.y = 0;
    off -= tangent * glm::dot(off, tangent);
    // The centre line, not the clamped deck point: steer back from the middle of the deck.
    lastHeading = glm::normalize(tangent + off * 0.3f);
    return lastHeading;
  }

  RideFigures Ride(float speed, float distance) {
    RideOptions o;
    o.radius = kWheelRadius;
    o.speed = speed;
    o.start = road->transform().position() + glm::vec3(0, 2, 5);
    o.frames = static_cast<int>(distance / speed * kFrameRate);
    lastHeading = glm::vec3(0, 0, 1);
    o.heading = [this](const glm::vec3& p) { return Heading(p); };
    o.surface = [this](const glm::vec3& p, glm::vec3& point, glm::vec3& normal) {
      return NearestSurface(pieces, p, point, normal);
    };
    return testing_support::RideWheel(engine(), o);
  }

  RideFigures RideBox(float speed, float drop) {
    Restart();
    SceneObject& o = engine::CreateObject("Box");
    o.SetTag("Road");
    o.transform().SetPosition({0, -0.5f, 400});
    o.AddComponent<engine::BoxCollider>().size = {20, 1, 900};
    RideOptions ride;
    ride.radius = kWheelRadius;
    ride.speed = speed;
    ride.start = {0, 0, 5};
    ride.drop = drop;
    return testing_support::RideWheel(engine(), ride);
  }

  std::filesystem::path previousRoot;
  RoadLevel* road = nullptr;
  std::vector<Piece> pieces;
  glm::vec3 lastHeading{0, 0, 1};
};

TEST_F(TestRoadRide, WheelKeepsToTheTrueSurfaceOfEveryTestRoad) {
  for (const float speed : {8.0f, 15.0f, 20.0f, 27.0f, 35.0f}) {
    const RideFigures flat = RideBox(speed, 0);
    const RideFigures dropped = RideBox(speed, 1.0f);
    std::printf("box %5.1f  height %.4f  up %.3f  landing kick %.3f\n", static_cast<double>(speed),
                static_cast<double>(flat.heightError), static_cast<double>(flat.upwardSpeed),
                static_cast<double>(dropped.upwardSpeed));
    for (const TestRoad& t : kTestRoads) {
      SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(speed));
      ASSERT_TRUE(Lay(t.name));
      float distance = 30.0f;  // on into the next segment
      for (const auto& s : road->roadSplines) distance += s->length();
      const RideFigures got = Ride(speed, distance);
      const bool staysDown = speed < 0.95f * t.liftOff;
      std::printf("%-11s %5.1f %-4s height %.4f  up %.3f  landing kick %.3f  enters %d exits %d  travelled %.1f\n",
                  t.name, static_cast<double>(speed), staysDown ? "down" : "may fly",
                  static_cast<double>(got.heightError), static_cast<double>(got.upwardSpeed),
                  static_cast<double>(got.landingKick), got.enters, got.exits, static_cast<double>(got.travelled));
      for (std::size_t k = 0; k < got.exitsAt.size() && k < 4; ++k)
        std::printf("  exit at %.1f %.1f %.1f\n", static_cast<double>(got.exitsAt[k].x),
                    static_cast<double>(got.exitsAt[k].y), static_cast<double>(got.exitsAt[k].z));
      EXPECT_FALSE(got.lostRoad);
      EXPECT_LE(got.landingKick, dropped.upwardSpeed + 0.1f);
      if (staysDown) {
        EXPECT_EQ(got.enters, 1);
        EXPECT_EQ(got.exits, 0);
        EXPECT_LE(got.heightError, flat.heightError + kHeightError);
        EXPECT_LE(got.upwardSpeed, flat.upwardSpeed + 0.25f);
      }
    }
  }
}

}  // namespace
