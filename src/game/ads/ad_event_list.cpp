/*
 * Raises the code-side event, then runs the calls wired in content, provided the owner still
 * exists.
 */
#include "game/ads/ad_event_list.h"

#include "engine/ui/selectable.h"

void InvokeAdEvent(const engine::Component& owner, const engine::Event<>& event, const AdCallTargets& targets,
                   const AdCallMethods& methods) {
  // The ad components pass lists that are their own members, so the owner's survival must be known
  // before the lists are read.
  engine::Ref<engine::Component> self(const_cast<engine::Component*>(&owner));
  event.Raise();
  if (!self) return;  // a subscriber destroyed the component
  engine::PersistentCalls{targets, methods}.Invoke(owner);
}
