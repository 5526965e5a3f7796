#pragma once
// The win screen: showing it grants the reward, advances the stage and saves at once; its
// continue button passes through an interstitial and starts the next road.
#include <functional>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_label.h"
#include "kestrel/gui/gui_base.h"

class UIResultWin : public Kestrel::GUI::GUIBase {
 public:
  static constexpr float kVeilFadeSeconds = 0.3f;
  static constexpr const char* kWinSound = "WinSound";

  static void Describe(engine::TypeBuilder& t);

  engine::Ref<engine::Image> veil;
  engine::Ref<engine::Button> getCoinButton;  // continue
  engine::Ref<engine::Button> rewardButton;   // tripling; no code shows it
  engine::Ref<engine::TextLabel> coinText;
  engine::Ref<engine::TextLabel> tripleCoinText;
  engine::Ref<engine::Image> winText;
  engine::Ref<engine::Image> loseText;
  int coin = 0;
  bool isWin = false;
  // The next-road action, the same for every win screen.
  static const std::function<void()> goToNextRoad;

  // Reads the reward from element 0, grants and saves it, and brings the continue button in on a
  // later frame.
  bool Show(const Kestrel::GUI::GUIParameter& parameter) override;
  void Hide(const Kestrel::GUI::GUIParameter& parameter) override { GUIBase::Hide(parameter); }

  // Continue: once per showing (a second tap would skip a road).
  void OnClickGetCoinBtn();
  void WatchInterstitialAds(std::function<void()> callback);
  void OnClickRewardedBtn();
  void WatchRewardedAds(std::function<void()> callback);
  void NewWinScreenContext(std::function<void()> callback);
  void TripleCoin(int coin, std::function<void()> callback);
  // The reward as the bare number, and three times it.
  void SetCoin(int coin);
  void EnableButton();

  bool continueTaken() const { return continueTaken_; }

 private:
  static void GoToNextRoad();
  engine::Routine EnableButtonRoutine();
  bool continueTaken_ = false;
};
