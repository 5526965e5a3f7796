/*
 * Builds triangle meshes for simple solids, a flat grid and a profile swept along a path, from
 * code or from a JSON description. Box, Torus and Plane place quads themselves, while Sphere,
 * Cylinder and Capsule only compute a ring profile and leave the surface to Lathe. All of these
 * end in Tri, which decides the facing from a point known to lie behind the facet; Sweep has no
 * such point and relies on corner order. Vertices are not shared between triangles, so each
 * carries its own flat normal. FromDescription checks the keys, fills in defaults and calls the
 * matching generator.
 */
#include "engine/content/mesh_gen.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/content/json_convert.h"

namespace engine::meshes {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Appends one flat triangle, turned so that its normal points away from `inside`.
void Tri(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, const glm::vec3& inside, glm::vec2 ua = {0, 0},
         glm::vec2 ub = {1, 0}, glm::vec2 uc = {1, 1}) {
  glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate (a pole); nothing to draw
  n /= len;
  // The facet's centroid minus `inside` points outwards; a normal against it means the winding is
  // reversed. b and c swap together with their texture coordinates, so each corner keeps its own.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
    std::swap(b, c);
    std::swap(ub, uc);
    n = -n;
  }
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  m.positions.insert(m.positions.end(), {a, b, c});
  m.normals.insert(m.normals.end(), {n, n, n});
  m.uvs.insert(m.uvs.end(), {ua, ub, uc});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// The corners must go round the edge in order, in either direction: the quad is split along a-c,
// and Tri fixes the facing of each half. Every quad spans the whole 0 to 1 texture range.
void Quad(Mesh& m, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          const glm::vec3& inside) {
  Tri(m, a, b, c, inside, {0, 0}, {1, 0}, {1, 1});
  Tri(m, a, c, d, inside, {0, 0}, {1, 1}, {0, 1});
}

// A surface of revolution around y from a list of (radius, height) rings, each ring's facets
// pointing away from the axis point at its own height.
Mesh Lathe(const std::vector<glm::vec2>& rings, int segments, bool capBottom, bool capTop) {
  Mesh m;
  segments = std::max(segments, 3);
  auto at = [&](const glm::vec2& r, int s) {
    // Angle 0 lies on +z and turns towards +x: with 4 segments and radius 1, s = 1 gives (1, y,
    // 0). s = segments comes round to the start, which closes the ring without wrapping the index.
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return glm::vec3(std::sin(a) * r.x, r.y, std::cos(a) * r.x);
  };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const glm::vec3 inside(0, (rings[i].y + rings[i + 1].y) * 0.5f, 0);
    for (int s = 0; s < segments; ++s) {
      // Where a ring has radius 0, two corners of the quad coincide, so Tri drops one half and
      // keeps the other as the triangle at the pole.
      Quad(m, at(rings[i], s), at(rings[i], s + 1), at(rings[i + 1], s + 1), at(rings[i + 1], s), inside);
    }
  }
  // The reference point one unit above makes the bottom cap face down; the top cap uses one unit
  // below. A ring of radius 0 is already closed and needs no cap.
  if (capBottom && rings.front().x > 0) {
    const glm::vec3 centre(0, rings.front().y, 0);
    for (int s = 0; s < segments; ++s)
      Tri(m, centre, at(rings.front(), s), at(rings.front(), s + 1), centre + glm::vec3(0, 1, 0));
  }
  if (capTop && rings.back().x > 0) {
    const glm::vec3 centre(0, rings.back().y, 0);
    for (int s = 0; s < segments; ++s)
      Tri(m, centre, at(rings.back(), s), at(rings.back(), s + 1), centre - glm::vec3(0, 1, 0));
  }
  m.Touch();
  return m;
}

}  // namespace

