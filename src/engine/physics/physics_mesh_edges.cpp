#include "engine/physics/physics_mesh_edges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Bullet's generator asks the shape, once per triangle in index order and with that triangle's
// bounds, for the triangles to compare it with, and keeps what it learns of those sharing an
// edge. Asked of a bounding-volume tree it compares each triangle with every one whose bounds
// overlap (a dozen or more on a bent road sheet); this shape answers with just the triangles that
// share two corners with it. Any other question gets every triangle whose bounds overlap.
class EdgeNeighbours final : public btBvhTriangleMeshShape {
 public:
  EdgeNeighbours(btTriangleMesh& mesh, const unsigned char* verts, int numVerts, int stride, const unsigned char* idx,
                 int indexStride, int faces, float threshold)
      : btBvhTriangleMeshShape(&mesh, false, btVector3(0, 0, 0), btVector3(0, 0, 0), false) {
    const float tolerance = std::sqrt(threshold);
    const btVector3 scale = mesh.getScaling();
    std::vector<btVector3> points(static_cast<std::size_t>(numVerts));
    for (int i = 0; i < numVerts; ++i) {
      const auto* v = reinterpret_cast<const float*>(verts + static_cast<std::size_t>(i) * stride);
      points[i] = btVector3(v[0] * scale.x(), v[1] * scale.y(), v[2] * scale.z());
    }
    // Vertices within the tolerance of each other are one vertex (meshes repeat a corner for each
    // of its normals, and the seam of two meshes matches only within float error). Sorted along
    // the mesh's longest axis, each vertex is compared with those a tolerance further on.
    btVector3 lo = points.empty() ? btVector3(0, 0, 0) : points[0], hi = lo;
    for (const btVector3& v : points) {
      lo.setMin(v);
      hi.setMax(v);
    }
    const int axis = (hi - lo).maxAxis();
    std::vector<int> order(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return points[a][axis] < points[b][axis]; });
    std::vector<std::uint32_t> same(points.size());
    for (std::size_t i = 0; i < same.size(); ++i) same[i] = static_cast<std::uint32_t>(i);
    auto root = [&](std::uint32_t v) {
      while (same[v] != v) v = same[v] = same[same[v]];
      return v;
    };
    for (std::size_t i = 0; i < order.size(); ++i) {
      const btVector3& a = points[order[i]];
      for (std::size_t j = i + 1; j < order.size() && points[order[j]][axis] - a[axis] < tolerance; ++j) {
        if ((points[order[j]] - a).length2() < threshold) {
          const std::uint32_t ra = root(static_cast<std::uint32_t>(order[i]));
          const std::uint32_t rb = root(static_cast<std::uint32_t>(order[j]));
          same[std::max(ra, rb)] = std::min(ra, rb);
        }
      }
    }
    for (std::size_t i = 0; i < same.size(); ++i) same[i] = root(static_cast<std::uint32_t>(i));
    corners_.resize(static_cast<std::size_t>(faces) * 3);
    // Each triangle's three edges, keyed by their two vertices; equal keys are shared edges.
    std::vector<std::pair<std::uint64_t, int>> edges;
    edges.reserve(corners_.size());
    for (int f = 0; f < faces; ++f) {
      const auto* tri = reinterpret_cast<const unsigned*>(idx + static_cast<std::size_t>(f) * indexStride);
      for (int k = 0; k < 3; ++k) corners_[3 * f + k] = points[tri[k]];
      for (int k = 0; k < 3; ++k) {
        std::uint32_t a = same[tri[k]], b = same[tri[(k + 1) % 3]];
        if (a == b) continue;
        if (a > b) std::swap(a, b);
        edges.emplace_back((std::uint64_t{a} << 32) | b, f);
      }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(edges.size());
    for (std::size_t i = 0; i < edges.size();) {
      std::size_t j = i;
      while (j < edges.size() && edges[j].first == edges[i].first) ++j;
      for (std::size_t a = i; a < j; ++a) {
        for (std::size_t b = i; b < j; ++b) {
          if (edges[a].second != edges[b].second) pairs.emplace_back(edges[a].second, edges[b].second);
        }
      }
      i = j;
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    first_.assign(static_cast<std::size_t>(faces) + 1, 0);
    for (const auto& pair : pairs) ++first_[static_cast<std::size_t>(pair.first) + 1];
    for (std::size_t t = 1; t < first_.size(); ++t) first_[t] += first_[t - 1];
    neighbours_.resize(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) neighbours_[i] = pairs[i].second;
  }

  void processAllTriangles(btTriangleCallback* callback, const btVector3& lo, const btVector3& hi) const override {
    const int faces = static_cast<int>(first_.size()) - 1;
    if (next_ < faces && SameBounds(next_, lo, hi)) {
      const int t = next_++;
      for (std::size_t i = first_[t]; i < first_[t + 1]; ++i) Report(callback, neighbours_[i]);
      return;
    }
    for (int t = 0; t < faces; ++t) {
      btVector3 tlo, thi;
      Bounds(t, tlo, thi);
      if (TestAabbAgainstAabb2(lo, hi, tlo, thi)) Report(callback, t);
    }
  }

 private:
  void Bounds(int t, btVector3& lo, btVector3& hi) const {
    lo = hi = corners_[3 * t];
    for (int k = 1; k < 3; ++k) {
      lo.setMin(corners_[3 * t + k]);
      hi.setMax(corners_[3 * t + k]);
    }
  }
  bool SameBounds(int t, const btVector3& lo, const btVector3& hi) const {
    btVector3 tlo, thi;
    Bounds(t, tlo, thi);
    return tlo == lo && thi == hi;
  }
  void Report(btTriangleCallback* callback, int t) const {
    btVector3 tri[3] = {corners_[3 * t], corners_[3 * t + 1], corners_[3 * t + 2]};
    callback->processTriangle(tri, 0, t);
  }

  std::vector<btVector3> corners_;
  std::vector<std::size_t> first_;  // neighbours_ of triangle t: [first_[t], first_[t + 1])
  std::vector<int> neighbours_;
  mutable int next_ = 0;
};

}  // namespace

bool MatchMeshEdges(btTriangleMesh& mesh, btTriangleInfoMap& edges) {
  if (mesh.getNumSubParts() != 1) return false;
  const unsigned char* verts = nullptr;
  const unsigned char* idx = nullptr;
  int numVerts = 0, faces = 0, stride = 0, indexStride = 0;
  PHY_ScalarType type, indexType;
  mesh.getLockedReadOnlyVertexIndexBase(&verts, numVerts, type, stride, &idx, indexStride, faces, indexType, 0);
  const bool layout = type == PHY_FLOAT && indexType == PHY_INTEGER;
  if (layout && faces > 0) {
    EdgeNeighbours shape(mesh, verts, numVerts, stride, idx, indexStride, faces, edges.m_equalVertexThreshold);
    btGenerateInternalEdgeInfo(&shape, &edges);
    shape.setTriangleInfoMap(nullptr);
  }
  mesh.unLockReadOnlyVertexBase(0);
  return layout;
}

}  // namespace engine
