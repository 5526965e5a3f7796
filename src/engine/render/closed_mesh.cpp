#include "engine/render/closed_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace engine {

namespace {
// Flat-shaded meshes repeat a corner once per face: corners are matched by position, to a
// thousandth of a unit.
using Corner = std::tuple<long, long, long>;
Corner Key(const glm::vec3& p) {
  return {std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f)};
}
}  // namespace

bool IsClosedMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices) {
  if (indices.size() < 12 || indices.size() % 3 != 0) return false;  // a tetrahedron at least
  std::map<Corner, std::uint32_t> ids;
  std::vector<std::uint32_t> corner(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i) {
    corner[i] = ids.emplace(Key(positions[i]), static_cast<std::uint32_t>(ids.size())).first->second;
  }
  // Directed edges; a closed, consistently wound surface has each edge once each way.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
  edges.reserve(indices.size());
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      const std::uint32_t a = indices[t + e], b = indices[t + (e + 1) % 3];
      if (a >= positions.size() || b >= positions.size()) return false;
      if (corner[a] == corner[b]) continue;  // a degenerate edge bounds nothing
      edges.emplace_back(corner[a], corner[b]);
    }
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reversed(edges.size());
  std::transform(edges.begin(), edges.end(), reversed.begin(),
                 [](const auto& e) { return std::make_pair(e.second, e.first); });
  std::sort(edges.begin(), edges.end());
  std::sort(reversed.begin(), reversed.end());
  return !edges.empty() && edges == reversed;
}

}  // namespace engine
