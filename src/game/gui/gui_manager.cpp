/*
 * Hands the engine the target frame rate as the manager starts.
 */
#include "game/gui/gui_manager.h"

#include "engine/core/time.h"

void GUIManager::OnStart() { engine::Time::SetTargetFrameRate(kTargetFrameRate); }
