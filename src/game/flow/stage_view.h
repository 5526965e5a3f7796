#pragma once
// The root of the stage: wires the player view and the follow camera found by name, prepares an
// interstitial and starts the stage music when created; reports the start and end of every run
// and shows the in-game and win screens.
#include <cstdint>
#include <string>

#include "brim/core/ui/model.h"
#include "engine/core/component.h"

class PlayerView;
class CameraView;

class StageView : public Brim::Core::AbstractView {
 public:
  static void Describe(engine::TypeBuilder& t);

  static inline engine::Ref<StageView> Instance;

  static constexpr std::int32_t WIN_REWARD = 100;  // coins the win screen pays out

  engine::Ref<PlayerView> playerView;
  engine::Ref<CameraView> cameraView;

  void OnCreate() override;
  void OnDestroy() override;

  void StartGame();
  void StartGameAfterTutorial();
  void EndGame(bool result);

  // "TitleScreen2" for odd stages, "TitleScreen1" for even ones.
  static std::string MusicKey(std::int32_t stage);
};
