// Object templates: read, build, and write back what was built.
#include <string_view>

#include "engine/content/template_writer.h"
#include "engine/content/templates.h"
#include "engine/core/json_read.h"
#include "fuzz_target.h"
#include "fuzz_world.h"

SKYWHEEL_FUZZ_TARGET(template) {
  skywheel_fuzz::EnsureWorld();
  const auto read = engine::ReadJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!read.ok()) return 0;
  std::vector<std::string> errors;
  // A null root means the template was refused, which is allowed.
  auto root = engine::TemplateLoader::Build(read.value, "Prefabs/Fuzz.json", errors);
  // The text is thrown away; the point is that whatever could be built can also be written without
  // a crash.
  if (root) (void)engine::TemplateWriter::Write(*root).dump();
  return 0;
}
