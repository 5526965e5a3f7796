// Scene files: read and build every top-level object.
#include <string_view>

#include "engine/content/templates.h"
#include "engine/core/json_read.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

SKYWHEEL_FUZZ_TARGET(scene) {
  skywheel_fuzz::EnsureWorld();
  const auto read = engine::ReadJson(std::string_view(reinterpret_cast<const char*>(data), size));
  // Input that is not valid JSON ends here as a plain refusal.
  if (!read.ok()) return 0;
  std::vector<std::string> errors;
  // Problems in the scene land in errors, which is not checked: a faulty scene may be reported,
  // but must not yield a null object.
  auto objects = engine::TemplateLoader::BuildScene(read.value, "Scenes/Fuzz.json", errors);
  for (const auto& object : objects) {
    if (!object) skywheel_fuzz::Broken("a built scene holds no empty objects");
  }
  return 0;
}
