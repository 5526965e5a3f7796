// A wheel ridden on triangle-mesh roads must feel what it feels on one flat box: no kicks at the
// seams between triangles, pieces or road segments, and one unbroken contact.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/content/mesh_gen.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "support/road_ride.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;
using testing_support::RideFigures;
using testing_support::RideOptions;

constexpr float kPi = 3.14159265f;

SceneObject& Road(const std::string& name, engine::Mesh mesh, glm::vec3 position = {}) {
  SceneObject& o = engine::CreateObject(name);
  o.transform().SetPosition(position);
  o.SetTag("Road");
  o.AddComponent<engine::MeshCollider>().sharedMesh = std::make_shared<engine::Mesh>(std::move(mesh));
  return o;
}

// A flat deck from z = 0 to `length`, `width` wide, split into square-ish cells; top at y = 0.
engine::Mesh Grid(float length, float width, float cell) {
  engine::Mesh m;
  const int along = static_cast<int>(std::ceil(length / cell)),
            across = static_cast<int>(std::ceil(width / cell));
  for (int i = 0; i <= along; ++i) {
    for (int j = 0; j <= across; ++j) {
      m.positions.emplace_back(-width / 2 + width * static_cast<float>(j) / static_cast<float>(across), 0.0f,
                               length * static_cast<float>(i) / static_cast<float>(along));
    }
  }
  const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(i * (across + 1) + j); };
  for (int i = 0; i < along; ++i) {
    for (int j = 0; j < across; ++j) {
      m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      m.indices.insert(m.indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  }
  return m;
}

// A deck swept along `path`: 8 wide, 0.3 thick, top on the path.
engine::Mesh Deck(const std::vector<glm::vec3>& path) {
  return engine::meshes::Sweep({{-4, -0.3f}, {-4, 0}, {4, 0}, {4, -0.3f}}, engine::meshes::FramesAlong(path),
                               true);
}

std::vector<glm::vec3> Straight(float from, float to, int sections) {
  std::vector<glm::vec3> out;
  for (int i = 0; i <= sections; ++i) {
    out.emplace_back(0.0f, 0.0f, from + (to - from) * static_cast<float>(i) / static_cast<float>(sections));
  }
  return out;
}

// A left-hand arc of radius `r` starting at the origin heading +z, centred at (-r, 0, 0).
std::vector<glm::vec3> Arc(float r, float degrees, int sections, float startAngle = 0) {
  std::vector<glm::vec3> out;
  for (int i = 0; i <= sections; ++i) {
    const float a = glm::radians(startAngle + degrees * static_cast<float>(i) / static_cast<float>(sections));
    out.emplace_back(-r + r * std::cos(a), 0.0f, r * std::sin(a));
  }
  return out;
}

glm::vec3 AroundArc(const glm::vec3& p, float r) {
  const glm::vec3 radial = glm::normalize(glm::vec3(p.x + r, 0, p.z));
  return {-radial.z, 0, radial.x};
}

struct DeckCase {
  std::string name;
  std::function<void()> build;
  glm::vec3 start{0, 0, 5};
  std::function<glm::vec3(const glm::vec3&)> heading = [](const glm::vec3&) { return glm::vec3(0, 0, 1); };
  float drop = 0;
  bool straight = true;  // a capsule rolls only straight on
};

class RoadRideTest : public testing_support::TestWorld {
 protected:
  RideFigures Ride(const DeckCase& deck, float speed, float capsuleLength = 0) {
    Restart();
    deck.build();
    RideOptions o;
    o.capsuleLength = capsuleLength;
    o.speed = speed;
    o.start = deck.start;
    o.heading = deck.heading;
    o.drop = deck.drop;
    return testing_support::RideWheel(engine(), o);
  }
};

TEST_F(RoadRideTest, WheelRidesMeshRoadsAsItRidesOneBox) {
  const float kBend = 80;
  const DeckCase box{"box", [] {
                       SceneObject& o = engine::CreateObject("Box");
                       o.SetTag("Road");
                       o.transform().SetPosition({0, -0.5f, 400});
                       o.AddComponent<engine::BoxCollider>().size = {20, 1, 900};
                     }};
  DeckCase boxLanding = box;
  boxLanding.drop = 1.0f;
  const std::vector<DeckCase> decks = {
      // Each deck is longer than the fastest ride (35 units/s for 260 frames: 152 units).
      {"fine", [] { Road("Road", Grid(170, 10, 0.5f)); }},
      {"coarse", [] { Road("Road", Deck(Straight(0, 600, 20))); }},
      {"bent",
       [&] { Road("Road", Deck(Arc(kBend, 300, 300))); },
       {0, 0, 5},
       [&](const glm::vec3& p) { return AroundArc(p, kBend); },
       0,
       false},
      // Pieces 6 long, butted: the wheel crosses a seam between objects every few frames.
      {"pieces",
       [] {
         for (int i = 0; i < 30; ++i) Road("Piece", Grid(6, 10, 0.5f), {0, 0, 6.0f * static_cast<float>(i)});
       }},
      // Two segments of one course: a straight one, then a bend carrying on from its end.
      {"segments",
       [&] {
         Road("Segment1", Deck(Straight(-20, 0, 10)));
         // Its first unit straight, so the joint's cross-section is the first one's last.
         std::vector<glm::vec3> bend{{0, 0, 0}};
         for (const glm::vec3& p : Arc(kBend, 120, 120)) bend.push_back(p + glm::vec3(0, 0, 1));
         Road("Segment2", Deck(bend));
       },
       {0, 0, -12},
       [&](const glm::vec3& p) {
         return p.z < 1 ? glm::vec3(0, 0, 1) : AroundArc(p - glm::vec3(0, 0, 1), kBend);
       },
       0,
       false},
      // Dropped exactly on a joint between two pieces, and between two segments.
      {"piece joint landing",
       [] {
         Road("Piece1", Grid(6, 10, 0.5f));
         Road("Piece2", Grid(170, 10, 0.5f), {0, 0, 6});
       },
       {0, 0, 6},
       [](const glm::vec3&) { return glm::vec3(0, 0, 1); },
       1.0f},
      {"segment joint landing",
       [] {
         Road("Segment1", Deck(Straight(-20, 0, 10)));
         Road("Segment2", Deck(Straight(0, 300, 30)));
       },
       {0, 0, 0},
       [](const glm::vec3&) { return glm::vec3(0, 0, 1); },
       1.0f},
  };
  // The wheel as a sphere, and as a capsule lying across the road (its caps and core both roll).
  for (const float capsule : {0.0f, 1.4f}) {
    for (const float speed : {8.0f, 15.0f, 20.0f, 27.0f, 35.0f}) {
      const RideFigures flat = Ride(box, speed, capsule);
      const RideFigures flatLanding = Ride(boxLanding, speed, capsule);
      for (const DeckCase& deck : decks) {
        if (capsule > 0 && !deck.straight) continue;
        const RideFigures want = deck.drop > 0 ? flatLanding : flat;
        const RideFigures got = Ride(deck, speed, capsule);
        SCOPED_TRACE(deck.name + (capsule > 0 ? " (capsule)" : "") + " at " + std::to_string(speed));
        EXPECT_FALSE(got.lostRoad);
        EXPECT_GT(got.travelled, speed * 3.0f);
        EXPECT_LE(got.heightError, want.heightError + 0.05f);
        EXPECT_LE(got.upwardSpeed, want.upwardSpeed + 0.75f);
        EXPECT_EQ(got.enters, 1);
        EXPECT_EQ(got.exits, 0);
        std::printf("%-8s %-22s %5.1f  height %.4f (box %.4f)  up %.3f (box %.3f)  enters %d exits %d\n",
                    capsule > 0 ? "capsule" : "sphere", deck.name.c_str(), static_cast<double>(speed),
                    static_cast<double>(got.heightError), static_cast<double>(want.heightError),
                    static_cast<double>(got.upwardSpeed), static_cast<double>(want.upwardSpeed), got.enters,
                    got.exits);
      }
    }
  }
}

}  // namespace
