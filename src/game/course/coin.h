#pragma once
// Marks a coin template; nothing reads it.
#include "engine/core/component.h"

class Coin : public engine::Behaviour {};
