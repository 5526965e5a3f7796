#pragma once
// Every component type and value converter content may name, from every layer: what the game
// registers when it starts and what the content check loads against.
namespace skywheel {
void RegisterAllTypes();
}
