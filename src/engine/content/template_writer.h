#pragma once
// Scene object trees back as template JSON, the form TemplateLoader reads: fields through their
// converters, references inside the tree as paths, to other templates by resource path.
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"

namespace engine {

class TemplateWriter {
 public:
  static nlohmann::json Write(const SceneObject& root);
};

}  // namespace engine
