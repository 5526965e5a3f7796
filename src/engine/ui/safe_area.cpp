#include "engine/ui/safe_area.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void SafeAreaTop::Describe(TypeBuilder& t) { t.Name("SafeAreaTop"); }

void SafeAreaTop::OnUpdate() {
  auto* rt = sceneObject().GetComponent<RectTransform>();
  if (!rt) return;
  Canvas* canvas = rt->canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const float inset = scale > 0 ? Screen::safeInsetTop() / scale : 0.0f;
  if (std::abs(inset - applied_) < 1e-3f) return;
  // By the change only: where the template or a layout put it otherwise is kept.
  rt->SetAnchoredPosition(rt->anchoredPosition() + glm::vec2(0.0f, applied_ - inset));
  applied_ = inset;
}

}  // namespace engine
