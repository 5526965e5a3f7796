#include "game/flow/main.h"

#include "brim/core/sound/sound_manager.h"
#include "brim/core/ui/screen_loader.h"
#include "engine/core/time.h"
#include "game/ads/ads_manager.h"
#include "game/data/player_data_manager.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/settings/sound_settings.h"

namespace Project {

void Main::OnStart() {
  engine::Time::SetTargetFrameRate(kTargetFrameRate);
  AdsManager::Initialize();
  PlayerDataManagerReference::StartRealMode();
  // The stored switches hold from the first note on, not only after the player touches them.
  SoundSettings::Update();
  Brim::Core::Sound::SoundManager::StopAll();
  Brim::Core::UI::ScreenLoader::maxAspectRatio = kMaxAspectRatio;
  if (GUIManager* gui = GUIManager::instance()) gui->ShowGUI(GUIName::GUI_UIMainMenuHandler, {});
}

void Main::OnApplicationPause(bool isPaused) { AdsManager::Instance().OnApplicationPause(isPaused); }

}  // namespace Project
