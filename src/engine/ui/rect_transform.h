#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// The Transform's local position stays the truth for where the element sits (show/hide
// animations move it directly); the anchored position is that position measured from the anchor
// reference point, so the two are kept in step both ways: moving the transform changes the
// anchored position, and a parent that changes size moves the element with its anchors.
#include <array>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine {

class Canvas;

// An axis-aligned rectangle: the lower-left corner and the size (y up).
struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};
  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  bool Contains(const glm::vec2& p) const {
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
  }
};

class RectTransform : public Component {
 public:
  static void Describe(TypeBuilder& t);
  bool placedOnScreen() const override { return true; }

  glm::vec2 anchorMin() const { return anchorMin_; }
  glm::vec2 anchorMax() const { return anchorMax_; }
  glm::vec2 pivot() const { return pivot_; }
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  glm::vec2 anchoredPosition();
  // Each keeps the anchored position (the element moves with a new anchor or pivot).
  void SetAnchorMin(const glm::vec2& v);
  void SetAnchorMax(const glm::vec2& v);
  void SetPivot(const glm::vec2& v);
  void SetSizeDelta(const glm::vec2& v);
  void SetAnchoredPosition(const glm::vec2& v);
  // Anchors, pivot and size at once, e.g. when content is authored in code.
  void Set(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
           const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta);
  // Fills the parent exactly: anchors (0,0)-(1,1), no size delta, anchored position 0, scale 1.
  void Stretch();

  // This element's rectangle in its own local units, relative to its pivot.
  UiRect rect();
  // The parent's rectangle (the root canvas's, for a canvas), in the parent's local units.
  UiRect parentRect();
  RectTransform* parentRectTransform() const;
  // The nearest enabled canvas at or above this element; null when outside any canvas.
  Canvas* canvas() const;

  // From this element's local units to target pixels (origin bottom-left), through every
  // ancestor up to the root canvas. Identity outside a canvas.
  glm::mat4 localToScreenMatrix();
  // The rectangle's corners in target pixels: lower-left, upper-left, upper-right, lower-right.
  std::array<glm::vec2, 4> screenCorners();
  // The axis-aligned bounds of screenCorners().
  UiRect screenRect();
  // True when a pixel point lies inside the (possibly rotated) rectangle on screen.
  bool ContainsScreenPoint(const glm::vec2& point);

  // Brings the local position in step with the anchored position after outside changes.
  void Sync();

  void OnCreate() override { Sync(); }

 private:
  glm::vec2 AnchorReference();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  // What Sync last wrote, to tell our own writes from outside moves of the transform.
  bool synced_ = false;
  glm::vec2 appliedReference_{0.0f};
  glm::vec2 writtenLocal_{0.0f};
  const SceneObject* syncedParent_ = nullptr;  // compared only, never followed
};

// The local matrix of a transform: translate * rotate * scale.
glm::mat4 LocalMatrix(const Transform& t);
// True when `p` lies inside a convex quad given corner after corner (either winding).
bool PointInQuad(const std::array<glm::vec2, 4>& quad, const glm::vec2& p);

}  // namespace engine
