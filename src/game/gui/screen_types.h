#pragma once
// Registers the game's screens, the start-up components and the splash by name for content files.
void RegisterScreenTypes();
