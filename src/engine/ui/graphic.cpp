/*
 * Turns a widget's rectangle into overlay geometry. An image takes its rectangle in local units,
 * shrinks it to the sprite's aspect if asked, and passes it to the quad helper, which maps the
 * corners to target pixels and adds them to a batch. The text label sends its glyphs through the
 * same helper, so corner order and winding are decided here for both.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Describe(TypeBuilder& t) {
  t.Name("Graphic");
  t.Field("color", &Graphic::color);
  t.Field("material", &Graphic::material);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void AppendQuad(OverlayBatch& batch, const glm::mat4& toScreen, const glm::vec2& min, const glm::vec2& max,
                const glm::vec2& uvMin, const glm::vec2& uvMax, const glm::vec4& color) {
  // Taken before the vertices go in, so a batch can hold many quads: the second one starts at 4
  // and gets the indices 4, 5, 6, 4, 6, 7.
  const auto base = static_cast<std::uint32_t>(batch.vertices.size());
  auto vertex = [&](float x, float y, float u, float v) {
    const glm::vec4 p = toScreen * glm::vec4(x, y, 0.0f, 1.0f);
    batch.vertices.push_back({glm::vec3(p), glm::vec2(u, v), color});
  };
  vertex(min.x, min.y, uvMin.x, uvMin.y);
  vertex(min.x, max.y, uvMin.x, uvMax.y);
  vertex(max.x, max.y, uvMax.x, uvMax.y);
  vertex(max.x, min.y, uvMax.x, uvMin.y);
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) batch.indices.push_back(base + i);
}

void Image::Describe(TypeBuilder& t) {
  Graphic::Describe(t);
  t.Name("Image");
  t.Field("sprite", &Image::sprite);
  t.Field("preserveAspect", &Image::preserveAspect);
}

void Image::AppendBatches(const glm::mat4& toScreen, std::vector<OverlayBatch>& out) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  const UiRect r = rt->rect();
  glm::vec2 lo = r.min, hi = r.max();
  if (preserveAspect && sprite && sprite->width() > 0 && sprite->height() > 0 && r.size.x > 0 &&
      r.size.y > 0) {
    const float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
    glm::vec2 size = r.size;
    // A 200x100 rectangle with a square sprite has ratio 2 against 1, so the width drops to 100
    // and the quad starts 50 units in.
    if (size.x / size.y > aspect) {
      size.x = size.y * aspect;
    } else {
      size.y = size.x / aspect;
    }
    lo = r.center() - size * 0.5f;
    hi = lo + size;
  }
  OverlayBatch batch;
  batch.texture = sprite;
  batch.material = material;
  AppendQuad(batch, toScreen, lo, hi, {0, 0}, {1, 1}, drawColor());
  out.push_back(std::move(batch));
}

}  // namespace engine
