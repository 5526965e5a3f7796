/*
 * Each tween here is a getter and a setter for one widget property, which Make guards with a Ref
 * and hands to the generic value tween. The single-axis position tweens read the other axis back
 * at each step, so an X and a Y tween can run on one rectangle together.
 */
#include "engine/ui/ui_tweens.h"

namespace engine {

namespace {
// Setters reach the widget through a Ref: a tween stepping after its widget is gone does nothing.
template <class T, class W, class Get, class Set>
std::shared_ptr<ValueTween<T>> Make(W& widget, Get get, Set set, T to, float duration) {
  Ref<W> ref(&widget);
  return Tweens::To<T>(
      [ref, get]() -> T {
        W* w = ref.get();
        // The getter must return something even when the widget is gone, so it gives a
        // value-initialised T; the setter below then writes nothing.
        return w ? get(*w) : T{};
      },
      [ref, set](const T& v) {
        if (W* w = ref.get()) set(*w, v);
      },
      to, duration, &widget);
}
}  // namespace

std::shared_ptr<ValueTween<glm::vec4>> UiTweens::Color(Graphic& graphic, const glm::vec4& to,
                                                       float duration) {
  // Writes all four components, alpha included, so if it overlaps a Fade on the same graphic, the
  // tween that steps last decides the alpha.
  return Make<glm::vec4>(
      graphic, [](Graphic& g) { return g.color; }, [](Graphic& g, const glm::vec4& v) { g.color = v; }, to,
      duration);
}

std::shared_ptr<ValueTween<float>> UiTweens::Fade(Graphic& graphic, float alpha, float duration) {
  return Make<float>(
      graphic, [](Graphic& g) { return g.color.a; }, [](Graphic& g, const float& a) { g.color.a = a; }, alpha,
      duration);
}

std::shared_ptr<ValueTween<glm::vec2>> UiTweens::AnchorPos(RectTransform& rect, const glm::vec2& to,
                                                           float duration) {
  return Make<glm::vec2>(
      rect, [](RectTransform& r) { return r.anchoredPosition(); },
      [](RectTransform& r, const glm::vec2& v) { r.SetAnchoredPosition(v); }, to, duration);
}

std::shared_ptr<ValueTween<float>> UiTweens::AnchorPosX(RectTransform& rect, float x, float duration) {
  return Make<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().x; },
      [](RectTransform& r, const float& v) {
        // y is read at the moment of the write, not captured at the start: if another tween has
        // moved it from 0 to 20 by now, this step keeps 20.
        r.SetAnchoredPosition({v, r.anchoredPosition().y});
      },
      x, duration);
}

std::shared_ptr<ValueTween<float>> UiTweens::AnchorPosY(RectTransform& rect, float y, float duration) {
  return Make<float>(
      rect, [](RectTransform& r) { return r.anchoredPosition().y; },
      [](RectTransform& r, const float& v) {
        r.SetAnchoredPosition({r.anchoredPosition().x, v});
      },
      y, duration);
}

}  // namespace engine
