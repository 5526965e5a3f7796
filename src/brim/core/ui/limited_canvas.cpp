/*
 * Builds a container, four black veils and ten slots once on creation, then refits the container
 * and veils to the canvas rectangle on every update. The ratio bounds both directions, width to
 * height and height to width. Slots are stretched children of the container, so resizing that one
 * rectangle refits the screens inserted into them.
 */
#include "brim/core/ui/limited_canvas.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace Brim::Core::UI {

using engine::RectTransform;
using engine::SceneObject;

void LimitedCanvas::Describe(engine::TypeBuilder& t) {
  t.Field("maxAspectRatio", &LimitedCanvas::maxAspectRatio);
  t.Field("container", &LimitedCanvas::container);
  t.Field("canvasRect", &LimitedCanvas::canvasRect);
  t.Field("containerRect", &LimitedCanvas::containerRect);
  t.Field("veilVRects", &LimitedCanvas::veilVRects);
  t.Field("veilHRects", &LimitedCanvas::veilHRects);
  t.Field("slots", &LimitedCanvas::slots);
}

void LimitedCanvas::Stretch(SceneObject& object) {
  auto* r = object.GetComponent<RectTransform>();
  if (!r) r = &object.AddComponent<RectTransform>();
  r->Stretch();
}

RectTransform& LimitedCanvas::MakeVeil(const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                                       glm::vec2 pivot) {
  SceneObject& veil = sceneObject().CreateChild(name);
  auto& r = veil.AddComponent<RectTransform>();
  // Starts with no size; Limit() supplies the thickness. The pivot lies on the same canvas edge as
  // the anchors, so the band grows inward from that edge.
  r.Set(anchorMin, anchorMax, pivot, {0, 0}, {0, 0});
  veil.transform().SetLocalScale(glm::vec3(1.0f));
  veil.AddComponent<engine::Image>().color = {0, 0, 0, 1};
  return r;
}

void LimitedCanvas::OnCreate() {
  // A copy of a built canvas arrives with its container and veils already in place.
  if (container) return;
  canvasRect = GetComponent<RectTransform>();
  if (!canvasRect) canvasRect = &sceneObject().AddComponent<RectTransform>();

  SceneObject& box = sceneObject().CreateChild("Container");
  Stretch(box);
  container = &box;
  containerRect = box.GetComponent<RectTransform>();

  veilVRects = {&MakeVeil("topVeil", {0, 1}, {1, 1}, {0.5f, 1}),
                &MakeVeil("bottomVeil", {0, 0}, {1, 0}, {0.5f, 0})};
  veilHRects = {&MakeVeil("leftVeil", {0, 0}, {0, 1}, {0, 1}),
                &MakeVeil("rightVeil", {1, 0}, {1, 1}, {1, 1})};

  slots.clear();
  for (int i = 0; i < kSlotCount; ++i) {
    SceneObject& slot = box.CreateChild("slot-" + std::to_string(i));
    Stretch(slot);
    slots.emplace_back(&slot);
  }
  // Comes last because it reads the rectangles and veil lists filled above.
  Limit();
}

void LimitedCanvas::Limit() {
  RectTransform* canvas = canvasRect.get();
  if (!canvas) return;
  const glm::vec2 size = canvas->rect().size;
  const float w = size.x, h = size.y, r = maxAspectRatio;
  // The container is stretched, so its size delta is what it loses against the canvas. At 2400 x
  // 1000 with ratio 2, x is 2000 - 2400 = -400 and y is capped at 0; each side veil below then
  // gets 400 / 2 = 200.
  if (auto* c = containerRect.get()) c->SetSizeDelta({std::min(0.0f, h * r - w), std::min(0.0f, w * r - h)});
  // A band with no surplus gets zero extent: a negative one would draw turned inside out.
  for (auto& v : veilVRects) {
    if (v) v->SetSizeDelta({0, std::max(0.0f, (h - w * r) * 0.5f)});
  }
  for (auto& v : veilHRects) {
    if (v) v->SetSizeDelta({std::max(0.0f, (w - h * r) * 0.5f), 0});
  }
}

void LimitedCanvas::Insert(SceneObject& go, int slot) {
  // With no slots the upper bound below would be -1, under the lower bound, which std::clamp does
  // not allow.
  if (slots.empty()) return;
  const int index = std::clamp(slot, 0, static_cast<int>(slots.size()) - 1);
  SceneObject* target = slots[static_cast<std::size_t>(index)].get();
  if (!target) return;
  go.SetParent(target, false);
  Stretch(go);
}

}  // namespace Brim::Core::UI
