/*
 * Runs the win screen from reward to next road. Show pays the coins, advances the stage and saves
 * before the player presses anything, then a routine brings in the continue button. Continue goes
 * through an interstitial and the reward button through TripleCoin, and both end in GoToNextRoad,
 * which resets the run and hides the panel. The flag continueTaken_ is shared by both buttons, so
 * one showing can start only one next road.
 */
#include "game/gui/ui_result_win.h"

#include <string>

#include "brim/core/sound/sound_manager.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/ui_tweens.h"
#include "game/ads/ads_manager.h"
#include "game/camera/camera_view.h"
#include "game/course/road_controller.h"
#include "game/data/player_data_manager.h"
#include "game/flow/component_extensions.h"
#include "game/flow/player_view.h"
#include "game/gui/gui_manager.h"
#include "game/gui/gui_name.h"
#include "game/gui/ui_main_game.h"
#include "game/rider/unicycle.h"
#include "kestrel/gui/gui_animation.h"

// The lambda stands in a static member's initialiser, so it may call the private GoToNextRoad
// while outside code gets a public handle to it.
const std::function<void()> UIResultWin::goToNextRoad = [] { UIResultWin::GoToNextRoad(); };

void UIResultWin::Describe(engine::TypeBuilder& t) {
  GUIBase::Describe(t);
  t.Field("veil", &UIResultWin::veil);
  t.Field("getCoinButton", &UIResultWin::getCoinButton);
  t.Field("rewardButton", &UIResultWin::rewardButton);
  t.Field("coinText", &UIResultWin::coinText);
  t.Field("tripleCoinText", &UIResultWin::tripleCoinText);
  t.Field("winText", &UIResultWin::winText);
  t.Field("loseText", &UIResultWin::loseText);
  t.Field("coin", &UIResultWin::coin);
  t.Method("OnClickGetCoinBtn", &UIResultWin::OnClickGetCoinBtn);
  t.Method("OnClickRewardedBtn", &UIResultWin::OnClickRewardedBtn);
}

bool UIResultWin::Show(const Kestrel::GUI::GUIParameter& parameter) {
  coin = parameter.GetInt(0);
  if (engine::Image* v = veil.get()) {
    v->SetColor({0, 0, 0, 1});
    engine::UiTweens::Color(*v, {0, 0, 0, 0}, kVeilFadeSeconds);
  }
  ComponentExtensions::SetActive(winText.get(), false);
  ComponentExtensions::SetActive(loseText.get(), false);
  ComponentExtensions::SetActive(getCoinButton.get(), false);
  ComponentExtensions::SetActive(rewardButton.get(), false);
  Brim::Core::Sound::SoundManager::PlayLocalSound(kWinSound);
  isWin = true;

  PlayerDataManager& data = PlayerDataManagerReference::GetInstance();
  // Each call of Show grants again, so it must run once per win. Saving here means that closing
  // the game on this screen loses neither the stage nor the coins.
  data.data.currentStage = AddSaturated(data.data.currentStage, 1);
  data.data.numberOfCoins = AddSaturated(data.data.numberOfCoins, coin);
  data.Save();

  // The labels show this showing's reward (the count scrolls up to it when the panel carries a
  // ScrollInt animation on the label).
  SetCoin(coin);
  if (engine::TextLabel* label = coinText.get()) {
    for (auto* anim : label->sceneObject().GetComponents<Kestrel::GUI::GUIAnimation>()) {
      if (anim->animType == Kestrel::GUI::GUIAnimType::ScrollInt) anim->toInt = coin;
    }
  }
  // The previous showing left the flag set and the button disabled; undoing both lets this showing
  // accept one press.
  continueTaken_ = false;
  if (engine::Button* button = getCoinButton.get()) button->SetInteractable(true);

  EnableButton();
  return GUIBase::Show(parameter);
}

void UIResultWin::EnableButton() { StartRoutine(EnableButtonRoutine()); }

