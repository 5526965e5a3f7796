#pragma once
// Where the outside services' answers wait for the frame loop: a posted action runs on the game
// thread after the frame's updates and routines, never inside the call that posted it, once its
// delay (in real seconds; headless, a real second passes with 60 fixed frames) is over.
// The queue belongs to the current engine and is dropped with it.
#include <cstddef>
#include <functional>

namespace sdk {

class ServiceQueue {
 public:
  // Runs `action` at the earliest in the next pass of the frame loop after `delaySeconds`.
  static void Post(std::function<void()> action, double delaySeconds = 0);
  // Actions still waiting.
  static std::size_t Pending();
};

}  // namespace sdk