Mesh Box(const glm::vec3& size) {
  Mesh m;
  const glm::vec3 h = size * 0.5f;
  const glm::vec3 c[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                          {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                           {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (const auto& f : faces) Quad(m, c[f[0]], c[f[1]], c[f[2]], c[f[3]], glm::vec3(0.0f));
  m.Touch();
  return m;
}

Mesh Sphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({std::sin(a) * radius, -std::cos(a) * radius});
  }
  profile.front().x = 0;
  // In float arithmetic sin(pi) is not exactly 0; the tiny radius left over could give sliver
  // triangles at the pole instead of degenerate ones that Tri drops.
  profile.back().x = 0;
  return Lathe(profile, segments, false, false);
}

Mesh Cylinder(float radius, float height, int segments) {
  return Lathe({{radius, -height * 0.5f}, {radius, height * 0.5f}}, segments, true, true);
}

Mesh Capsule(float radius, float height, int segments, int rings) {
  rings = std::max(rings, 1);
  // `height` is the full height with both domes: 2 with radius 0.5 leaves a straight part of 1, so
  // half is 0.5. When height is below twice the radius, half stays 0 and the shape is a sphere.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<glm::vec2> profile;
  for (int r = 0; r <= rings; ++r) {
    const float a = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({std::sin(a) * radius, -half - std::cos(a) * radius});
  }
  for (int r = 0; r <= rings; ++r) {
    const float a = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(rings);
    profile.push_back({std::cos(a) * radius, half + std::sin(a) * radius});
  }
  profile.front().x = 0;
  profile.back().x = 0;
  return Lathe(profile, segments, false, false);
}

Mesh Torus(float radius, float tube, int segments, int sides) {
  Mesh m;
  // At least 3 also keeps the `inside` point below defined: with 2 segments neighbouring
  // directions are opposite and their sum has no length to normalise.
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  auto centre = [&](int s) {
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return glm::vec3(std::sin(a), 0, std::cos(a));
  };
  auto at = [&](int s, int k) {
    const glm::vec3 dir = centre(s);
    const float b = 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
    // k = 0 is the outer rim and a quarter turn is the top: radius 1 and tube 0.25 give distance
    // 1.25 at height 0, then 1 at height 0.25.
    return dir * (radius + std::cos(b) * tube) + glm::vec3(0, std::sin(b) * tube, 0);
  };
  for (int s = 0; s < segments; ++s) {
    // The tube's axis between the two rings is inside every facet of this section.
    const glm::vec3 inside = glm::normalize(centre(s) + centre(s + 1)) * radius;
    for (int k = 0; k < sides; ++k) Quad(m, at(s, k), at(s + 1, k), at(s + 1, k + 1), at(s, k + 1), inside);
  }
  m.Touch();
  return m;
}

Mesh Plane(const glm::vec2& size, int subdivisions) {
  Mesh m;
  subdivisions = std::max(subdivisions, 1);
  const float n = static_cast<float>(subdivisions);
  for (int i = 0; i < subdivisions; ++i) {
    for (int j = 0; j < subdivisions; ++j) {
      const float x0 = (static_cast<float>(i) / n - 0.5f) * size.x,
                  x1 = (static_cast<float>(i + 1) / n - 0.5f) * size.x;
      const float z0 = (static_cast<float>(j) / n - 0.5f) * size.y,
                  z1 = (static_cast<float>(j + 1) / n - 0.5f) * size.y;
      // A reference point below the plane makes every cell face up. Each cell carries the full
      // texture range, so a texture repeats once per cell.
      Quad(m, {x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {0, -1, 0});
    }
  }
  m.Touch();
  return m;
}

std::vector<SweepFrame> FramesAlong(const std::vector<glm::vec3>& points, const glm::vec3& up) {
  std::vector<SweepFrame> frames;
  float distance = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Inner points take their direction from both neighbours, the ends from one: for (0,0,0),
    // (0,0,2), (2,0,2) the middle frame faces halfway between z and x, and the distances are 0, 2
    // and 4.
    const glm::vec3 prev = points[i > 0 ? i - 1 : i];
    const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i];
    glm::vec3 forward = next - prev;
    if (glm::length(forward) < 1e-9f) forward = {0, 0, 1};
    forward = glm::normalize(forward);
    glm::vec3 right = glm::cross(up, forward);
    // A path running along `up` gives no cross product to work with, so x is used as the right
    // direction.
    if (glm::length(right) < 1e-6f) right = {1, 0, 0};
    right = glm::normalize(right);
    if (i > 0) distance += glm::length(points[i] - points[i - 1]);
    frames.push_back({points[i], forward, glm::normalize(glm::cross(forward, right)), distance});
  }
  return frames;
}

