#pragma once
// The splash screen: the veil lifts, the logo fades in and drops into place with a bounce, and
// after 3.3 s the scene "Main" replaces the splash scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Project::Screen::SplashScreen::View {

class SplashScreenView : public engine::Behaviour {
 public:
  static constexpr float kVeilFadeSeconds = 0.2f;
  static constexpr float kLogoFadeSeconds = 1.0f;
  static constexpr float kLogoDropSeconds = 2.0f;
  static constexpr float kLogoDropOvershoot = 10.0f;
  static constexpr float kLogoDropHeight = 200.0f;
  static constexpr double kWaitSeconds = 3.3;
  static constexpr const char* kNextScene = "Main";

  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::RectTransform> logoTransfrom;
  engine::Ref<engine::Image> logo;
  engine::Ref<engine::Image> veil;

  void OnCreate() override;
  // The logo's title and other graphics under it fade with the logo's own alpha.
  void OnLateUpdate() override;

 private:
  engine::Routine Splash();

  struct Follower {
    engine::Ref<engine::Graphic> graphic;
    float alpha = 1.0f;  // its own alpha, scaled by the logo's
  };
  std::vector<Follower> followers_;
};

}  // namespace Project::Screen::SplashScreen::View
