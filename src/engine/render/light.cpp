/*
 * Keeps a process-wide list of enabled lights, in the order they were enabled, and hands out its
 * front as the main light. Enabling appends, disabling or destroying removes, so no pointer
 * outlives its light. The frame-wide settings are a singleton built on first use, which registers
 * its own reset just as the list does.
 */
#include "engine/render/light.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/static_reset.h"

namespace engine {

namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights = [] {
    StaticResets::Add(&lights, [] { lights.clear(); });
    return std::vector<Light*>{};
  }();
  return lights;
}
}  // namespace

void Light::Describe(TypeBuilder& t) {
  t.Name("Light");
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
}

glm::vec3 Light::direction() const { return glm::normalize(sceneObject().transform().forward()); }

// With A enabled before B, A is main; disabling A makes B main, and enabling A again puts it
// behind B.
Light* Light::main() {
  auto& l = Lights();
  return l.empty() ? nullptr : l.front();
}

Light::~Light() { OnDisable(); }

void Light::OnEnable() {
  auto& l = Lights();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}

void Light::OnDisable() {
  auto& l = Lights();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

RenderSettings& RenderSettings::Get() {
  static RenderSettings settings = [] {
    StaticResets::Add(&settings, [] { RenderSettings::Reset(); });
    return RenderSettings{};
  }();
  return settings;
}

void RenderSettings::Reset() { Get() = RenderSettings{}; }

}  // namespace engine
