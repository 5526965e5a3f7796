/*
 * Checks engine::IsClosedMesh against generated solids, which must pass, and against a sheet, a
 * swept strip and damaged boxes, which must fail. Each damaged case starts from a fresh box and
 * changes only its index list, so that change alone decides the result. An empty mesh counts as
 * open.
 */
#include "engine/render/closed_mesh.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/content/mesh_gen.h"

namespace {

bool Closed(const engine::Mesh& m) { return engine::IsClosedMesh(m.positions, m.indices); }

TEST(ClosedMesh, SolidGeneratedShapesAreClosed) {
  namespace g = engine::meshes;
  EXPECT_TRUE(Closed(g::Box({1, 2, 3})));
  EXPECT_TRUE(Closed(g::Cylinder(1, 2, 8)));
  EXPECT_TRUE(Closed(g::Capsule(0.5f, 2, 10, 3)));
  EXPECT_TRUE(Closed(g::Torus(0.8f, 0.22f, 16, 6)));
  EXPECT_TRUE(Closed(g::Sphere(1, 12, 6)));
}

TEST(ClosedMesh, OpenOrInconsistentMeshesAreDrawnTwoSided) {
  namespace g = engine::meshes;
  EXPECT_FALSE(Closed(g::Plane({2, 2}, 2))) << "a sheet is seen from both sides";
  // A road: a closed profile swept along a path leaves its two ends open.
  const std::vector<glm::vec2> profile = {{-1, 0}, {1, 0}, {1, -1}, {-1, -1}};
  EXPECT_FALSE(Closed(g::Sweep(profile, g::FramesAlong({{0, 0, 0}, {0, 0, 5}, {1, 0, 10}}), true)));

  engine::Mesh holed = g::Box({1, 1, 1});
  // Three indices make one triangle, so this drops the last triangle and leaves its edges with a
  // single neighbour.
  holed.indices.resize(holed.indices.size() - 3);
  EXPECT_FALSE(Closed(holed)) << "a missing face opens the box";

  engine::Mesh flipped = g::Box({1, 1, 1});
  // Swapping two corners reverses the first triangle's winding while every position and edge stays
  // in place.
  std::swap(flipped.indices[0], flipped.indices[1]);
  EXPECT_FALSE(Closed(flipped)) << "one face wound the other way would vanish from the front";

  engine::Mesh broken = g::Box({1, 1, 1});
  broken.indices[4] = 9999;
  EXPECT_FALSE(Closed(broken)) << "an index past the vertices";
  EXPECT_FALSE(engine::IsClosedMesh({}, {}));
}

}  // namespace
