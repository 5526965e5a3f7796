// The test roads (tests/game/course/test_roads: climbing bends from radius 5 to 40, hairpins,
// S-bends, brows, dips, a narrow deck, a long descent, roads of two and three splines) ridden by
// the rider's wheel at every speed a rider reaches, across the joint into the next segment, and
// measured against the road's true surface: the profile swept along its splines, not the
// triangles it is drawn with. Below a road's lift-off speed (worked out from its own curve by
// `tools/roads/build_roads.sh measure tests`: where v^2 x the convex curvature of the wheel's path
// reaches g) the wheel must stay down all the way, as on a flat box; above it, it may fly off a
// brow but must come down without a kick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "course_world.h"
#include "engine/content/resources.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_mesh.h"
#include "segment_ride.h"
#include "support/road_ride.h"

namespace {

using course_testing::CourseWorld;
using engine::SceneObject;
using testing_support::RideFigures;
using testing_support::RideOptions;

constexpr float kFrameRate = 60.0f;
constexpr float kWheelRadius = 0.67f;
// How far the wheel may stray from resting on the true surface, beyond what it strays on a box;
// and at most: a resting wheel sinks 0.004 into what holds it (the solver's give), about 0.01 in
// the bottom of a dip taken at speed (under two and a half times its weight).
constexpr float kHeightError = 0.01f;
constexpr float kMostHeightError = 0.015f;

// A piece of ridden surface as the designer drew it: its spline, the part it covers, its deck.
struct Piece {
  const engine::Spline* spline = nullptr;
  float from = 0, to = 0;  // distances along the spline
  float left = 0, right = 0, top = 0;
};

// The nearest point of the true surface of `pieces` to world point `p`, and the normal there
// (from the surface towards `p`: across an edge or a crease it turns as the closest point does).
bool NearestSurface(const std::vector<Piece>& pieces, const glm::vec3& p, glm::vec3& point, glm::vec3& normal,
                    glm::vec3* tangent = nullptr, const Piece** on = nullptr, float* along = nullptr) {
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
    if (on) *on = &piece;
    if (along) *along = d;
  }
  return best < 1e30f;
}

// The sharpest convex bend of a wheel's path (its centre `radius` above the centre line) over the
// few units of road before `at`, where a wheel that left the road there was thrown.
float ConvexBendBefore(const std::vector<Piece>& pieces, const glm::vec3& at, float radius) {
  glm::vec3 point, normal;
  const Piece* piece = nullptr;
  float along = 0;
  if (!NearestSurface(pieces, at, point, normal, nullptr, &piece, &along)) return 0;
  const engine::Spline& s = *piece->spline;
  constexpr float kStep = 0.5f;
  float sharpest = 0;
  for (float d = along - 4.0f; d <= along + 1.0f; d += 0.25f) {
    const engine::SplineSample mid = s.EvaluateAtDistance(d);
    const glm::vec3 bend = (s.EvaluateAtDistance(d - kStep).position - 2.0f * mid.position +
                            s.EvaluateAtDistance(d + kStep).position) /
                           (kStep * kStep);
    const float convex = -glm::dot(bend, mid.up);
    if (convex > 0) sharpest = std::max(sharpest, convex / (1 + radius * convex));
  }
  return sharpest;
}

// Each test road with the lowest speed at which a wheel leaves it (printed by the builder's measure).
struct TestRoad {
  const char* name;
  float liftOff;
  // Within what a designer may draw. TestRoad02 climbs at 0.36 in bends of radius 5: at speed the
  // slope's normal swings round under the wheel faster than a frame's steering follows, so where it
  // leaves the road above its lift-off speed, and how it lands, are not measured.
  bool legal = true;
};
const std::vector<TestRoad> kTestRoads = {
    {"TestRoad01", 92.9f}, {"TestRoad02", 15.8f, false}, {"TestRoad03", 88.8f}, {"TestRoad04", 29.6f},
    {"TestRoad05", 33.2f}, {"TestRoad06", 16.5f},        {"TestRoad07", 38.5f}, {"TestRoad08", 43.5f},
    {"TestRoad09", 38.8f}, {"TestRoad10", 31.0f},
};

