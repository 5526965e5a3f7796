#pragma once
// Widgets that react to touches: the Selectable base (interactable flag, pressed look by tint),
// Button (click listeners) and Toggle (an on-state with value-changed listeners).
//
// Listeners come two ways: code subscribes to the events, and content lists calls of operations
// by name (target component + operation name, as registered with TypeBuilder::Method).
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class SelectableTransition { None = 0, ColorTint = 1 };

class Selectable : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);

  bool interactable = true;
  SelectableTransition transition = SelectableTransition::ColorTint;
  Ref<Graphic> targetGraphic;  // the graphic that shows the pressed look; default: one on this object
  glm::vec4 normalColor{1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  void SetInteractable(bool value);
  bool pressed() const { return pressed_; }

  // Pointer events, sent by the interface input (or a test) for a press on this widget.
  virtual void OnPointerDown();
  virtual void OnPointerUp();
  // The pointer was released over the widget it went down on.
  virtual void OnPointerClick() {}
  // The pointer left (false) or came back over (true) the widget while held.
  void OnPointerHover(bool over);

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Graphic* ResolveTargetGraphic();
  void ApplyLook();

 private:
  bool pressed_ = false;
  bool over_ = false;
};

// Calls of operations by name, filled from content: targets[i] gets methods[i].
struct PersistentCalls {
  std::vector<Ref<Component>> targets;
  std::vector<std::string> methods;
  void Invoke(const Component& owner) const;
};

class Button : public Selectable {
 public:
  static void Describe(TypeBuilder& t);

  Event<>& onClick() { return onClick_; }
  // Content-wired calls made on every click, after the subscribers.
  std::vector<Ref<Component>> onClickTargets;
  std::vector<std::string> onClickMethods;

  // Clicks as a press would (nothing when not interactable).
  void Click();
  void OnPointerClick() override { Click(); }

 private:
  Event<> onClick_;
};

class Toggle : public Selectable {
 public:
  static void Describe(TypeBuilder& t);

  bool isOn = true;
  Ref<Graphic> graphic;  // shown only while on (the check mark)
  std::vector<Ref<Component>> onValueChangedTargets;
  std::vector<std::string> onValueChangedMethods;

  Event<bool>& onValueChanged() { return onValueChanged_; }
  bool IsOn() const { return isOn; }
  // Changes the state; listeners hear of a real change only, and only when `notify`.
  void SetIsOn(bool value, bool notify = true);
  void OnPointerClick() override;
  void OnEnable() override;

 private:
  void ApplyGraphic();
  Event<bool> onValueChanged_;
};

}  // namespace engine
