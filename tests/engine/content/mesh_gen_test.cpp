// Generated meshes: closed shapes face outwards with flat normals, sizes come out as asked, and
// descriptions in content are checked.
#include "engine/content/mesh_gen.h"

#include <gtest/gtest.h>

namespace {

using engine::Mesh;
namespace meshes = engine::meshes;

// Generates meshes and checks their triangles, normals and bounds, then checks how JSON
// descriptions are accepted or refused. A table of Shapes runs through one geometric test, two
// Sweep tests cover open and closed profiles, and a table of Descriptions goes through
// FromDescription. The shapes are built while the table is set up, so the test itself only looks
// at finished meshes.
struct Shape {
  const char* name;
  Mesh mesh;
  glm::vec3 size;  // expected bounds
  std::size_t triangles;
};

class Generators : public testing::TestWithParam<Shape> {};

TEST_P(Generators, FaceOutwardsWithFlatNormalsAndTheirSize) {
  const Mesh& m = GetParam().mesh;
  EXPECT_EQ(m.triangleCount(), GetParam().triangles);
  ASSERT_EQ(m.normals.size(), m.positions.size());
  const glm::vec3 size = m.ComputeBounds().size();
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(size[a], GetParam().size[a], 1e-4f) << "axis " << a;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                    c = m.positions[m.indices[i + 2]];
    const glm::vec3 n = m.normals[m.indices[i]];
    // Flat: the three corners share the face normal, and the winding agrees with it.
    EXPECT_EQ(n, m.normals[m.indices[i + 1]]);
    // The cross product of the edges must point the way the normal does. A triangle without area
    // gives 0 and fails as well.
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
    // Outwards: every shape here is convex around the origin (the torus around its tube).
    glm::vec3 centroid = (a + b + c) / 3.0f;
    // A point behind the face. The origin serves for the convex shapes around it.
    glm::vec3 inside(0.0f);
    // The origin lies in the torus's hole, so the nearest point on the ring inside the tube is
    // used. The 2 is the ring radius given in the table below and must change with it.
    if (std::string(GetParam().name) == "torus")
      inside = glm::normalize(glm::vec3(centroid.x, 0, centroid.z)) * 2.0f;
    // The plane runs through the origin, which would make the dot product 0, so a point below it
    // is taken.
    if (std::string(GetParam().name) == "plane") inside = {0, -1, 0};
    EXPECT_GT(glm::dot(n, centroid - inside), 0.0f) << "triangle " << i / 3;
  }
}

// Spheres and capsules count two triangles per cell, less one for each cell touching a pole: 8 * 4
// * 2 - 16 = 48. The torus is 2 * (2 + 0.5) = 5 wide, and a capsule's height of 3 includes its
// round ends.
INSTANTIATE_TEST_SUITE_P(
    Table, Generators,
    testing::Values(Shape{"box", meshes::Box({1, 2, 3}), {1, 2, 3}, 12},
                    Shape{"sphere", meshes::Sphere(1, 8, 4), {2, 2, 2}, 8 * 4 * 2 - 16},
                    Shape{"cylinder", meshes::Cylinder(0.5f, 3, 8), {1, 3, 1}, 8 * 4},
                    Shape{"capsule", meshes::Capsule(0.5f, 3, 8, 2), {1, 3, 1}, 8 * 5 * 2 - 16},
                    Shape{"torus", meshes::Torus(2, 0.5f, 12, 8), {5, 1, 5}, 12 * 8 * 2},
                    Shape{"plane", meshes::Plane({4, 2}, 2), {4, 0, 2}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sweep, AnOpenProfileTracedLeftToRightMakesARoadFacingUp) {
  const auto frames = meshes::FramesAlong({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
  const Mesh road = meshes::Sweep({{-2, 0}, {2, 0}}, frames, false);
  // Three frames make two spans, and the single profile edge gives two triangles in each.
  EXPECT_EQ(road.triangleCount(), 4u);
  for (const auto& n : road.normals) EXPECT_NEAR(n.y, 1.0f, 1e-5f);
  const auto b = road.ComputeBounds();
  EXPECT_NEAR(b.size().x, 4.0f, 1e-5f);
  EXPECT_NEAR(b.size().z, 10.0f, 1e-5f);
}

TEST(Sweep, AClosedProfileFacesOutwardsEitherWayRound) {
  const auto frames = meshes::FramesAlong({{0, 0, 0}, {0, 0, 4}});
  const std::vector<glm::vec2> square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // The same square traced clockwise instead of counterclockwise.
  std::vector<glm::vec2> reversed(square.rbegin(), square.rend());
  for (const auto& profile : {square, reversed}) {
    const Mesh tube = meshes::Sweep(profile, frames, true);
    // One span with four edges, two triangles each; the ends stay open.
    EXPECT_EQ(tube.triangleCount(), 8u);
    for (std::size_t i = 0; i < tube.positions.size(); ++i) {
      // The tube runs along z, so without z the position points from the axis to the corner.
      const glm::vec3 out(tube.positions[i].x, tube.positions[i].y, 0);
      EXPECT_GT(glm::dot(tube.normals[i], out), 0.0f);
    }
  }
}

struct Description {
  const char* json;
  const char* error;  // empty = valid
};

class Descriptions : public testing::TestWithParam<Description> {};

TEST_P(Descriptions, AreCheckedField) {
  Mesh m;
  std::string error;
  const bool ok = meshes::FromDescription(nlohmann::json::parse(GetParam().json), m, error);
  // Compares the whole message, so a valid description must also leave the error empty.
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(ok, std::string(GetParam().error).empty());
  if (ok) {
    EXPECT_GT(m.triangleCount(), 0u);
  }
}

// The faulty rows each expect a message that starts with the path of the key at fault, even for a
// missing key, as in the last row.
INSTANTIATE_TEST_SUITE_P(
    Table, Descriptions,
    testing::Values(
        Description{R"({"generate": "box", "size": [1, 1, 1], "color": [1, 0, 0]})", ""},
        Description{R"({"generate": "sweep", "profile": [[-1, 0], [1, 0]], "path": [[0, 0, 0], [0, 1, 9]]})",
                    ""},
        Description{R"({"generate": "cone"})", "/generate: unknown generator 'cone'"},
        Description{R"({"generate": "sphere", "radius": -1})", "/radius: expected a positive number"},
        Description{R"({"generate": "torus", "sides": 2})", "/sides: expected a whole number from 3 to 512"},
        Description{R"({"generate": "box", "radius": 1})", "/radius: unknown key 'radius' for box"},
        Description{R"({"generate": "box", "size": [1, 1]})", "/size: expected 3 numbers"},
        Description{R"({"generate": "sweep", "profile": [[0, 0]], "path": [[0, 0, 0], [0, 0, 1]]})",
                    "/profile: expected an array of at least two points"},
        Description{R"({"size": [1, 1, 1]})", "/generate: expected the name of a generator"}));

}  // namespace
