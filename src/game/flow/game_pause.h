#pragma once
// The player's pause during a run. Escape, a phone's or a browser's back, or the in-game bar's
// pause button hold the game through the engine's pause (the path a lost focus takes: game time
// stands still, sounds are held, the store is written) and bring up the pause screen; the same
// keys or its Resume button let the run go on exactly where it stopped.
#include "engine/core/component.h"
#include "kestrel/gui/gui_handler_base.h"

class GamePause : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<GamePause> Instance;

  engine::Ref<Kestrel::GUI::GUIHandlerBase> pauseHandler;  // the pause screen's handler

  void OnCreate() override { Instance = this; }
  // Either key's release opens the pause, or closes it when it is up.
  void OnUpdate() override;

  // A run can be paused while the in-game display is up and neither the settings nor the pause
  // itself covers it.
  bool CanPause() const;
  bool IsPaused() const;
  void Pause();
  void Resume();
  // Ends the game, where the platform lets a program end itself.
  void Quit();
};