class TestRoadRide : public CourseWorld {
 protected:
  void SetUp() override {
    // The build puts the test roads' copy of the assets beside the game's.
    previousRoot = engine::Resources::Root();
    const auto testAssets = std::filesystem::absolute(previousRoot).parent_path() / "test-assets";
    ASSERT_TRUE(std::filesystem::is_directory(testAssets)) << testAssets;
    engine::Resources::SetRoot(testAssets);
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
    course_testing::KeepRoadAndRails({&first, &second});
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

  RideFigures Ride(float speed, float distance, float capsuleLength = 0) {
    RideOptions o;
    o.radius = capsuleLength > 0 ? 0.5f : kWheelRadius;
    o.capsuleLength = capsuleLength;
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

  RideFigures RideBox(float speed, float drop, float capsuleLength = 0) {
    Restart();
    SceneObject& o = engine::CreateObject("Box");
    o.SetTag("Road");
    o.transform().SetPosition({0, -0.5f, 400});
    o.AddComponent<engine::BoxCollider>().size = {20, 1, 900};
    RideOptions ride;
    ride.radius = capsuleLength > 0 ? 0.5f : kWheelRadius;
    ride.capsuleLength = capsuleLength;
    ride.speed = speed;
    ride.start = {0, 0, 5};
    ride.drop = drop;
    // Measured as the roads are: against the box's true top.
    ride.surface = [](const glm::vec3& p, glm::vec3& point, glm::vec3& normal) {
      point = {p.x, 0, p.z};
      normal = {0, 1, 0};
      return true;
    };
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
      std::printf(
          "%-11s %5.1f %-4s height %.4f  up %.3f  landing kick %.3f  enters %d exits %d  travelled %.1f\n",
          t.name, static_cast<double>(speed), staysDown ? "down" : "may fly",
          static_cast<double>(got.heightError), static_cast<double>(got.upwardSpeed),
          static_cast<double>(got.landingKick), got.enters, got.exits, static_cast<double>(got.travelled));
      if (got.heightError > 0.008f)
        std::printf("  worst height at %.1f %.1f %.1f\n", static_cast<double>(got.worstAt.x),
                    static_cast<double>(got.worstAt.y), static_cast<double>(got.worstAt.z));
      for (std::size_t k = 0; k < got.exitsAt.size() && k < 4; ++k)
        std::printf("  exit at %.1f %.1f %.1f\n", static_cast<double>(got.exitsAt[k].x),
                    static_cast<double>(got.exitsAt[k].y), static_cast<double>(got.exitsAt[k].z));
      EXPECT_FALSE(got.lostRoad);
      // Thrown off only where the road falls away faster than gravity pulls: v^2 x bend >= g (a
      // little less allowed: the bend is measured along the centre line, the wheel rides beside it).
      for (const glm::vec3& at : t.legal ? got.exitsAt : std::vector<glm::vec3>{}) {
        EXPECT_GE(speed * speed * ConvexBendBefore(pieces, at, kWheelRadius), 0.8f * 9.81f)
            << "left the road at " << at.x << ", " << at.y << ", " << at.z;
      }
      if (got.exits > 0 && t.legal) {
        // Come down from a flight as high as this one, onto a box: no harder a rebound than that.
        const float height = std::max(1.0f, got.heightError);
        const RideFigures box = height > 1.0f ? RideBox(speed, height) : dropped;
        EXPECT_LE(got.landingKick, box.upwardSpeed + 0.1f) << "landed from " << height;
      }
      if (staysDown) {
        EXPECT_EQ(got.enters, 1);
        EXPECT_EQ(got.exits, 0);
        EXPECT_LE(got.heightError, std::min(flat.heightError + kHeightError, kMostHeightError));
        EXPECT_LE(got.upwardSpeed, flat.upwardSpeed + 0.25f);
      }
    }
  }
}

// A capsule lying across the deck (its axle held level, so along the straight roads only) meets
// the true surface at both its ends.
TEST_F(TestRoadRide, CapsuleKeepsToTheTrueSurfaceOfTheStraightTestRoads) {
  constexpr float kLength = 1.6f;
  for (const float speed : {8.0f, 20.0f, 35.0f}) {
    const RideFigures flat = RideBox(speed, 0, kLength);
    for (const TestRoad& t : kTestRoads) {
      if (std::string(t.name) != "TestRoad06" && std::string(t.name) != "TestRoad08") continue;
      SCOPED_TRACE(std::string(t.name) + " at " + std::to_string(speed));
      ASSERT_TRUE(Lay(t.name));
      float distance = 30.0f;
      for (const auto& s : road->roadSplines) distance += s->length();
      const RideFigures got = Ride(speed, distance, kLength);
      std::printf("capsule %-11s %5.1f height %.4f (box %.4f)  up %.3f  enters %d exits %d\n", t.name,
                  static_cast<double>(speed), static_cast<double>(got.heightError),
                  static_cast<double>(flat.heightError), static_cast<double>(got.upwardSpeed), got.enters,
                  got.exits);
      if (speed >= 0.95f * t.liftOff) continue;
      EXPECT_EQ(got.enters, 1);
      EXPECT_EQ(got.exits, 0);
      EXPECT_LE(got.heightError, std::min(flat.heightError + kHeightError, kMostHeightError));
    }
  }
}

}  // namespace