Mesh Sweep(const std::vector<glm::vec2>& profileIn, const std::vector<SweepFrame>& path, bool closedProfile) {
  Mesh m;
  if (profileIn.size() < 2 || path.size() < 2) return m;
  std::vector<glm::vec2> profile = profileIn;
  if (closedProfile) {
    // Traced clockwise (x right, y up), the facets face outwards; turn the other way round.
    float area = 0;
    for (std::size_t i = 0; i < profile.size(); ++i) {
      const glm::vec2 a = profile[i], b = profile[(i + 1) % profile.size()];
      area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the signed area, positive for counter-clockwise: the square (0,0), (1,0),
    // (1,1), (0,1) gives 2 and is reversed.
    if (area > 0) std::reverse(profile.begin(), profile.end());
  }
  // One entry more than there are points, so a closed profile's last edge ends at the full
  // perimeter instead of back at 0: a unit square runs 0, 1, 2, 3, 4.
  std::vector<float> across(profile.size() + 1, 0.0f);
  for (std::size_t i = 1; i <= profile.size(); ++i)
    across[i] = across[i - 1] + glm::length(profile[i % profile.size()] - profile[i - 1]);
  auto place = [&](const SweepFrame& f, const glm::vec2& p) {
    const glm::vec3 right = glm::normalize(glm::cross(f.up, f.forward));
    return f.position + right * p.x + f.up * p.y;
  };
  // A closed profile has an extra edge from the last point to the first. The ends of the path are
  // left open in both cases.
  const std::size_t edges = closedProfile ? profile.size() : profile.size() - 1;
  for (std::size_t s = 0; s + 1 < path.size(); ++s) {
    for (std::size_t i = 0; i < edges; ++i) {
      const std::size_t j = (i + 1) % profile.size();
      const glm::vec3 a = place(path[s], profile[i]), b = place(path[s + 1], profile[i]);
      const glm::vec3 c = place(path[s + 1], profile[j]), d = place(path[s], profile[j]);
      // Texture coordinates are lengths, not fractions: u along the profile, v along the path, so
      // the texture keeps its scale however long the sweep is.
      const glm::vec2 ua(across[i], path[s].distance), ub(across[i], path[s + 1].distance);
      const glm::vec2 uc(across[i + 1], path[s + 1].distance), ud(across[i + 1], path[s].distance);
      // Winding a-b-c faces up for a left-to-right edge; no "inside" point exists for open shapes.
      for (int t = 0; t < 2; ++t) {
        const glm::vec3 p0 = a, p1 = t == 0 ? b : c, p2 = t == 0 ? c : d;
        const glm::vec2 q0 = ua, q1 = t == 0 ? ub : uc, q2 = t == 0 ? uc : ud;
        glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        const float len = glm::length(n);
        if (len < 1e-12f) continue;
        n /= len;
        const auto base = static_cast<std::uint32_t>(m.positions.size());
        m.positions.insert(m.positions.end(), {p0, p1, p2});
        m.normals.insert(m.normals.end(), {n, n, n});
        m.uvs.insert(m.uvs.end(), {q0, q1, q2});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
      }
    }
  }
  m.Touch();
  return m;
}

namespace {

bool Number(const nlohmann::json& d, const char* key, float& out, float fallback, std::string& error) {
  auto it = d.find(key);
  if (it == d.end()) {
    out = fallback;
    return true;
  }
  std::string inner;
  if (!json_value::ReadFloat(*it, out, inner) || out <= 0) {
    error = "/" + std::string(key) + ": expected a positive number";
    return false;
  }
  return true;
}

bool Count(const nlohmann::json& d, const char* key, int& out, int fallback, int least, std::string& error) {
  auto it = d.find(key);
  if (it == d.end()) {
    out = fallback;
    return true;
  }
  // Compared at 64 bits before the narrowing to int. The upper limit bounds the result: a plane at
  // 512 has 262144 cells with 6 vertices for each.
  if (!it->is_number_integer() || it->get<std::int64_t>() < least || it->get<std::int64_t>() > 512) {
    error = "/" + std::string(key) + ": expected a whole number from " + std::to_string(least) + " to 512";
    return false;
  }
  out = it->get<int>();
  return true;
}

}  // namespace

// Use `out` only after true: the colour is read when the new mesh is already in it.
bool FromDescription(const nlohmann::json& d, Mesh& out, std::string& error) {
  if (!d.is_object()) {
    error = "expected a mesh description object";
    return false;
  }
  auto gen = d.find("generate");
  if (gen == d.end() || !gen->is_string()) {
    error = "/generate: expected the name of a generator";
    return false;
  }
  const std::string kind = gen->get<std::string>();
  static const std::set<std::string> common = {"asset", "generate", "color", "name"};
  std::set<std::string> allowed;
  if (kind == "box")
    allowed = {"size"};
  else if (kind == "sphere")
    allowed = {"radius", "segments", "rings"};
  else if (kind == "cylinder")
    allowed = {"radius", "height", "segments"};
  else if (kind == "capsule")
    allowed = {"radius", "height", "segments", "rings"};
  else if (kind == "torus")
    allowed = {"radius", "tube", "segments", "sides"};
  else if (kind == "plane")
    allowed = {"size", "subdivisions"};
  else if (kind == "sweep")
    allowed = {"profile", "path", "closed", "up"};
  else {
    error = "/generate: unknown generator '" + kind + "'";
    return false;
  }
  // Checked before any value is read, so a key of another generator is a fault, not ignored:
  // "radius" on a box gives "/radius: unknown key 'radius' for box".
  for (auto it = d.begin(); it != d.end(); ++it) {
    if (!allowed.count(it.key()) && !common.count(it.key())) {
      error = "/" + it.key() + ": unknown key '" + it.key() + "' for " + kind;
      return false;
    }
  }
  float radius = 0, height = 0, tube = 0;
  int segments = 0, rings = 0, sides = 0, subdivisions = 0;
  std::string inner;
  if (kind == "box") {
    glm::vec3 size(1.0f);
    if (d.contains("size") && !json_value::ReadVec3(d["size"], size, inner)) {
      error = "/size" + (inner.front() == '/' ? inner : ": " + inner);
      return false;
    }
    out = Box(size);
  } else if (kind == "sphere") {
    if (!Number(d, "radius", radius, 0.5f, error) || !Count(d, "segments", segments, 16, 3, error) ||
        !Count(d, "rings", rings, 8, 2, error))
      return false;
    out = Sphere(radius, segments, rings);
  } else if (kind == "cylinder") {
    if (!Number(d, "radius", radius, 0.5f, error) || !Number(d, "height", height, 1.0f, error) ||
        !Count(d, "segments", segments, 16, 3, error))
      return false;
    out = Cylinder(radius, height, segments);
  } else if (kind == "capsule") {
    if (!Number(d, "radius", radius, 0.5f, error) || !Number(d, "height", height, 2.0f, error) ||
        !Count(d, "segments", segments, 16, 3, error) || !Count(d, "rings", rings, 4, 1, error))
      return false;
    out = Capsule(radius, height, segments, rings);
  } else if (kind == "torus") {
    if (!Number(d, "radius", radius, 1.0f, error) || !Number(d, "tube", tube, 0.25f, error) ||
        !Count(d, "segments", segments, 24, 3, error) || !Count(d, "sides", sides, 8, 3, error))
      return false;
    out = Torus(radius, tube, segments, sides);
  } else if (kind == "plane") {
    glm::vec2 size(1.0f);
    if (d.contains("size") && !json_value::ReadVec2(d["size"], size, inner)) {
      error = "/size" + (inner.front() == '/' ? inner : ": " + inner);
      return false;
    }
    if (!Count(d, "subdivisions", subdivisions, 1, 1, error)) return false;
    out = Plane(size, subdivisions);
  } else {
    auto readList = [&](const char* key, auto& list, auto read) {
      auto it = d.find(key);
      // Sweep returns an empty mesh for fewer than two points, so that case is refused here with a
      // message.
      if (it == d.end() || !it->is_array() || it->size() < 2) {
        error = "/" + std::string(key) + ": expected an array of at least two points";
        return false;
      }
      list.resize(it->size());
      for (std::size_t i = 0; i < it->size(); ++i) {
        std::string e;
        if (!read((*it)[i], list[i], e)) {
          // The nested place is kept: a bad y in the third path point, written as an object, reads
          // "/path/2/y: expected a number".
          error = "/" + std::string(key) + "/" + std::to_string(i) + (e.front() == '/' ? e : ": " + e);
          return false;
        }
      }
      return true;
    };
    std::vector<glm::vec2> profile;
    std::vector<glm::vec3> points;
    if (!readList("profile", profile, json_value::ReadVec2) ||
        !readList("path", points, json_value::ReadVec3))
      return false;
    bool closed = false;
    if (auto c = d.find("closed"); c != d.end()) {
      if (!c->is_boolean()) {
        error = "/closed: expected true or false";
        return false;
      }
      closed = c->get<bool>();
    }
    glm::vec3 up(0, 1, 0);
    if (d.contains("up") && !json_value::ReadVec3(d["up"], up, inner)) {
      error = "/up: " + inner;
      return false;
    }
    out = Sweep(profile, FramesAlong(points, up), closed);
  }
  if (auto c = d.find("color"); c != d.end()) {
    glm::vec4 colour;
    if (!json_value::ReadColor(*c, colour, inner)) {
      error = "/color: " + inner;
      return false;
    }
    out.colors.assign(out.positions.size(), colour);
  }
  out.name = kind;
  return true;
}

}  // namespace engine::meshes
