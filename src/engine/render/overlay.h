#pragma once
// Interface drawing hands the renderer batches of triangles to draw after a camera's 3D scene and
// image effects (or over the whole screen). Canvases are overlay sources; the renderer pulls their
// batches each frame, so neither side needs to know the other's insides.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/content/material.h"
#include "engine/content/texture.h"

namespace engine {

class Camera;

struct OverlayVertex {
  glm::vec3 position;  // pixels, origin bottom-left, y up (z ignored for screen-space batches)
  glm::vec2 uv;
  glm::vec4 color;  // multiplied with the texture
};

struct OverlayBatch {
  std::vector<OverlayVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles
  TexturePtr texture;                  // null = white
  MaterialPtr material;                // null = the default interface shader
  bool alphaIsCoverage = false;        // text atlases: single-channel coverage in the red channel
  // Optional scissor in pixels (x, y, width, height); width <= 0 = none.
  glm::ivec4 clip{0, 0, 0, 0};
};

class OverlaySource {
 public:
  virtual ~OverlaySource() = default;
  // Lower draws first.
  virtual int overlayOrder() const = 0;
  // The camera this source draws over; null = over everything, after all cameras.
  virtual const Camera* overlayCamera() const = 0;
  // Appends this frame's batches for a target of the given pixel size.
  virtual void CollectOverlay(int targetWidth, int targetHeight, std::vector<OverlayBatch>& out) = 0;
};

// Sources register while they are enabled (balanced, so a plain list is safe across engines).
void AddOverlaySource(OverlaySource* source);
void RemoveOverlaySource(OverlaySource* source);
// Sorted by overlayOrder.
std::vector<OverlaySource*> OverlaySources();

}  // namespace engine
