#include "engine/ui/ui_input.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::vector<Graphic*> RaycastInterface(const glm::vec2& screenPoint) {
  std::vector<Graphic*> hits;
  auto roots = Canvas::RootCanvases();
  // The canvas drawn last is on top.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    Canvas* canvas = *it;
    // A canvas drawn into a render texture, or over a camera that draws nothing, is not on the screen.
    if (const Camera* cam = canvas->overlayCamera();
        cam && (cam->targetTexture || !cam->isActiveAndEnabled())) {
      continue;
    }
    std::vector<Graphic*> ordered;
    canvas->VisitGraphics([&](Graphic& g, const glm::mat4& m) {
      if (!g.raycastTarget) return;
      RectTransform* rt = g.rectTransform();
      if (!rt) return;
      const UiRect r = rt->rect();
      auto at = [&](float x, float y) {
        const glm::vec4 p = m * glm::vec4(x, y, 0.0f, 1.0f);
        return glm::vec2(p.x, p.y);
      };
      const glm::vec2 lo = r.min, hi = r.max();
      if (PointInQuad({at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)}, screenPoint)) {
        ordered.push_back(&g);
      }
    });
    hits.insert(hits.end(), ordered.rbegin(), ordered.rend());
  }
  return hits;
}

bool IsPointerOverInterface(const glm::vec2& screenPoint) { return !RaycastInterface(screenPoint).empty(); }

namespace {
// The widget that takes a press on `g`: the nearest enabled Selectable at or above it.
Selectable* HandlerFor(Graphic& g) {
  for (SceneObject* o = &g.sceneObject(); o; o = o->parent()) {
    for (auto* s : o->GetComponents<Selectable>()) {
      if (s->isActiveAndEnabled()) return s;
    }
  }
  return nullptr;
}

Selectable* TopHandler(const glm::vec2& point) {
  auto hits = RaycastInterface(point);
  return hits.empty() ? nullptr : HandlerFor(*hits.front());
}
}  // namespace

void UiInput::ProcessPointer(int pointerId, const glm::vec2& screenPoint, PointerPhase phase) {
  switch (phase) {
    case PointerPhase::Began: {
      // A touch that starts a second time without ending first: forget the old press.
      if (auto it = pressed_.find(pointerId); it != pressed_.end()) {
        if (Selectable* old = it->second.get()) old->OnPointerUp();
        pressed_.erase(it);
      }
      Selectable* s = TopHandler(screenPoint);
      if (!s || !s->IsInteractable()) return;
      pressed_[pointerId] = s;
      s->OnPointerDown();
      return;
    }
    case PointerPhase::Moved:
    case PointerPhase::Stationary: {
      auto it = pressed_.find(pointerId);
      if (it == pressed_.end()) return;
      if (Selectable* s = it->second.get()) {
        s->OnPointerHover(TopHandler(screenPoint) == s);
      } else {
        pressed_.erase(it);
      }
      return;
    }
    case PointerPhase::Ended:
    case PointerPhase::Canceled: {
      auto it = pressed_.find(pointerId);
      if (it == pressed_.end()) return;
      Ref<Selectable> target = it->second;
      pressed_.erase(it);
      Selectable* s = target.get();
      if (!s) return;
      s->OnPointerUp();
      if (phase == PointerPhase::Ended && target && TopHandler(screenPoint) == s) s->OnPointerClick();
      return;
    }
  }
}

void UiInput::CancelAll() {
  auto pressed = std::move(pressed_);
  pressed_.clear();
  for (auto& [id, ref] : pressed) {
    if (Selectable* s = ref.get()) s->OnPointerUp();
  }
}

Selectable* UiInput::pressedBy(int pointerId) const {
  auto it = pressed_.find(pointerId);
  return it == pressed_.end() ? nullptr : it->second.get();
}

void UiSystem::BeginFrame() {
  for (Canvas* c : Canvas::RootCanvases()) c->UpdateLayout();
  const InputSystem* touchInput = Engine::Current().GetSystem<InputSystem>();
  if (!touchInput) return;
  // A copy: a click handler may change what is on screen, never the list being walked.
  const std::vector<Touch> touches = touchInput->touches();
  for (const Touch& t : touches) {
    input_.ProcessPointer(t.fingerId, t.position, static_cast<PointerPhase>(t.phase));
  }
}

void UiSystem::ApplicationPause(bool paused) {
  if (paused) input_.CancelAll();
}

UiSystem& GetUiSystem() {
  Engine& engine = Engine::Current();
  if (auto* s = engine.GetSystem<UiSystem>()) return *s;
  // Input first, so its touch list is this frame's by the time the widgets read it.
  GetInputSystem();
  return engine.AddSystem<UiSystem>();
}

}  // namespace engine
