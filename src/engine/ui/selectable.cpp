/*
 * Keeps the pressed and hover state of touchable widgets and tells listeners about clicks and
 * toggles. Pointer events change two flags, and ApplyLook derives the tint from them afresh after
 * each change. A click or a real toggle change first raises the code event, then runs the calls
 * listed in content, provided the widget survived its subscribers.
 */
#include "engine/ui/selectable.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

void Selectable::Describe(TypeBuilder& t) {
  t.Name("Selectable");
  t.Field("interactable", &Selectable::interactable);
  t.Field("transition", &Selectable::transition);
  t.Field("targetGraphic", &Selectable::targetGraphic);
  t.Field("normalColor", &Selectable::normalColor);
  t.Field("pressedColor", &Selectable::pressedColor);
  t.Field("disabledColor", &Selectable::disabledColor);
}

Graphic* Selectable::ResolveTargetGraphic() {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::ApplyLook() {
  if (transition != SelectableTransition::ColorTint) return;
  Graphic* g = ResolveTargetGraphic();
  if (!g) return;
  // The order matters: a disabled component gives its graphic back untinted, even if it is also
  // not interactable.
  if (!isActiveAndEnabled()) {
    g->SetTint(glm::vec4(1.0f));
  } else if (!interactable) {
    g->SetTint(disabledColor);
  } else if (pressed_ && over_) {
    g->SetTint(pressedColor);
  } else {
    g->SetTint(normalColor);
  }
}

void Selectable::SetInteractable(bool value) {
  interactable = value;
  // Without this, a widget made interactable again while still held would show as pressed.
  if (!value) pressed_ = false;
  ApplyLook();
}

void Selectable::OnPointerDown() {
  if (!IsInteractable()) return;
  pressed_ = true;
  over_ = true;
  ApplyLook();
}

void Selectable::OnPointerUp() {
  pressed_ = false;
  ApplyLook();
}

void Selectable::OnPointerHover(bool over) {
  over_ = over;
  ApplyLook();
}

void Selectable::OnEnable() { ApplyLook(); }

void Selectable::OnDisable() {
  pressed_ = false;
  over_ = false;
  ApplyLook();
}

void PersistentCalls::Invoke(const Component& owner) const {
  for (std::size_t i = 0; i < methods.size(); ++i) {
    const std::string& method = methods[i];
    // The method list sets the number of calls: a missing or dead target is logged and skipped,
    // and surplus targets are ignored.
    Component* target = i < targets.size() ? targets[i].get() : nullptr;
    if (!target) {
      Log::Error("No target for the call " + method + " on " + owner.name());
      continue;
    }
    const MethodInfo* m = target->type().FindMethod(method);
    if (!m) {
      Log::Error("No operation " + method + " on " + target->type().name + " (" + target->name() + ")");
      continue;
    }
    m->call(*target);
  }
}

void Button::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Name("Button");
  t.Field("onClickTargets", &Button::onClickTargets);
  t.Field("onClickMethods", &Button::onClickMethods);
}

void Button::Click() {
  if (!IsInteractable()) return;
  Ref<Button> self(this);
  onClick_.Raise();
  if (!self) return;  // a listener destroyed us
  // The temporary copies both lists, so an operation that edits them does not disturb the loop.
  PersistentCalls{onClickTargets, onClickMethods}.Invoke(*this);
}

void Toggle::Describe(TypeBuilder& t) {
  Selectable::Describe(t);
  t.Name("Toggle");
  t.Field("isOn", &Toggle::isOn);
  t.Field("graphic", &Toggle::graphic);
  t.Field("onValueChangedTargets", &Toggle::onValueChangedTargets);
  t.Field("onValueChangedMethods", &Toggle::onValueChangedMethods);
}

void Toggle::ApplyGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOn(bool value, bool notify) {
  if (isOn == value) {
    // The public field can be written directly, so the graphic is refreshed even when the value is
    // unchanged.
    ApplyGraphic();
    return;
  }
  // State and graphic change before listeners run, so they already see the new value.
  isOn = value;
  ApplyGraphic();
  if (!notify) return;
  Ref<Toggle> self(this);
  onValueChanged_.Raise(value);
  if (!self) return;
  PersistentCalls{onValueChangedTargets, onValueChangedMethods}.Invoke(*this);
}

void Toggle::OnPointerClick() {
  if (!IsInteractable()) return;
  SetIsOn(!isOn);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  ApplyGraphic();
}

}  // namespace engine
