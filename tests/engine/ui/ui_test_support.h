#pragma once
// Builders for interface trees in tests: a canvas over the screen and widgets placed on it.
#include <string>

#include "engine/core/screen.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "support/test_world.h"

namespace ui_testing {

inline engine::Canvas& MakeCanvas(const std::string& name = "Canvas", float match = 0.0f) {
  auto& o = engine::CreateObject(name);
  o.AddComponent<engine::RectTransform>();
  auto& canvas = o.AddComponent<engine::Canvas>();
  auto& scaler = o.AddComponent<engine::CanvasScaler>();
  scaler.matchWidthOrHeight = match;
  return canvas;
}

// A child with a rectangle of `size` whose pivot sits `position` from its parent's centre.
inline engine::RectTransform& MakeRect(engine::SceneObject& parent, const std::string& name,
                                       glm::vec2 position, glm::vec2 size) {
  auto& o = parent.CreateChild(name);
  auto& r = o.AddComponent<engine::RectTransform>();
  r.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  return r;
}

template <class W>
W& MakeWidget(engine::SceneObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size) {
  auto& r = MakeRect(parent, name, position, size);
  if constexpr (std::is_base_of_v<engine::Selectable, W>) r.sceneObject().AddComponent<engine::Image>();
  return r.sceneObject().AddComponent<W>();
}

}  // namespace ui_testing
