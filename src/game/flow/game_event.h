#pragma once
// Game-wide subjects, all made together on first use. The run is wired by direct calls; these
// exist for features that want to listen without being wired in.
#include <glm/glm.hpp>

#include "brim/core/simple_subject.h"
#include "engine/core/event.h"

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
    return subjects;
  }
};
