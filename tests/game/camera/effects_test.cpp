/*
 * Checks the timing and the end states of four small visual effects: confetti bursts, a shine
 * sweep, timed removal and a screen that grows into view. Each test builds its objects in code,
 * steps the engine frame by frame and reads the state back from the scene. Most tests use the
 * normal frame length and stop shortly before and after the moment something is due, while the
 * sweep test uses half-second frames so that it can compare exact values. The confetti tests share
 * a rig whose raw pointers refer to objects owned by the scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/render/particle_system.h"
#include "engine/ui/graphic.h"
#include "game/camera/anim_show_screen.h"
#include "game/camera/auto_destruct.h"
#include "game/camera/confetti_controller.h"
#include "game/camera/shining_effect.h"
#include "support/test_world.h"

namespace {

// Steady half-second frames make the timings in these tests exact.
class Effects : public testing_support::TestWorld {
 protected:
  // Runs to an absolute engine time, not for a duration, and does nothing if that time has already
  // passed. The small margin keeps a rounding error in the clock from costing an extra frame.
  void StepTo(double seconds) {
    while (engine_->time().time < seconds - 1e-9) engine_->Frame();
  }
};

// Builds its own engine without calling the base SetUp, so it has to clear the captured log and
// reset the statics itself.
class HalfSecondFrames : public Effects {
 protected:
  void SetUp() override {
    engine::Log::ClearCapture();
    testing_support::ResetStatics();
    engine::EngineOptions o;
    o.frameStep = 0.5;
    engine_ = std::make_unique<engine::Engine>(o);
    // The cap on a frame's delta time has to be above 0.5, or each long frame would be cut short
    // and the sweep would no longer advance by 0.5.
    engine_->time().maximumDeltaTime = 1.0f;
  }
};

// --- ConfettiController ---

struct ConfettiRig {
  ConfettiController* controller;
  std::vector<engine::ParticleSystem*> effects;
  std::vector<engine::SceneObject*> places;
};

// Adds the controller first and fills its lists afterwards, so no frame may run until the rig is
// complete. Passing 0 places, or fewer places than effects, is allowed and sets up the warning
// cases.
ConfettiRig MakeConfetti(int effects, int places) {
  ConfettiRig rig;
  auto& root = engine::CreateObject("Confetti");
  rig.controller = &root.AddComponent<ConfettiController>();
  for (int i = 0; i < places; ++i) {
    auto& p = engine::CreateObject("Place" + std::to_string(i));
    p.transform().SetPosition({static_cast<float>(i) * 10.0f, 5, 0});
    rig.places.push_back(&p);
    rig.controller->positions.emplace_back(&p.transform());
  }
  for (int i = 0; i < effects; ++i) {
    auto& e = engine::CreateObject("Burst" + std::to_string(i));
    // A scale other than 1 makes it visible if moving the effect under a place changes its size.
    e.transform().SetLocalScale({2, 2, 2});
    auto& ps = e.AddComponent<engine::ParticleSystem>();
    // With automatic play, looping and steady emission all off, only the controller can start an
    // effect.
    ps.playOnAwake = false;
    ps.looping = false;
    ps.rateOverTime = 0;
    rig.effects.push_back(&ps);
    rig.controller->effects.emplace_back(&ps);
  }
  return rig;
}

TEST_F(Effects, ConfettiBurstsInTurnAtDifferentPlaces) {
  auto rig = MakeConfetti(3, 5);
  // When each effect starts playing, and under which place.
  std::vector<std::pair<double, engine::SceneObject*>> starts;
  std::vector<bool> was(3, false);
  // At 60 frames a second this covers 6 s, enough for the sixth burst at 5.0 s.
  for (int f = 0; f < 60 * 6; ++f) {
    engine_->Frame();
    for (int i = 0; i < 3; ++i) {
      const bool now = rig.effects[i]->isPlaying();
      // The controller moves an effect under the place where it bursts, so the parent at the
      // moment of starting tells which place was chosen.
      if (now && !was[i]) starts.emplace_back(engine_->time().time, rig.effects[i]->sceneObject().parent());
      was[i] = now;
      if (now) rig.effects[i]->Stop(false);  // so the next burst of the same effect shows as a new start
      was[i] = false;
    }
  }
  ASSERT_GE(starts.size(), 6u);
  // The first burst comes after 2 s and the others 0.6 s apart: the sixth is at 2.0 + 5 * 0.6 =
  // 5.0. A start may be seen up to one frame off.
  const double expected[] = {2.0, 2.6, 3.2, 3.8, 4.4, 5.0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(starts[i].first, expected[i], 1.0 / 60 + 1e-6) << "burst " << i;
  // Three effects make one cycle, so the first three starts have to use three different places. A
  // later cycle may use the same ones again.
  std::set<engine::SceneObject*> firstCycle{starts[0].second, starts[1].second, starts[2].second};
  EXPECT_EQ(firstCycle.size(), 3u) << "no two bursts of a cycle share a place";
  for (auto& s : starts) EXPECT_NE(s.second, nullptr);

  // Placed at the place's origin, keeping the effect's world scale.
  auto* e = rig.effects[0];
  EXPECT_NEAR(glm::length(e->transform().position() - e->sceneObject().parent()->transform().position()), 0,
              1e-4);
  EXPECT_NEAR(e->transform().lossyScale().x, 2, 1e-4);
}

TEST_F(Effects, ConfettiWithOnePlaceUsesItEveryTime) {
  auto rig = MakeConfetti(1, 1);
  int plays = 0;
  for (int f = 0; f < 60 * 5; ++f) {
    engine_->Frame();
    if (rig.effects[0]->isPlaying()) {
      ++plays;
      EXPECT_EQ(rig.effects[0]->sceneObject().parent(), rig.places[0]);
      // Stopped as soon as it is counted, so that a burst lasting several frames counts once.
      rig.effects[0]->Stop(false);
    }
  }
  EXPECT_EQ(plays, 5) << "at 2.0, 2.6, 3.2, 3.8, 4.4 s";
}

TEST_F(Effects, ConfettiShuffleIsAPermutation) {
  auto rig = MakeConfetti(2, 6);  // a cycle of two bursts: reshuffled every 1.2 s
  std::vector<engine::Transform*> original;
  for (auto& p : rig.controller->positions) original.push_back(p.get());
  const std::set<engine::Transform*> everyPlace(original.begin(), original.end());
  std::set<std::vector<engine::Transform*>> orders;
  std::set<engine::Transform*> firsts;
  const int cycles = 30;
  for (int k = 0; k < cycles; ++k) {
    // Two bursts of 0.6 s make a cycle of 1.2 s, so the samples at 2.1, 3.3, 4.5 s and so on each
    // fall 0.1 s into a new cycle.
    StepTo(2.1 + 1.2 * k);
    std::vector<engine::Transform*> now;
    for (auto& p : rig.controller->positions) now.push_back(p.get());
    // The list has six entries, so a place that was lost or entered twice would leave the set
    // smaller than the full one.
    ASSERT_EQ(std::set<engine::Transform*>(now.begin(), now.end()), everyPlace) << "cycle " << k;
    orders.insert(now);
    firsts.insert(now.front());
  }
  // Fails only if every sampled order was the one the rig started with.
  EXPECT_FALSE(orders.count(original) == 1 && orders.size() == 1) << "the shuffle moved nothing";
  // Six places allow 720 orders, so repeats among 30 cycles are rare. Up to three are tolerated.
  EXPECT_GE(orders.size(), static_cast<std::size_t>(cycles - 3)) << "a new order nearly every cycle";
  EXPECT_EQ(firsts, everyPlace) << "every place comes first at some point";
}

TEST_F(Effects, ConfettiWithoutPlacesWarnsInsteadOfSpinning) {
  auto rig = MakeConfetti(2, 0);
  // Past the 2 s at which a first burst would be due, so an effect that is not playing really was
  // not started.
  StepTo(3);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "needs effects and positions"));
  EXPECT_FALSE(rig.effects[0]->isPlaying());
}

TEST_F(Effects, ConfettiStopsWithItsObject) {
  auto rig = MakeConfetti(2, 2);
  // The first burst has happened and the second is due at 2.6 s. The effects are stopped by hand
  // after the controller is destroyed, so one found playing at 4 s could only have been started by
  // a controller still running.
  StepTo(2.1);
  engine::DestroyImmediate(&rig.controller->sceneObject());
  rig.effects[0]->Stop(false);
  rig.effects[1]->Stop(false);
  StepTo(4);
  EXPECT_FALSE(rig.effects[0]->isPlaying());
  EXPECT_FALSE(rig.effects[1]->isPlaying());
}

TEST_F(Effects, ConfettiWithFewerPlacesThanEffectsWarnsAndKeepsTime) {
  auto rig = MakeConfetti(3, 2);
  // The third effect's turn at 3.2 s is over by now. With only two places it has none to burst at,
  // while the first effect still plays.
  StepTo(4.0);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "fewer positions than effects"));
  EXPECT_TRUE(rig.effects[0]->isPlaying());
  EXPECT_FALSE(rig.effects[2]->isPlaying());
}

// --- ShiningEffect ---

TEST_F(HalfSecondFrames, ShineSweepsAndStartsAgainAfterTwoAndAHalfSeconds) {
  auto& o = engine::CreateObject("Badge");
  auto& image = o.AddComponent<engine::Image>();
  image.material = std::make_shared<engine::Material>("Shine");
  auto& shine = o.AddComponent<ShiningEffect>();
  std::vector<float> seen;
  for (int i = 0; i < 7; ++i) {
    engine_->Frame();
    // The default of -1 cannot be mistaken for a sweep position, so a value that was never written
    // would stand out.
    seen.push_back(image.material->GetFloat("_ShineLocation", -1));
  }
  // The position grows by the frame's 0.5 s. Reaching 2.5 does not end the sweep; 3.0 is past the
  // limit but still written, and the frame after it counts from 0 again to 0.5.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 0.5f}));
  // The effect works on the image's own material object, not on a copy.
  EXPECT_EQ(shine.thisMat, image.material);
}

TEST_F(Effects, ShineGivesAnImageOnTheDefaultShaderAMaterialOfItsOwn) {
  auto& o = engine::CreateObject("Badge");
  auto& image = o.AddComponent<engine::Image>();
  o.AddComponent<ShiningEffect>();
  StepFrames(2);
  ASSERT_NE(image.material, nullptr);
  EXPECT_EQ(image.material->shader(), "Shine");
  EXPECT_GT(image.material->GetFloat("_ShineLocation"), 0.0f);
}

TEST_F(Effects, ShineWithoutAnImageWarnsAndCountsOn) {
  auto& o = engine::CreateObject("Nothing");
  auto& shine = o.AddComponent<ShiningEffect>();
  StepFrames(3);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "needs an interface image"));
  // The position goes on counting even though there is no image to write it to.
  EXPECT_GT(shine.shiningPos, 0.0f);
}

// --- AutoDestruct ---

TEST_F(Effects, AutoDestructHidesOrDestroysAfterItsLifetime) {
  for (bool hide : {true, false}) {
    auto& o = engine::CreateObject("Spark");
    auto& a = o.AddComponent<AutoDestruct>();
    a._hideOnDestruct = hide;
    // The reference turns false once the object is destroyed, so the checks below go through it.
    // In the destroying case `o` must not be used after the countdown.
    engine::Ref<engine::SceneObject> ref(&o);
    const double start = engine_->time().time;
    // The lifetime is 1.5 s by default, and the two checks at 1.4 and 1.55 s enclose it. Times are
    // taken from the start of each pass, because the clock runs on between them.
    StepTo(start + 1.4);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->activeSelf());
    StepTo(start + 1.55);
    if (hide) {
      ASSERT_TRUE(ref);
      EXPECT_FALSE(ref->activeSelf()) << "hidden, kept for reuse";
    } else {
      EXPECT_FALSE(ref) << "destroyed";
    }
  }
}

TEST_F(Effects, ReEnablingAutoDestructStartsAFreshCountdown) {
  auto& o = engine::CreateObject("Spark");
  auto& a = o.AddComponent<AutoDestruct>();
  a._hideOnDestruct = true;
  StepTo(1.0);
  a.SetEnabled(false);
  a.SetEnabled(true);  // at 1.0 s
  // The new countdown runs from 1.0 to 2.5 s. The first one would have ended at 1.5, so an object
  // still active at 2.4 shows that it was cancelled.
  StepTo(2.4);
  EXPECT_TRUE(o.activeSelf()) << "not 0.5 s after the re-enabling";
  StepTo(2.55);
  EXPECT_FALSE(o.activeSelf());

  // A hidden pooled effect shown again counts down again.
  o.SetActive(true);
  const double shown = engine_->time().time;
  StepTo(shown + 1.4);
  EXPECT_TRUE(o.activeSelf());
  StepTo(shown + 1.55);
  EXPECT_FALSE(o.activeSelf());
}

// --- AnimShowScreen ---

TEST_F(Effects, ShowScreenGrowsFromSeventyPercentToFullSize) {
  auto& o = engine::CreateObject("Panel");
  o.transform().SetLocalScale({3, 3, 3});
  o.AddComponent<AnimShowScreen>();
  // The starting size is in place as soon as the component is added, before any frame runs. It
  // replaces the object's own scale of 3 rather than multiplying it, and z goes straight to 1
  // because only x and y grow.
  EXPECT_EQ(o.transform().localScale(), glm::vec3(0.7f, 0.7f, 1.0f));
  StepTo(0.25);
  const glm::vec3 mid = o.transform().localScale();
  EXPECT_GT(mid.x, 0.7f);
  EXPECT_LT(mid.x, 1.0f);
  EXPECT_FLOAT_EQ(mid.z, 1.0f);
  StepTo(0.6);
  EXPECT_NEAR(o.transform().localScale().x, 1.0f, 1e-5);
  EXPECT_NEAR(o.transform().localScale().y, 1.0f, 1e-5);
}

}  // namespace