engine::Routine UIResultWin::EnableButtonRoutine() {
  co_await engine::WaitSeconds(0);
  // Looked up after the wait, so a button that has gone in the meantime ends the routine quietly.
  engine::Button* button = getCoinButton.get();
  if (!button) co_return;
  ComponentExtensions::SetActive(&button->sceneObject(), true);
  // The button pulses from the moment it appears.
  for (auto* anim : button->sceneObject().GetComponentsInChildren<Kestrel::GUI::GUIAnimation>()) {
    anim->PlayGUIAnimation({});
  }
}

void UIResultWin::OnClickGetCoinBtn() {
  if (continueTaken_) return;
  continueTaken_ = true;
  if (engine::Button* button = getCoinButton.get()) button->SetInteractable(false);
  // The action is static and the lambda captures nothing, so it does not matter whether this
  // screen still exists when the ad manager calls back.
  WatchInterstitialAds([] { goToNextRoad(); });
}

void UIResultWin::WatchInterstitialAds(std::function<void()> callback) {
  AdsManager::Instance().ShowInterstitialVideo(std::move(callback));
}

void UIResultWin::OnClickRewardedBtn() {
  if (continueTaken_) return;
  continueTaken_ = true;
  // The callback holds a Ref and tests it, so a destroyed screen is skipped instead of being
  // reached through a dangling pointer.
  engine::Ref<UIResultWin> self(this);
  WatchRewardedAds([self] {
    if (UIResultWin* win = self.get()) win->TripleCoin(win->coin, goToNextRoad);
  });
}

void UIResultWin::WatchRewardedAds(std::function<void()> callback) {
  NewWinScreenContext(std::move(callback));
}

void UIResultWin::NewWinScreenContext(std::function<void()> callback) {
  auto& record = PlayerDataManagerReference::GetInstance().data;
  // Changes the record without saving it; on the way from OnClickRewardedBtn, the save in
  // TripleCoin writes this too.
  record.numberOfCoins = AddSaturated(record.numberOfCoins, 2);
  if (callback) callback();
}

void UIResultWin::TripleCoin(int reward, std::function<void()> callback) {
  ComponentExtensions::SetActive(getCoinButton.get(), false);
  ComponentExtensions::SetActive(rewardButton.get(), false);
  PlayerDataManager& data = PlayerDataManagerReference::GetInstance();
  // Show has already paid the reward once, so twice more makes three: for 100, 200 is added here.
  // The product is taken in 64 bits because doubling a large int could overflow.
  data.data.numberOfCoins = AddSaturated(data.data.numberOfCoins, 2 * static_cast<std::int64_t>(reward));
  data.Save();
  if (engine::TextLabel* label = coinText.get()) {
    engine::UiTweens::Color(*label, {1, 1, 0.7f, 1}, 0.3f)
        ->SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::Tweens::Scale(label->transform(), glm::vec3(1.1f), 0.3f)
        ->SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (callback) callback();
}

void UIResultWin::SetCoin(int reward) {
  if (engine::TextLabel* label = coinText.get()) label->SetText(std::to_string(reward));
  if (engine::TextLabel* label = tripleCoinText.get()) label->SetText(std::to_string(3 * reward));
}

void UIResultWin::GoToNextRoad() {
  engine::Log::Info("--go to next road");
  // Any state other than Started makes the rider ignore drag moves, so leaving it comes first.
  if (PlayerView* view = PlayerView::Instance.get()) view->gameState = GameState::Prepare;
  if (CameraView* camera = CameraView::Instance.get()) camera->MoveToNextRoad();
  // Lifts the freeze that StopUnicycle put on the body at the goal; otherwise the rider could not
  // move on the new road.
  if (Unicycle* unicycle = Unicycle::Instance.get()) unicycle->ActiveMoveUnicycle();
  if (RoadController* roads = RoadController::Instance.get()) roads->CreateNextRoad();
  // The hat follows currentStage, which Show has already advanced, so it is the next stage's hat.
  if (Unicycle* unicycle = Unicycle::Instance.get()) unicycle->ChangeHat();
  GUIManager* gui = GUIManager::instance();
  // By now the world has moved on; without a manager only the label and the hiding of the panel
  // are left out.
  if (!gui) return;
  if (UIMainGame* game = gui->GetGUI<UIMainGame>(GUIName::GUI_UIMainGameHandler)) game->UpdateLevelNumber();
  gui->HideGUI(GUIName::GUI_UIResultWinHandler, {});
}
