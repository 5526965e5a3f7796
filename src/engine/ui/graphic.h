#pragma once
// Widgets that draw: the Graphic base (colour, material, whether it catches touches) and Image.
// Widgets are behaviours like the game's own scripts, so pausing a subtree switches them off too.
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/texture.h"
#include "engine/core/component.h"
#include "engine/render/overlay.h"

namespace engine {

class RectTransform;

class Graphic : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  glm::vec4 color{1.0f};
  MaterialPtr material;  // null = the default interface shader
  bool raycastTarget = true;

  glm::vec4 GetColor() const { return color; }
  void SetColor(const glm::vec4& c) { color = c; }
  // A multiplier set by a button's or toggle's pressed look; not part of `color`, so colour tweens
  // and tints do not fight.
  void SetTint(const glm::vec4& tint) { tint_ = tint; }
  glm::vec4 tint() const { return tint_; }
  glm::vec4 drawColor() const { return color * tint_; }

  RectTransform* rectTransform() const;

  // Appends this widget's triangles; `toScreen` maps its local units to target pixels.
  virtual void AppendBatches(const glm::mat4& toScreen, std::vector<OverlayBatch>& out) = 0;

 private:
  glm::vec4 tint_{1.0f};
};

class Image : public Graphic {
 public:
  static void Describe(TypeBuilder& t);

  TexturePtr sprite;  // null = a flat colour
  // Keeps the sprite's aspect inside the rectangle (centred).
  bool preserveAspect = false;

  void AppendBatches(const glm::mat4& toScreen, std::vector<OverlayBatch>& out) override;
};

// Appends a quad (four corners in local units, uv lower-left to upper-right) to `batch`.
void AppendQuad(OverlayBatch& batch, const glm::mat4& toScreen, const glm::vec2& min, const glm::vec2& max,
                const glm::vec2& uvMin, const glm::vec2& uvMax, const glm::vec4& color);

}  // namespace engine
