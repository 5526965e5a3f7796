#pragma once
// Interface tweens: colour of images and labels, anchored position of a rectangle. Built on the
// generic value tween; each ends by itself when its widget is destroyed.
#include <glm/glm.hpp>

#include "engine/anim/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class UiTweens {
 public:
  static std::shared_ptr<ValueTween<glm::vec4>> Color(Graphic& graphic, const glm::vec4& to, float duration);
  // Only the alpha; the colour stays what it is at each step.
  static std::shared_ptr<ValueTween<float>> Fade(Graphic& graphic, float alpha, float duration);
  static std::shared_ptr<ValueTween<glm::vec2>> AnchorPos(RectTransform& rect, const glm::vec2& to,
                                                          float duration);
  static std::shared_ptr<ValueTween<float>> AnchorPosX(RectTransform& rect, float x, float duration);
  static std::shared_ptr<ValueTween<float>> AnchorPosY(RectTransform& rect, float y, float duration);
};

}  // namespace engine
