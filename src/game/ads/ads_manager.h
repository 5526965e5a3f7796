#pragma once
// The game's one door to the ad-mediation service: initialises it, loads and shows interstitials
// and rewarded videos, turns the service's ad events into one-shot completion callbacks, and
// pauses all game audio while an ad is up.
//
// Off device ("editor": the default here) the service is never started and every ad is ready and
// completed at once. `--ads simulated` runs the device path against the simulated ad network.
//
//   AdsManager::Initialize();                                   // start-up, once
//   AdsManager::Instance().OnApplicationPause(isPaused);        // application pause / resume
//   AdsManager::Instance().PrepareInterstitialVideo();          // stage view created
//   AdsManager::Instance().ShowInterstitialVideo([] { ... });   // win screen, get coin
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"

class AdsManager {
 public:
  using Action = std::function<void()>;

  // Once: on a device starts the ad service and loads the first interstitial; everywhere creates
  // the manager and subscribes it to the ad events.
  static void Initialize();
  // Initialize(), then the manager.
  static AdsManager& Instance();
  // True once Initialize() ran in this engine.
  static bool HasInstance() { return instance != nullptr; }

  // Device: asks the service for an interstitial; editor: nothing.
  void PrepareInterstitialVideo();
  // Asks the service for an interstitial on every platform.
  void LoadInterstitial();
  // Device: the service's ready state; editor: true.
  bool isInterstitialReady() const;
  // Shows an interstitial and calls `onComplete` once it is over, or at once when none is ready.
  void ShowInterstitialVideo(Action onComplete);
  // Device: the service's availability; editor: true.
  bool isRewardedVideoAvailable() const;
  // `onComplete` once the reward was earned and the video closed; `onFail` if it cannot be shown.
  void ShowRewardedVideo(Action onComplete, Action onFail);
  // Device: passes the application's pause state on; editor: nothing.
  void OnApplicationPause(bool isPaused);

  // Whether this run takes the device path (an ad service is in use).
  static bool IsDevice();

  ~AdsManager();
  AdsManager(const AdsManager&) = delete;
  AdsManager& operator=(const AdsManager&) = delete;

 private:
  AdsManager();

  void RewardedVideoOnAdRewardedEvent(const std::string& placement);
  void RewardedVideoOnAdClosedEvent();
  void RewardedVideoOnAdShowFailedEvent(const std::string& errorDescription);
  void InterstitialOnAdLoadFailed(const std::string& errorDescription);
  void InterstitialOnAdShowSucceededEvent();
  void InterstitialOnAdClosedEvent();
  void InterstitialOnAdShowFailedEvent(const std::string& errorDescription);

  static std::unique_ptr<AdsManager> instance;

  Action rewardCompleteCallback;
  Action rewardFailedCallback;
  Action interstitialCompleteCallback;
  bool rewarded = false;
  bool isWaitForResult = false;
  engine::CompositeDisposable subscriptions;
};
