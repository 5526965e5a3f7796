/*
 * Builds the geometry of the meshes that follow a spline, and registers the spline types with
 * their JSON node format. Enabling a component subscribes it to its spline and builds once; after
 * that each rebuild of the spline runs Rebuild() again. Rebuild() lets the subclass's Build() fill
 * a new mesh in spline space, moves it into the object's own space, then shares it with the
 * sibling components and raises the event. One subclass sweeps a 2D outline along the curve, the
 * other lays bent copies of a source mesh, and both place their vertices by distance along the
 * curve.
 */
#include "engine/spline/spline_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_types.h"
#include "engine/content/json_convert.h"
#include "engine/content/mesh_gen.h"
#include "engine/core/log.h"
#include "engine/spline/swept_surface.h"

namespace engine {

using nlohmann::json;

// --- base ---

void SplineMeshBase::Describe(TypeBuilder& t) {
  t.Field("spline", &SplineMeshBase::spline);
  t.Field("from", &SplineMeshBase::from);
  t.Field("to", &SplineMeshBase::to);
}

Spline* SplineMeshBase::FindSpline() const {
  if (Spline* s = spline.get()) return s;
  return GetComponentInParent<Spline>();
}

void SplineMeshBase::OnEnable() {
  Spline* s = FindSpline();
  // The callback captures this, so the subscription must not outlive the enabled state;
  // OnDisable() disposes of it.
  if (s) subscription_ = s->rebuilt().Subscribe([this] { Rebuild(); });
  Rebuild();
}

void SplineMeshBase::OnDisable() { subscription_.Dispose(); }

void SplineMeshBase::Rebuild() {
  Spline* s = FindSpline();
  // Leaves before mesh_ is replaced, so an earlier mesh stays in place and rebuilt_ is not raised.
  if (!s) {
    Log::Warning("'" + name() + "': a bent mesh without a spline stays empty");
    return;
  }
  // A fresh mesh every time: copies of a template never share one.
  auto built = std::make_shared<Mesh>();
  Build(*s, *built);
  // Into this object's space when it does not sit where the spline does.
  const glm::mat4 toLocal = transform().worldToLocalMatrix() * s->transform().localToWorldMatrix();
  if (toLocal != glm::mat4(1.0f)) {
    // The inverse transpose keeps normals perpendicular to their faces under uneven scale; they
    // are normalised again because it can change their length.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toLocal)));
    for (auto& p : built->positions) p = glm::vec3(toLocal * glm::vec4(p, 1.0f));
    for (auto& n : built->normals) n = glm::normalize(normalMatrix * n);
    // The exact surface follows a move and a turn; scaled, nearest points would not be kept, so
    // the mesh's own triangles serve instead.
    if (built->surface) built->surface = built->surface->Placed(toLocal);
  }
  built->name = name() + " (bent)";
  built->Touch();
  mesh_ = built;
  // Siblings are found through their reflected fields, so no renderer or collider type is named
  // here. SplineBentMesh's own input is called sourceMesh and is therefore never overwritten by
  // this.
  for (const auto& c : sceneObject().components()) {
    if (c.get() == this) continue;
    for (const auto& f : c->type().fields) {
      if (f.type == typeid(MeshPtr) && (f.name == "mesh" || f.name == "sharedMesh"))
        *static_cast<MeshPtr*>(f.address(*c)) = mesh_;
    }
  }
  // Raised last, so listeners already find the new mesh in mesh() and in the sibling fields.
  rebuilt_.Raise();
}

// --- profile ---

void SplineProfileMesh::Describe(TypeBuilder& t) {
  SplineMeshBase::Describe(t);
  t.Name("SplineProfileMesh");
  t.Field("profile", &SplineProfileMesh::profile);
  t.Field("width", &SplineProfileMesh::width);
  t.Field("closed", &SplineProfileMesh::closed);
  t.Field("step", &SplineProfileMesh::step);
  t.Field("color", &SplineProfileMesh::color);
}

void SplineProfileMesh::Build(const Spline& s, Mesh& out) const {
  std::vector<glm::vec2> shape = profile;
  if (shape.size() < 2) shape = {{-width * 0.5f, 0.0f}, {width * 0.5f, 0.0f}};
  const float total = s.length();
  // Percents become distances here, and from and to may come in either order: 0.75 and 0.25 on a
  // curve 100 long give a = 25 and b = 75.
  const float a = std::clamp(std::min(from, to), 0.0f, 1.0f) * total;
  const float b = std::clamp(std::max(from, to), 0.0f, 1.0f) * total;
  const float stride = std::max(step, 0.01f);
  // Rounded up, so sections are never farther apart than the stride: a 10.5 long part with step 1
  // gets 11 sections about 0.95 apart. The minimum of 1 also keeps the division by sections below
  // valid when a equals b.
  const int sections = std::max(1, static_cast<int>(std::ceil((b - a) / stride)));
  std::vector<meshes::SweepFrame> frames;
  std::vector<SweptSurface::Section> exact;
  frames.reserve(static_cast<std::size_t>(sections) + 1);
  exact.reserve(static_cast<std::size_t>(sections) + 1);
  for (int k = 0; k <= sections; ++k) {
    const float d = a + (b - a) * static_cast<float>(k) / static_cast<float>(sections);
    const SplineSample sample = s.EvaluateAtDistance(d);
    frames.push_back({sample.position, sample.tangent, sample.up, d});
    // Keeps the percent rather than the distance, because SweptSurface evaluates its copy of the
    // nodes by percent. Up (0,1,0) crossed with tangent (0,0,1) gives right (1,0,0).
    exact.push_back(
        {sample.percent, sample.position, glm::normalize(glm::cross(sample.up, sample.tangent)), sample.up});
  }
  out = meshes::Sweep(shape, frames, closed);
  // Must follow the sweep, which replaces out and decides how many vertices there are.
  out.colors.assign(out.positions.size(), color);
  // An open profile is a surface to ride on: physics meets wheels on the sweep itself.
  if (!closed && s.nodes.size() >= 2 && b > a) {
    out.surface = std::make_shared<SweptSurface>(s.nodes, shape, std::move(exact));
  }
}

// --- bent copies ---

void SplineBentMesh::Describe(TypeBuilder& t) {
  SplineMeshBase::Describe(t);
  t.Name("SplineBentMesh");
  t.Field("sourceMesh", &SplineBentMesh::sourceMesh);
  t.Field("count", &SplineBentMesh::count);
  t.Field("spacing", &SplineBentMesh::spacing);
}

void SplineBentMesh::Build(const Spline& s, Mesh& out) const {
  out = Mesh{};
  if (!sourceMesh || sourceMesh->positions.empty()) return;
  const Bounds bounds = sourceMesh->ComputeBounds();
  const float piece = bounds.size().z;
  const float total = s.length();
  const float a = std::clamp(std::min(from, to), 0.0f, 1.0f) * total;
  const float b = std::clamp(std::max(from, to), 0.0f, 1.0f) * total;
  // A source flat in z has no length to lay and would divide by zero below; out then stays an
  // empty mesh.
  if (piece <= 0 || b <= a) return;
  const float gap = std::max(spacing, 0.0f);
  int n = count;
  float stretch = 1;
  if (n <= 0) {
    // n copies need only n - 1 gaps, hence the extra gap in the numerator. With 10 to cover,
    // pieces of 3 and a gap of 1, floor(11 / 4) gives 2 copies and a stretch of 9 / 6 = 1.5,
    // filling 4.5 + 1 + 4.5 = 10. When not even one fits, the single copy is squeezed with a
    // stretch below 1. An explicit count keeps the stretch at 1 and is not cut off at b.
    n = std::max(1, static_cast<int>(std::floor((b - a + gap) / (piece + gap))));
    stretch = (b - a - gap * static_cast<float>(n - 1)) / (piece * static_cast<float>(n));
  }
  const Mesh& src = *sourceMesh;
  for (int k = 0; k < n; ++k) {
    const auto base = static_cast<std::uint32_t>(out.positions.size());
    const float start = a + static_cast<float>(k) * (piece * stretch + gap);
    for (std::size_t v = 0; v < src.positions.size(); ++v) {
      const glm::vec3 p = src.positions[v];
      // Source z becomes distance along the curve, with the lowest z landing on start; x and y
      // stay unscaled offsets from the curve.
      const SplineSample sample = s.EvaluateAtDistance(start + (p.z - bounds.min.z) * stretch);
      const glm::vec3 right = glm::normalize(glm::cross(sample.up, sample.tangent));
      out.positions.push_back(sample.position + right * p.x + sample.up * p.y);
      if (v < src.normals.size()) out.normals.push_back(glm::normalize(sample.rotation * src.normals[v]));
      if (v < src.uvs.size()) out.uvs.push_back(src.uvs[v]);
      if (v < src.colors.size()) out.colors.push_back(src.colors[v]);
    }
    for (auto i : src.indices) out.indices.push_back(base + i);
  }
  // A source with fewer normals, uvs or colors than positions would leave these arrays out of step
  // from the second copy on, so partial ones are recomputed or dropped.
  if (out.normals.size() != out.positions.size()) out.RecalculateNormals();
  if (out.uvs.size() != out.positions.size()) out.uvs.clear();
  if (out.colors.size() != out.positions.size()) out.colors.clear();
}

// --- registration ---

void RegisterSplineTypes() {
  RegisterContentTypes();
  TypeRegistry::Register<Spline>();
  TypeRegistry::Register<SplineProfileMesh>();
  TypeRegistry::Register<SplineBentMesh>();
  // {"position": [..], "direction": [..], "up": [..]}; direction and up may be left out.
  JsonConverters::RegisterWithList<SplineNode>(
      [](const json& j, SplineNode& out, std::string& error) {
        if (!j.is_object()) {
          error = "expected a node {\"position\": [x, y, z], \"direction\": [x, y, z]}";
          return false;
        }
        // Filled locally, so a failed read leaves out untouched.
        SplineNode node;
        bool hasPosition = false, hasDirection = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
          glm::vec3* slot = it.key() == "position"    ? &node.position
                            : it.key() == "direction" ? &node.direction
                            : it.key() == "up"        ? &node.up
                                                      : nullptr;
          if (!slot) {
            error = "/" + it.key() + ": unknown key '" + it.key() + "'";
            return false;
          }
          std::string inner;
          if (!json_value::ReadVec3(*it, *slot, inner)) {
            // A nested path is joined on: an inner "/1: bad" under position reads "/position/1:
            // bad", while a plain message follows a colon.
            error = "/" + it.key() + (inner.front() == '/' ? inner : ": " + inner);
            return false;
          }
          hasPosition = hasPosition || it.key() == "position";
          hasDirection = hasDirection || it.key() == "direction";
        }
        if (!hasPosition) {
          error = "/position: missing";
          return false;
        }
        // Has to wait for the end of the loop, since direction may be missing or position may come
        // last.
        if (!hasDirection) node.direction = node.position;  // smooth, from the neighbours
        out = node;
        return true;
      },
      [](const SplineNode& n) {
        return json{{"position", json_value::Write(n.position)},
                    {"direction", json_value::Write(n.direction)},
                    {"up", json_value::Write(n.up)}};
      });
}

}  // namespace engine
