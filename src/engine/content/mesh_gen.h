#pragma once
// Generated low-poly meshes. Every face has its own vertices and a flat normal (the game's look),
// uvs run 0..1 across each shape. Shapes are centred on the origin; y is up.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/mesh.h"

namespace engine::meshes {

Mesh Box(const glm::vec3& size);
Mesh Sphere(float radius, int segments = 16, int rings = 8);
// Along y, `height` from bottom to top cap.
Mesh Cylinder(float radius, float height, int segments = 16);
// Along y; `height` is the whole length, caps included (at least 2 × radius).
Mesh Capsule(float radius, float height, int segments = 16, int rings = 4);
// In the xz plane: `radius` to the middle of the tube, `tube` the tube's radius.
Mesh Torus(float radius, float tube, int segments = 24, int sides = 8);
// In the xz plane facing +y, `size` = (x, z), split into subdivisions × subdivisions quads.
Mesh Plane(const glm::vec2& size, int subdivisions = 1);

// One place along a sweep: where the profile stands and how it is turned.
struct SweepFrame {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::vec3 up{0, 1, 0};
  float distance = 0;  // along the path, for uvs
};
// A 2D profile (x to the right, y up) carried along `path`. An open profile traced from left to
// right faces up (a road surface); a closed one faces outwards whichever way it is traced.
Mesh Sweep(const std::vector<glm::vec2>& profile, const std::vector<SweepFrame>& path, bool closedProfile);
// Frames along a polyline, the up vector kept as close to `up` as the path allows.
std::vector<SweepFrame> FramesAlong(const std::vector<glm::vec3>& points, const glm::vec3& up = {0, 1, 0});

// A mesh from a description: {"generate": "box", "size": [1, 2, 1]}, {"generate": "sphere",
// "radius": 1, "segments": 16, "rings": 8}, cylinder (radius, height, segments), capsule (radius,
// height, segments, rings), torus (radius, tube, segments, sides), plane (size [x, z],
// subdivisions), sweep (profile [[x, y], ...], path [[x, y, z], ...], closed), and an optional
// "color" for every vertex. False with the fault in `error` for a bad description.
bool FromDescription(const nlohmann::json& description, Mesh& out, std::string& error);

}  // namespace engine::meshes
