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
  // How much of it is drawn, for things faded out of the way: 1 as its material says, 0 not at
  // all (its shadow stays), in between blended with the transparent ones.
  float fade = 1.0f;

  // World-space bounds of the mesh at the current transform (loose: the box of the moved box).
  Bounds worldBounds() const;

  static const std::vector<MeshRenderer*>& all();

  ~MeshRenderer() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
