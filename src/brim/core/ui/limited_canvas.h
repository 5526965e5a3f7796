#pragma once
// Keeps a canvas's content inside a maximum aspect ratio: a centred "Container" that never gets
// wider or taller than the ratio allows, black veils over the leftover bands, and ten stacked
// slots ("slot-0".."slot-9", later ones drawn over earlier ones) to put screens in.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace Brim::Core::UI {

class LimitedCanvas : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);
  static constexpr int kSlotCount = 10;
  static constexpr float kDefaultMaxAspectRatio = 37.0f / 18.0f;

  float maxAspectRatio = kDefaultMaxAspectRatio;
  engine::Ref<engine::SceneObject> container;
  engine::Ref<engine::RectTransform> canvasRect;
  engine::Ref<engine::RectTransform> containerRect;
  std::vector<engine::Ref<engine::RectTransform>> veilVRects;  // top, bottom
  std::vector<engine::Ref<engine::RectTransform>> veilHRects;  // left, right
  std::vector<engine::Ref<engine::SceneObject>> slots;

  void SetMaxAspectRatio(float ratio) { maxAspectRatio = ratio; }
  // Parents `go` under slot `slot` (clamped to 0..9) and stretches it over the slot.
  void Insert(engine::SceneObject& go, int slot);
  // Sizes the container and the veils for the canvas as it is now (also done every frame).
  void Limit();

  // Fills the parent exactly (anchors 0..1, no offset, no size delta, scale 1); adds a
  // rectangle to an object without one.
  static void Stretch(engine::SceneObject& object);

  void OnCreate() override;
  void OnUpdate() override { Limit(); }

 private:
  engine::RectTransform& MakeVeil(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                  glm::vec2 pivot);
};

}  // namespace Brim::Core::UI
