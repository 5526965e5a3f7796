#pragma once
// The parameter list handed from ShowGUI / HideGUI down to a panel: an ordered list of loosely
// typed values. Only panels interpret it; a value read as the wrong kind is logged and replaced by
// a neutral default, never a crash.
//
//   manager->ShowGUI(GUIName::GUI_UIResultWinHandler, {100});
//   int coins = parameter.GetInt(0);
#include <cstddef>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/text_label.h"

namespace Kestrel::GUI {

class GUIValue {
 public:
  enum class Kind { Int, Bool, Float, Vector3, Text, Label };

  GUIValue(int v) : value_(v) {}                          // NOLINT: implicit, lists read naturally
  GUIValue(bool v) : value_(v) {}                         // NOLINT
  GUIValue(float v) : value_(v) {}                        // NOLINT
  GUIValue(double v) : value_(static_cast<float>(v)) {}   // NOLINT
  GUIValue(const glm::vec3& v) : value_(v) {}             // NOLINT
  GUIValue(std::string v) : value_(std::move(v)) {}       // NOLINT
  GUIValue(const char* v) : value_(std::string(v)) {}     // NOLINT
  GUIValue(engine::TextLabel* v) : value_(engine::Ref<engine::TextLabel>(v)) {}  // NOLINT
  GUIValue(engine::Ref<engine::TextLabel> v) : value_(std::move(v)) {}           // NOLINT

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool IsInt() const { return kind() == Kind::Int; }
  bool IsBool() const { return kind() == Kind::Bool; }
  bool IsFloat() const { return kind() == Kind::Float; }
  bool IsVector3() const { return kind() == Kind::Vector3; }
  bool IsText() const { return kind() == Kind::Text; }
  bool IsLabel() const { return kind() == Kind::Label; }

  // The value, or a default when it holds another kind (no log here; the list logs).
  int AsInt() const;
  bool AsBool() const;
  float AsFloat() const;
  glm::vec3 AsVector3() const;
  std::string AsText() const;
  // Null when it is not a label or the label is gone.
  engine::TextLabel* AsLabel() const;

 private:
  std::variant<int, bool, float, glm::vec3, std::string, engine::Ref<engine::TextLabel>> value_;
};

const char* ToString(GUIValue::Kind kind);

class GUIParameter {
 public:
  GUIParameter() = default;
  GUIParameter(std::initializer_list<GUIValue> values) : values_(values) {}
  explicit GUIParameter(std::vector<GUIValue> values) : values_(std::move(values)) {}

  std::size_t size() const { return values_.size(); }
  std::size_t Count() const { return values_.size(); }
  bool empty() const { return values_.empty(); }
  void Add(GUIValue value) { values_.push_back(std::move(value)); }
  // Null past the end.
  const GUIValue* At(std::size_t index) const { return index < values_.size() ? &values_[index] : nullptr; }
  const std::vector<GUIValue>& values() const { return values_; }

  bool Is(std::size_t index, GUIValue::Kind kind) const { return At(index) && At(index)->kind() == kind; }

  // Typed reads: a missing element or one of another kind logs an error naming the index and the
  // kinds, and gives the default (0, false, 0.0, zero vector, empty text, null).
  int GetInt(std::size_t index) const;
  bool GetBool(std::size_t index) const;
  float GetFloat(std::size_t index) const;
  glm::vec3 GetVector3(std::size_t index) const;
  std::string GetText(std::size_t index) const;
  engine::TextLabel* GetLabel(std::size_t index) const;

 private:
  bool Check(std::size_t index, GUIValue::Kind want) const;
  std::vector<GUIValue> values_;
};

}  // namespace Kestrel::GUI
