/*
 * Holds a process-wide map of reset functions and runs them on request, ordered by key address.
 */
#include "engine/core/static_reset.h"

#include <map>

namespace engine {

namespace {
std::map<const void*, std::function<void()>>& Resets() {
  static std::map<const void*, std::function<void()>> resets;
  return resets;
}
}  // namespace

// emplace keeps the first function registered for a key.
void StaticResets::Add(const void* key, std::function<void()> reset) { Resets().emplace(key, std::move(reset)); }

void StaticResets::RunAll() {
  for (auto& [key, reset] : Resets()) reset();
}

}  // namespace engine
