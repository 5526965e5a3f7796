/*
 * Reads loosely typed values back out in two layers. The As functions of a value quietly give a
 * default for another kind, while the Get functions of the list first pass through Check, which
 * logs the mismatch. Nothing is converted between kinds: the list {100} read with GetFloat(0) logs
 * an error and gives 0.
 */
#include "kestrel/gui/gui_parameter.h"

#include "engine/core/log.h"
#include "engine/ui/text_label.h"

namespace Kestrel::GUI {

// The kind is tested before std::get, which throws when the variant holds another type.
int GUIValue::AsInt() const { return IsInt() ? std::get<int>(value_) : 0; }
bool GUIValue::AsBool() const { return IsBool() ? std::get<bool>(value_) : false; }
float GUIValue::AsFloat() const { return IsFloat() ? std::get<float>(value_) : 0.0f; }
glm::vec3 GUIValue::AsVector3() const { return IsVector3() ? std::get<glm::vec3>(value_) : glm::vec3(0.0f); }
std::string GUIValue::AsText() const { return IsText() ? std::get<std::string>(value_) : std::string(); }
engine::TextLabel* GUIValue::AsLabel() const {
  return IsLabel() ? std::get<engine::Ref<engine::TextLabel>>(value_).get() : nullptr;
}

const char* ToString(GUIValue::Kind kind) {
  switch (kind) {
    case GUIValue::Kind::Int: return "an integer";
    case GUIValue::Kind::Bool: return "a boolean";
    case GUIValue::Kind::Float: return "a number";
    case GUIValue::Kind::Vector3: return "a 3-vector";
    case GUIValue::Kind::Text: return "a text";
    case GUIValue::Kind::Label: return "a text label";
  }
  return "?";
}

// Handles a missing element and a wrong kind alike. A text at index 0 read as an integer logs "GUI
// parameter 0: expected an integer, got a text (using the default)".
bool GUIParameter::Check(std::size_t index, GUIValue::Kind want) const {
  const GUIValue* v = At(index);
  if (v && v->kind() == want) return true;
  engine::Log::Error("GUI parameter " + std::to_string(index) + ": expected " + ToString(want) + ", got " +
                     (v ? ToString(v->kind()) : "nothing") + " (using the default)");
  return false;
}

int GUIParameter::GetInt(std::size_t index) const { return Check(index, GUIValue::Kind::Int) ? At(index)->AsInt() : 0; }
bool GUIParameter::GetBool(std::size_t index) const {
  // Check must come first: At gives null past the end, and only a passed Check makes the
  // dereference valid. A stored false and a failed read return the same, so only the log tells
  // them apart.
  return Check(index, GUIValue::Kind::Bool) && At(index)->AsBool();
}
float GUIParameter::GetFloat(std::size_t index) const {
  return Check(index, GUIValue::Kind::Float) ? At(index)->AsFloat() : 0.0f;
}
glm::vec3 GUIParameter::GetVector3(std::size_t index) const {
  return Check(index, GUIValue::Kind::Vector3) ? At(index)->AsVector3() : glm::vec3(0.0f);
}
std::string GUIParameter::GetText(std::size_t index) const {
  return Check(index, GUIValue::Kind::Text) ? At(index)->AsText() : std::string();
}
engine::TextLabel* GUIParameter::GetLabel(std::size_t index) const {
  return Check(index, GUIValue::Kind::Label) ? At(index)->AsLabel() : nullptr;
}

}  // namespace Kestrel::GUI
