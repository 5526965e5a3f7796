/*
 * Derives a mesh's bounding box and its smoothed vertex normals from positions and triangle
 * indices.
 */
#include "engine/content/mesh.h"

#include <limits>

namespace engine {

Bounds Mesh::ComputeBounds() const {
  if (positions.empty()) return {};
  // Starts inside out, so the first point sets both corners.
  Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
  for (const auto& p : positions) {
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), glm::vec3(0.0f));
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const auto a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
    // in the shared normal.
    const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
  }
  Touch();
}

}  // namespace engine
