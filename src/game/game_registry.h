#pragma once
// Registers the game's component types by name (for content files) and the resets of its statics.
// Called once by the app at start and by the game's tests.
void RegisterGameTypes();
