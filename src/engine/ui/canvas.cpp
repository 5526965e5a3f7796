/*
 * Turns a tree of UI objects into overlay batches for the renderer. Canvases join a shared list
 * and the overlay sources while enabled, but only a root canvas draws; nested ones are walked as
 * part of it. BuildBatches() fixes the target size, syncs the layout, walks the graphics depth
 * first with their matrices and merges neighbouring batches that look alike. Sizes, scale and the
 * root matrix all derive from pixelSize(), so the target size must be set before anything else in
 * a build.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_input.h"

namespace engine {

namespace {
// Enabled canvases in enable order (balanced by OnEnable / OnDisable, so safe across engines).
std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

bool SameLook(const OverlayBatch& a, const OverlayBatch& b) {
  // Everything that must agree before two batches can share one draw call.
  return a.texture == b.texture && a.material == b.material && a.alphaIsCoverage == b.alphaIsCoverage &&
         a.clip == b.clip;
}
}  // namespace

void Canvas::Describe(TypeBuilder& t) {
  t.Name("Canvas");
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("worldCamera", &Canvas::worldCamera);
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas::~Canvas() {
  // Covers a canvas destroyed while still registered, which would otherwise leave a dangling
  // pointer in both lists. After OnDisable() the flag is false and nothing is removed twice.
  if (registered_) {
    auto& list = EnabledCanvases();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    RemoveOverlaySource(this);
  }
}

void Canvas::OnEnable() {
  if (!registered_) {
    EnabledCanvases().push_back(this);
    AddOverlaySource(this);
    registered_ = true;
  }
  // Widgets need their input pass as soon as anything can be shown.
  GetUiSystem();
}

void Canvas::OnDisable() {
  if (!registered_) return;
  auto& list = EnabledCanvases();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  RemoveOverlaySource(this);
  registered_ = false;
}

bool Canvas::isRootCanvas() const {
  for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
    // Goes on to the top instead of stopping at the first hit, so the outermost enabled canvas
    // wins. Disabled canvases in between are passed over, as in isRootCanvas().
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

glm::ivec2 Canvas::pixelSize() const {
  // The cast is needed only because rootCanvas() returns a mutable pointer; nothing is changed
  // through it.
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->pixelSize();
  if (targetOverride_.x > 0 && targetOverride_.y > 0) return targetOverride_;
  if (renderMode == CanvasRenderMode::ScreenSpaceCamera) {
    if (const Camera* cam = worldCamera.get(); cam && cam->targetTexture) {
      // At least one pixel each way, so the scaler never sees an empty camera target.
      return {std::max(cam->pixelWidth(), 1), std::max(cam->pixelHeight(), 1)};
    }
  }
  return {Screen::width(), Screen::height()};
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
  const auto* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  return scaler->ScaleFactorFor(glm::vec2(pixelSize()));
}

UiRect Canvas::rootRect() const {
  const glm::vec2 size = glm::vec2(pixelSize()) / scaleFactor();
  return UiRect{-size * 0.5f, size};
}

glm::mat4 Canvas::rootToScreenMatrix() const {
  const glm::vec2 px(pixelSize());
  const float s = scaleFactor();
  // The scale is applied to a point first and the shift second, which puts the canvas origin at
  // the target's centre. On an 800 x 600 target with factor 2, (100, 50) lands on (600, 400).
  glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(px * 0.5f, 0.0f));
  return glm::scale(m, glm::vec3(s, s, 1.0f));
}

const Camera* Canvas::overlayCamera() const {
  return renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
}

void Canvas::UpdateLayout() {
  sceneObject().Visit([](SceneObject& o) {
    if (auto* r = o.GetComponent<RectTransform>()) r->Sync();
  });
}

void Canvas::VisitGraphics(const std::function<void(Graphic&, const glm::mat4&)>& visit) {
  if (!isActiveAndEnabled() || !isRootCanvas()) return;
  std::function<void(SceneObject&, const glm::mat4&)> walk = [&](SceneObject& o, const glm::mat4& parent) {
    if (!o.activeInHierarchy()) return;
    glm::mat4 m;
    // The root's own transform is ignored: its matrix comes from the target alone, and the
    // identity passed to the first call goes unused.
    if (&o == &sceneObject()) {
      m = rootToScreenMatrix();
    } else {
      // A switched-off nested canvas hides what it holds.
      if (auto* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
      m = parent * LocalMatrix(o.transform());
    }
    // An object's own graphics come before its children and siblings keep their order, so later
    // ones are drawn over earlier ones.
    for (auto* g : o.GetComponents<Graphic>()) {
      if (g->enabled()) visit(*g, m);
    }
    for (const auto& child : o.children()) walk(*child, m);
  };
  walk(sceneObject(), glm::mat4(1.0f));
}

std::vector<OverlayBatch> Canvas::BuildBatches(int targetWidth, int targetHeight) {
  std::vector<OverlayBatch> out;
  if (!isActiveAndEnabled() || !isRootCanvas()) return out;
  // Set before layout and walk because pixelSize() reads it, and through that scaleFactor() and
  // rootToScreenMatrix(). It is cleared at the end, so calls outside a build use the camera or
  // screen size again.
  targetOverride_ = {targetWidth, targetHeight};
  UpdateLayout();
  VisitGraphics([&](Graphic& g, const glm::mat4& m) {
    if (g.drawColor().a <= 0.0f) return;  // fully transparent: nothing to draw
    std::vector<OverlayBatch> own;
    g.AppendBatches(m, own);
    for (auto& b : own) {
      if (b.indices.empty()) continue;
      // Neighbours with the same look become one draw call.
      if (!out.empty() && SameLook(out.back(), b)) {
        auto& last = out.back();
        // Taken before the insert, as the new indices must skip the vertices already there: with 4
        // present, index 2 becomes 6.
        const auto base = static_cast<std::uint32_t>(last.vertices.size());
        last.vertices.insert(last.vertices.end(), b.vertices.begin(), b.vertices.end());
        for (auto i : b.indices) last.indices.push_back(base + i);
      } else {
        out.push_back(std::move(b));
      }
    }
  });
  targetOverride_ = {0, 0};
  return out;
}

void Canvas::CollectOverlay(int targetWidth, int targetHeight, std::vector<OverlayBatch>& out) {
  auto batches = BuildBatches(targetWidth, targetHeight);
  for (auto& b : batches) out.push_back(std::move(b));
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  for (Canvas* c : EnabledCanvases()) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // The sort must be stable, so that equal sortingOrder values keep the enable order of the list.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

void CanvasScaler::Describe(TypeBuilder& t) {
  t.Name("CanvasScaler");
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

float CanvasScaler::ScaleFactorFor(const glm::vec2& pixelSize) const {
  // A factor of zero or less counts as 1, because rootRect() divides by the result.
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  // Guards the divisions and logarithms below, which need positive sizes.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || pixelSize.x <= 0 || pixelSize.y <= 0) {
    return 1.0f;
  }
  // Blending in log space keeps a width-match and a height-match symmetric around the reference.
  const float logWidth = std::log2(pixelSize.x / referenceResolution.x);
  const float logHeight = std::log2(pixelSize.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With a 1080 x 1920 reference and a 2160 x 1920 target the logs are 1 and 0. Match 0 gives a
  // factor of 2, match 1 gives 1, and 0.5 gives 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
