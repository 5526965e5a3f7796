#pragma once
// The event lists of the publisher ad components: code subscribes to the component's event;
// scene content wires calls by target component and operation name in the lists "<Name>Targets"
// and "<Name>Methods" (like a button's click calls).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

using AdCallTargets = std::vector<engine::Ref<engine::Component>>;
using AdCallMethods = std::vector<std::string>;

// Subscribers first, then the wired calls.
void InvokeAdEvent(const engine::Component& owner, const engine::Event<>& event, const AdCallTargets& targets,
                   const AdCallMethods& methods);
