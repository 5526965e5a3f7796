#pragma once
// Scene component: the publisher's banner. Sets the publisher up first when asked to.
#include "engine/core/component.h"

class VornBannerAds : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  bool setupOnAwake = false;
  bool showOnAwake = true;

  void Show();
  void Hide();

  void OnCreate() override;
};
