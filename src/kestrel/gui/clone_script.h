#pragma once
// Settings for the tool that makes a new screen's classes from a template; no run-time behaviour.
#include <string>

#include "engine/core/component.h"

namespace Kestrel::GUI {

class CloneScript : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder& t) {
    t.Field("newName", &CloneScript::newName);
    t.Field("newPath", &CloneScript::newPath);
  }
  std::string newName;
  std::string newPath = "Scripts/GUI";
};

}  // namespace Kestrel::GUI
