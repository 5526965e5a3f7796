/*
 * Plays the start-up splash. Creation records the graphics under the logo and starts a routine
 * that launches the tweens, waits and then loads the next scene. The routine waits on time alone,
 * not on the tweens finishing. In each late update the recorded graphics take their alpha from the
 * logo's current one.
 */
#include "game/flow/splash_screen_view.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_tweens.h"

namespace Project::Screen::SplashScreen::View {

void SplashScreenView::Describe(engine::TypeBuilder& t) {
  t.Field("logoTransfrom", &SplashScreenView::logoTransfrom);
  t.Field("logo", &SplashScreenView::logo);
  t.Field("veil", &SplashScreenView::veil);
}

void SplashScreenView::OnCreate() {
  followers_.clear();
  if (engine::Image* image = logo.get()) {
    for (engine::Graphic* g : image->sceneObject().GetComponentsInChildren<engine::Graphic>(true)) {
      // The logo itself is left out, as scaling its alpha by itself every frame would compound. A
      // child recorded at 0.5 shows at 0.25 while the logo is at 0.5.
      if (g != image) followers_.push_back({g, g->color.a});
    }
  }
  StartRoutine(Splash());
}

void SplashScreenView::OnLateUpdate() {
  const engine::Image* image = logo.get();
  if (!image) return;
  for (auto& f : followers_) {
    if (engine::Graphic* g = f.graphic.get()) g->color.a = f.alpha * image->color.a;
  }
}

engine::Routine SplashScreenView::Splash() {
  if (engine::Image* v = veil.get()) {
    v->color = {0, 0, 0, 1};
    engine::UiTweens::Color(*v, {0, 0, 0, 0}, kVeilFadeSeconds);
  }
  if (engine::Image* l = logo.get()) {
    l->color = {1, 1, 1, 0};
    engine::UiTweens::Color(*l, {1, 1, 1, 1}, kLogoFadeSeconds);
  }
  OnLateUpdate();  // the title starts as hidden as the logo
  if (engine::RectTransform* rect = logoTransfrom.get()) {
    rect->SetAnchoredPosition({0, kLogoDropHeight});
    engine::UiTweens::AnchorPos(*rect, {0, 0}, kLogoDropSeconds)
        ->SetEase(engine::Ease::OutBounce, kLogoDropOvershoot)
        .SetSnapping(false);
  }
  // The longest tween lasts 2 s, so the logo rests in place for about 1.3 s.
  co_await engine::WaitSeconds(kWaitSeconds);
  engine::LoadScene(kNextScene);
}

}  // namespace Project::Screen::SplashScreen::View
