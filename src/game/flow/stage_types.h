#pragma once
// Registers the stage, rider and follow-camera component types and the resets of their statics.
void RegisterStageTypes();
