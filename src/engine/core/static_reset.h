#pragma once
// Statics of the game and toolkit (singleton slots, "already created" flags) register a reset here.
// Every new Engine runs them, so a fresh engine — a launch, or a test — starts from clean statics.
#include <functional>

namespace engine {

class StaticResets {
 public:
  // Registers `reset` once per `key` (use the address of the static it clears).
  static void Add(const void* key, std::function<void()> reset);
  static void RunAll();
};

}  // namespace engine
