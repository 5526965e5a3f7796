#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share a mesh and a shader
// are drawn together in one instanced call, with each material's colour per instance, so a field of
// towers costs one draw.
#include <vector>

#include "engine/content/material.h"
#include "engine/content/mesh.h"
#include "engine/core/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  static void Describe(TypeBuilder& t);

  MeshPtr mesh;
  MaterialPtr material;
  bool castShadows = true;
  bool receiveShadows = true;

  // World-space bounds of the mesh at the current transform (loose: the box of the moved box).
  Bounds worldBounds() const;

  static const std::vector<MeshRenderer*>& all();

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
