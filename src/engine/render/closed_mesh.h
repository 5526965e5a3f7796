#pragma once
// Whether the back faces of a mesh can be skipped: true when its triangles close it with one
// consistent winding (every edge, matched by position, is walked once in each direction), so from
// outside no back face is ever seen. Open meshes (planes, flags, sheets) and meshes with a face
// wound the other way are drawn two-sided.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

bool IsClosedMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices);

}  // namespace engine
