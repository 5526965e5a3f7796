#pragma once
// Shifting the world's origin (Engine::ShiftWorld): what moves and what stays.
//
// Every root object of the loaded scenes moves, with all it holds, except interface trees (those
// holding a component placed on screen). An object carrying a WorldGroup does not move itself:
// its children move instead, each by itself. Groups are the containers that stay at the origin
// while what they hold is placed in world coordinates (a stage, its road controller): were they
// moved, every shift would pile up in their own positions and in the opposite one of what they
// hold, and both would lose the float precision the shift is for.
//
// Then the systems move what they keep in world space (System::ShiftWorld: physics bodies and their
// contacts, world-position tweens), and every behaviour is told (Behaviour::OnWorldShift: world-space
// particles, heights kept in materials). The move does not count as a move of the transforms.
#include <vector>

#include "engine/core/component.h"

namespace engine {

class Scenes;

class WorldGroup : public Component {
 public:
  static void Describe(TypeBuilder& t);
};

// The transforms that take a shift themselves, topmost first.
std::vector<Transform*> WorldShiftTargets(Scenes& scenes);

}  // namespace engine
