// The game-wide subjects start every engine without the last one's subscribers.
#include "game/flow/game_event.h"
#include "support/test_world.h"

namespace {

using GameEvents = testing_support::TestWorld;

TEST_F(GameEvents, ANewEngineStartsWithoutTheLastOnesSubscribers) {
  int heard = 0;
  GameEvent::GroundPointerDown().Subscribe([&](glm::vec3) { ++heard; });
  for (auto* s : {&GameEvent::Start(), &GameEvent::Fail(), &GameEvent::Win(), &GameEvent::OnEarnCoin()}) {
    s->Subscribe([&] { ++heard; });
  }
  // Five subjects have a subscriber and one is raised, so heard becomes 1. This shows the
  // subscriptions work before Restart is expected to drop them.
  GameEvent::Win().OnNext();
  EXPECT_EQ(heard, 1);
  Restart();
  GameEvent::GroundPointerDown().Raise(glm::vec3(0));
  for (auto* s : {&GameEvent::Start(), &GameEvent::Fail(), &GameEvent::Win(), &GameEvent::OnEarnCoin()}) {
    EXPECT_EQ(s->subscriberCount(), 0u);
    // Raised with nobody listening: a lambda that outlived the restart would push heard past 1.
    s->OnNext();
  }
  EXPECT_EQ(heard, 1) << "nothing reached the old subscribers";
}

}  // namespace
