/*
 * Holds a plain list of the enabled mesh renderers and works out the world box of each. A renderer
 * joins the list when enabled and leaves it when disabled or destroyed. The list holds raw
 * pointers and owns nothing, so that last removal is what keeps it from pointing at dead objects.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> renderers = [] {
    StaticResets::Add(&renderers, [] { renderers.clear(); });
    return std::vector<MeshRenderer*>{};
  }();
  return renderers;
}
}  // namespace

void MeshRenderer::Describe(TypeBuilder& t) {
  t.Name("MeshRenderer");
  t.Field("mesh", &MeshRenderer::mesh);
  t.Field("material", &MeshRenderer::material);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
  t.Field("fade", &MeshRenderer::fade);
}

Bounds MeshRenderer::worldBounds() const {
  Bounds out;
  // Without vertices the box shrinks to a point at the object's position.
  if (!mesh || mesh->positions.empty()) {
    out.min = out.max = sceneObject().transform().position();
    return out;
  }
  const Bounds local = mesh->ComputeBounds();
  const glm::mat4& m = sceneObject().transform().localToWorldMatrix();
  const glm::vec3 c = glm::vec3(m * glm::vec4(local.center(), 1.0f));
  const glm::vec3 e = local.size() * 0.5f;
  glm::vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) {
    // Absolute values add up each local axis's reach along world axis i. Half sizes of 1 turned 45
    // degrees about y reach 0.707 + 0.707 = 1.414 along x.
    for (int j = 0; j < 3; ++j) extent[i] += std::abs(m[j][i]) * e[j];
  }
  out.min = c - extent;
  out.max = c + extent;
  return out;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() { return Renderers(); }

MeshRenderer::~MeshRenderer() { OnDisable(); }

void MeshRenderer::OnEnable() {
  auto& r = Renderers();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void MeshRenderer::OnDisable() {
  auto& r = Renderers();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace engine
