#pragma once
// Game-wide subjects, all made together on first use. The run is wired by direct calls; these
// exist for features that want to listen without being wired in. Every new engine (a launch, a
// test) starts them without subscribers.
#include <glm/glm.hpp>

#include "brim/core/simple_subject.h"
#include "engine/core/event.h"
#include "engine/core/static_reset.h"

class GameEvent {
 public:
  static engine::Event<glm::vec3>& GroundPointerDown() { return Hub().groundPointerDown; }
  static Brim::Core::SimpleSubject& Start() { return Hub().start; }
  static Brim::Core::SimpleSubject& Fail() { return Hub().fail; }
  static Brim::Core::SimpleSubject& Win() { return Hub().win; }
  static Brim::Core::SimpleSubject& OnEarnCoin() { return Hub().onEarnCoin; }

 private:
  struct Subjects {
    engine::Event<glm::vec3> groundPointerDown;
    Brim::Core::SimpleSubject start;
    Brim::Core::SimpleSubject fail;
    Brim::Core::SimpleSubject win;
    Brim::Core::SimpleSubject onEarnCoin;
  };
  static Subjects& Hub() {
    static Subjects subjects;
    static const bool registered = [] {
      // Cleared, not remade: references handed out stay valid.
      engine::StaticResets::Add(&subjects, [] {
        subjects.groundPointerDown.Clear();
        subjects.start.Clear();
        subjects.fail.Clear();
        subjects.win.Clear();
        subjects.onEarnCoin.Clear();
      });
      return true;
    }();
    (void)registered;
    return subjects;
  }
};
