#pragma once
// Keeps a rectangle anchored to the top of its canvas clear of the notch and the rounded corners:
// it moves down by the screen's top safe inset (Screen::safeInsetTop), in canvas units.
#include "engine/core/component.h"

namespace engine {

class SafeAreaTop : public Behaviour {
 public:
  static void Describe(TypeBuilder& t);
  void OnUpdate() override;

 private:
  float applied_ = 0.0f;  // canvas units it is moved down by now
};

}  // namespace engine
