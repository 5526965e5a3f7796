#include "game/camera/shining_effect.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"

namespace {
// The material the shine drives: the image's own. An image on the default interface shader gets
// a shine material of its own, so the sweep shows instead of going nowhere.
engine::MaterialPtr ImageMaterial(engine::Component& self) {
  auto* image = self.GetComponent<engine::Image>();
  if (!image) return nullptr;
  if (!image->material) image->material = std::make_shared<engine::Material>("Shine");
  return image->material;
}
}  // namespace

void ShiningEffect::Describe(engine::TypeBuilder& t) {
  t.Field("thisMat", &ShiningEffect::thisMat);
  t.Field("shiningPos", &ShiningEffect::shiningPos);
}

void ShiningEffect::OnStart() {
  thisMat = ImageMaterial(*this);
  if (!thisMat) engine::Log::Warning("ShiningEffect on '" + name() + "' needs an interface image");
}

void ShiningEffect::OnUpdate() {
  shiningPos += engine::Time::deltaTime();
  if (thisMat) thisMat->SetFloat("_ShineLocation", shiningPos);
  if (shiningPos > 2.5f) shiningPos = 0.0f;
}
