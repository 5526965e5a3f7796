// The edge matcher must give every triangle the same edge entry as Bullet's own generator, which
// compares each triangle with every triangle whose bounds overlap it.
#include "engine/physics/physics_mesh_edges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Sheet {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
};

// A road-like sheet: `rows` cells along a bend that also climbs and banks, `columns` across.
// With `jitter`, every repeated corner is moved by up to that much on each axis, as where two
// meshes placed apart meet.
Sheet BentSheet(int rows, int columns, bool sharedCorners, float jitter = 0.0f) {
  Sheet s;
  unsigned noise = 12345;
  auto shake = [&] {
    noise = noise * 1103515245u + 12345u;
    return jitter * (static_cast<float>((noise >> 8) & 0xFFFF) / 32767.5f - 1.0f);
  };
  auto at = [](int r, int c, int columns) {
    const float t = static_cast<float>(r) * 0.15f;
    const float across = -4.0f + 8.0f * static_cast<float>(c) / static_cast<float>(columns);
    const float bank = 0.2f * std::sin(t);
    return btVector3(12.0f * std::sin(t) + across * std::cos(t), 3.0f * std::sin(0.5f * t) + across * bank,
                     12.0f * (1.0f - std::cos(t)) + 1.5f * static_cast<float>(r) - across * std::sin(t));
  };
  if (sharedCorners) {
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= columns; ++c) s.vertices.push_back(at(r, c, columns));
    }
  }
  auto corner = [&](int r, int c) {
    if (sharedCorners) return r * (columns + 1) + c;
    // every triangle its own corners, as flat shading
    s.vertices.push_back(at(r, c, columns) + btVector3(shake(), shake(), shake()));
    return static_cast<int>(s.vertices.size()) - 1;
  };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int a = corner(r, c), b = corner(r, c + 1), d = corner(r + 1, c);
      s.indices.insert(s.indices.end(), {a, d, b});
      const int b2 = corner(r, c + 1), d2 = corner(r + 1, c), e = corner(r + 1, c + 1);
      s.indices.insert(s.indices.end(), {b2, d2, e});
    }
  }
  return s;
}

// A closed box: convex edges all round, triangles sharing edges at right angles.
Sheet Box() {
  Sheet s;
  for (int i = 0; i < 8; ++i) s.vertices.emplace_back((i & 1) ? 1.0f : -1.0f, (i & 2) ? 2.0f : -2.0f, (i & 4) ? 0.5f : -0.5f);
  s.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  return s;
}

std::unique_ptr<btTriangleMesh> MeshOf(const Sheet& s) {
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  for (const btVector3& v : s.vertices) mesh->findOrAddVertex(v, false);
  for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
    mesh->addTriangleIndices(s.indices[i], s.indices[i + 1], s.indices[i + 2]);
  }
  return mesh;
}

struct Case {
  std::string name;
  std::function<Sheet()> make;
  float equalVertexThreshold;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MeshEdges : public testing::TestWithParam<Case> {};

TEST_P(MeshEdges, MatchBulletsOwnGeneratorEntryForEntry) {
  const Sheet sheet = GetParam().make();
  auto mesh = MeshOf(sheet);
  btBvhTriangleMeshShape shape(mesh.get(), true);
  btTriangleInfoMap expected;
  expected.m_equalVertexThreshold = GetParam().equalVertexThreshold;
  btGenerateInternalEdgeInfo(&shape, &expected);
  shape.setTriangleInfoMap(nullptr);

  btTriangleInfoMap got;
  got.m_equalVertexThreshold = GetParam().equalVertexThreshold;
  ASSERT_TRUE(engine::MatchMeshEdges(*mesh, got));

  ASSERT_GT(expected.size(), 0);
  ASSERT_EQ(got.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    const int key = expected.getKeyAtIndex(i).getUid1();
    const btTriangleInfo& want = *expected.getAtIndex(i);
    const btTriangleInfo* have = got.find(key);
    ASSERT_NE(have, nullptr) << "triangle " << key;
    EXPECT_EQ(have->m_flags, want.m_flags) << "triangle " << key;
    EXPECT_EQ(have->m_edgeV0V1Angle, want.m_edgeV0V1Angle) << "triangle " << key;
    EXPECT_EQ(have->m_edgeV1V2Angle, want.m_edgeV1V2Angle) << "triangle " << key;
    EXPECT_EQ(have->m_edgeV2V0Angle, want.m_edgeV2V0Angle) << "triangle " << key;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshEdges,
    testing::Values(Case{"bent_sheet", [] { return BentSheet(60, 2, true); }, 1e-8f},
                    Case{"flat_shaded_sheet", [] { return BentSheet(40, 3, false); }, 1e-8f},
                    Case{"corners_within_the_tolerance", [] { return BentSheet(60, 2, false, 2e-4f); }, 1e-6f},
                    Case{"box", Box, 1e-8f}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
