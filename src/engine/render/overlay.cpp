/*
 * Keeps a list of overlay sources it does not own: adding one twice leaves one entry, and a source
 * must be removed before it dies.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace engine {

namespace {
std::vector<OverlaySource*>& Sources() {
  static std::vector<OverlaySource*> sources;
  return sources;
}
}  // namespace

void AddOverlaySource(OverlaySource* source) {
  auto& s = Sources();
  if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void RemoveOverlaySource(OverlaySource* source) {
  auto& s = Sources();
  s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

std::vector<OverlaySource*> OverlaySources() {
  // Sorts a copy, so sources with equal order stay in registration order.
  auto s = Sources();
  std::stable_sort(s.begin(), s.end(),
                   [](auto* a, auto* b) { return a->overlayOrder() < b->overlayOrder(); });
  return s;
}

}  // namespace engine
