/*
 * Lays elements out inside their parents and maps them to the screen. A rectangle is computed on
 * demand by recursing up the parents to the root canvas, and nothing of it is cached. Sync
 * reconciles the transform's local position with the anchored position by comparing against what
 * it wrote last, so the setters call it before they change a field. The screen queries build on
 * one matrix, which syncs the elements on the way down from the root.
 */
#include "engine/ui/rect_transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

glm::mat4 LocalMatrix(const Transform& t) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition());
  m *= glm::mat4_cast(t.localRotation());
  return glm::scale(m, t.localScale());
}

namespace {
// Yields the canvas only when it is enabled and a root; a nested or disabled canvas makes its
// object lay out by anchors like an ordinary element.
Canvas* RootCanvasOn(const SceneObject& o) {
  auto* c = o.GetComponent<Canvas>();
  return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

void RectTransform::Describe(TypeBuilder& t) {
  t.Name("RectTransform");
  t.Field("anchorMin", &RectTransform::anchorMin_);
  t.Field("anchorMax", &RectTransform::anchorMax_);
  t.Field("pivot", &RectTransform::pivot_);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
  t.Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::parentRectTransform() const {
  SceneObject* p = sceneObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  // Unlike RootCanvasOn, this accepts a nested canvas, so the result need not be the one that ends
  // the layout recursion.
  for (const SceneObject* o = &sceneObject(); o; o = o->parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

UiRect RectTransform::parentRect() {
  RectTransform* p = parentRectTransform();
  return p ? p->rect() : UiRect{};
}

UiRect RectTransform::rect() {
  if (Canvas* c = RootCanvasOn(sceneObject())) return c->rootRect();
  const UiRect parent = parentRect();
  // With a parent 400 wide, anchors 0 to 1 and a size delta of -20, the width is 380, and a pivot
  // of 0.5 puts the left edge at -190. When both anchors are equal, or there is no parent
  // rectangle, the size is just the size delta.
  const glm::vec2 size = parent.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  return UiRect{-pivot_ * size, size};
}

glm::vec2 RectTransform::AnchorReference() {
  const UiRect parent = parentRect();
  // The pivot picks the point between the anchors: anchors 0.2 and 0.6 with pivot 0.5 give 0.4 of
  // the parent's size.
  const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min + parent.size * anchor;
}

void RectTransform::Sync() {
  // A root canvas is placed by the canvas itself, not by anchors.
  if (RootCanvasOn(sceneObject())) return;
  const glm::vec2 reference = AnchorReference();
  glm::vec3 local = transform().localPosition();
  const glm::vec2 current(local.x, local.y);
  const SceneObject* parent = sceneObject().parent();
  // The parent is tested first because after a re-parenting the old reference belongs to another
  // rectangle and must not be used to measure the offset.
  if (synced_ && parent != syncedParent_) {
    // Re-parented (keeping its place): the offset is now measured from the new parent's anchors.
    anchoredPosition_ = current - reference;
  } else if (synced_ && current != writtenLocal_) {
    // Someone moved the transform since the last write. The offset is measured from the old
    // reference, as the parent may have changed size too: with the reference going from 100 to 150
    // and the element moved from 110 to 130, the offset becomes 30 and the element ends at 180.
    anchoredPosition_ = current - appliedReference_;
  }
  const glm::vec2 wanted = reference + anchoredPosition_;
  if (!synced_ || wanted != current) {
    local.x = wanted.x;
    local.y = wanted.y;
    transform().SetLocalPosition(local);
  }
  synced_ = true;
  syncedParent_ = parent;
  appliedReference_ = reference;
  writtenLocal_ = wanted;
}

glm::vec2 RectTransform::anchoredPosition() {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
  // Absorbs an outside move first. Otherwise the second Sync would notice that move, recompute the
  // anchored position from it and lose the new value.
  Sync();
  anchoredPosition_ = v;
  Sync();
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  Sync();
  anchorMin_ = v;
  Sync();
}

void RectTransform::SetAnchorMax(const glm::vec2& v) {
  Sync();
  anchorMax_ = v;
  Sync();
}

void RectTransform::SetPivot(const glm::vec2& v) {
  Sync();
  pivot_ = v;
  Sync();
}

void RectTransform::SetSizeDelta(const glm::vec2& v) {
  Sync();
  // No second Sync is needed: the reference point depends on the parent, the anchors and the
  // pivot, not on this element's own size. Children pick up the new size when they sync.
  sizeDelta_ = v;
}

void RectTransform::Set(const glm::vec2& anchorMin, const glm::vec2& anchorMax, const glm::vec2& pivot,
                        const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta) {
  Sync();
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  sizeDelta_ = sizeDelta;
  anchoredPosition_ = anchoredPosition;
  Sync();
}

void RectTransform::Stretch() {
  Set({0, 0}, {1, 1}, pivot_, {0, 0}, {0, 0});
  transform().SetLocalScale(glm::vec3(1.0f));
}

glm::mat4 RectTransform::localToScreenMatrix() {
  std::vector<SceneObject*> chain;
  Canvas* root = nullptr;
  for (SceneObject* o = &sceneObject(); o; o = o->parent()) {
    // The root's own transform stays out of the chain, since rootToScreenMatrix takes its place.
    if ((root = RootCanvasOn(*o))) break;
    chain.push_back(o);
  }
  if (!root) return glm::mat4(1.0f);
  glm::mat4 m = root->rootToScreenMatrix();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // Synced before its matrix is read, and from the root downwards, so a resized parent has
    // already moved the element. Objects without a rectangle still contribute their transform.
    if (auto* r = (*it)->GetComponent<RectTransform>()) r->Sync();
    m *= LocalMatrix((*it)->transform());
  }
  return m;
}

std::array<glm::vec2, 4> RectTransform::screenCorners() {
  const glm::mat4 m = localToScreenMatrix();
  const UiRect r = rect();
  auto at = [&](float x, float y) {
    const glm::vec4 p = m * glm::vec4(x, y, 0.0f, 1.0f);
    return glm::vec2(p.x, p.y);
  };
  const glm::vec2 lo = r.min, hi = r.max();
  return {at(lo.x, lo.y), at(lo.x, hi.y), at(hi.x, hi.y), at(hi.x, lo.y)};
}

UiRect RectTransform::screenRect() {
  const auto c = screenCorners();
  glm::vec2 lo = c[0], hi = c[0];
  for (const auto& p : c) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return UiRect{lo, hi - lo};
}

bool PointInQuad(const std::array<glm::vec2, 4>& quad, const glm::vec2& p) {
  // Inside a convex quad when the point is on the same side of every edge (either winding).
  bool anyPositive = false, anyNegative = false;
  for (int i = 0; i < 4; ++i) {
    const glm::vec2 a = quad[static_cast<std::size_t>(i)];
    const glm::vec2 b = quad[static_cast<std::size_t>((i + 1) % 4)];
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // A point exactly on an edge gives zero and sets neither flag, so the border counts as inside.
    if (cross > 0) anyPositive = true;
    if (cross < 0) anyNegative = true;
  }
  // A quad squashed to nothing (zero scale) contains nothing.
  const glm::vec2 d1 = quad[2] - quad[0], d2 = quad[3] - quad[1];
  if (d1.x * d2.y - d1.y * d2.x == 0.0f) return false;
  return !(anyPositive && anyNegative);
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& point) {
  return PointInQuad(screenCorners(), point);
}

}  // namespace engine
