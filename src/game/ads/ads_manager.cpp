#include "game/ads/ads_manager.h"

#include <utility>

#include "brim/core/sound/sound_manager.h"
#include "engine/core/log.h"
#include "engine/core/static_reset.h"
#include "sdk/ad_mediation.h"

#ifndef SKYWHEEL_IOS_APP_KEY
#error "SKYWHEEL_IOS_APP_KEY comes from the build (CMake cache variable of the same name)"
#endif

using Brim::Core::Sound::SoundManager;

namespace {

// The account's keys are build settings; they go to the ad service and nowhere else.
constexpr const char* kIosAppKey = SKYWHEEL_IOS_APP_KEY;
constexpr const char* kAndroidAppKey = "";

// Calls a stored one-shot callback after clearing it, so a callback that starts a new request
// keeps the callback that request stores.
void CallOnce(AdsManager::Action& stored) {
  if (!stored) return;
  auto callback = std::move(stored);
  stored = nullptr;
  callback();
}

}  // namespace

std::unique_ptr<AdsManager> AdsManager::instance;

bool AdsManager::IsDevice() { return sdk::AdMediation::Platform() != sdk::AdPlatform::Editor; }

void AdsManager::Initialize() {
  engine::StaticResets::Add(&instance, [] { instance.reset(); });
  if (instance) return;
  if (IsDevice()) {
    auto& agent = sdk::AdMediation::Agent();
    const bool ios = sdk::AdMediation::Platform() == sdk::AdPlatform::IOS;
    agent.Init({ios ? kIosAppKey : kAndroidAppKey, {"rewardedvideo", "interstitial", "offerwall", "banner"}});
    agent.ValidateIntegration();
    agent.LoadInterstitial();
  }
  instance.reset(new AdsManager());
}

AdsManager& AdsManager::Instance() {
  Initialize();
  return *instance;
}

AdsManager::AdsManager() {
  subscriptions.Add(sdk::AdEvents::rewardedVideoOnAdRewarded.Subscribe(
      [this](const std::string& placement) { RewardedVideoOnAdRewardedEvent(placement); }));
  subscriptions.Add(
      sdk::AdEvents::rewardedVideoOnAdClosed.Subscribe([this] { RewardedVideoOnAdClosedEvent(); }));
  subscriptions.Add(sdk::AdEvents::rewardedVideoOnAdShowFailed.Subscribe(
      [this](const std::string& error) { RewardedVideoOnAdShowFailedEvent(error); }));
  subscriptions.Add(sdk::AdEvents::interstitialOnAdLoadFailed.Subscribe(
      [this](const std::string& error) { InterstitialOnAdLoadFailed(error); }));
  subscriptions.Add(sdk::AdEvents::interstitialOnAdShowSucceeded.Subscribe(
      [this] { InterstitialOnAdShowSucceededEvent(); }));
  subscriptions.Add(
      sdk::AdEvents::interstitialOnAdClosed.Subscribe([this] { InterstitialOnAdClosedEvent(); }));
  subscriptions.Add(sdk::AdEvents::interstitialOnAdShowFailed.Subscribe(
      [this](const std::string& error) { InterstitialOnAdShowFailedEvent(error); }));
}

AdsManager::~AdsManager() { subscriptions.Dispose(); }

void AdsManager::PrepareInterstitialVideo() {
  if (IsDevice()) sdk::AdMediation::Agent().LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
  // Unlike the prepare call, an explicit load reaches the service on every platform.
  sdk::AdMediation::Agent().LoadInterstitial();
}

bool AdsManager::isInterstitialReady() const {
  return IsDevice() ? sdk::AdMediation::Agent().IsInterstitialReady() : true;
}

void AdsManager::ShowInterstitialVideo(Action onComplete) {
  if (isInterstitialReady()) {
    interstitialCompleteCallback = std::move(onComplete);
    if (IsDevice()) {
      sdk::AdMediation::Agent().ShowInterstitial();
      engine::Log::Info("Interstitial ad was shown.");
    } else {
      CallOnce(interstitialCompleteCallback);
    }
    return;
  }
  if (onComplete) onComplete();
  engine::Log::Info("Interstitial ad is not ready.");
}

bool AdsManager::isRewardedVideoAvailable() const {
  return IsDevice() ? sdk::AdMediation::Agent().IsRewardedVideoAvailable() : true;
}

void AdsManager::ShowRewardedVideo(Action onComplete, Action onFail) {
  rewarded = false;
  isWaitForResult = false;
  rewardCompleteCallback = std::move(onComplete);
  rewardFailedCallback = std::move(onFail);
  SoundManager::PauseAll();
  if (IsDevice()) {
    sdk::AdMediation::Agent().ShowRewardedVideo();
  } else {
    // No video and so no close event to resume the audio: resume it here, or the game would stay
    // silent for good.
    SoundManager::ResumeAll();
    CallOnce(rewardCompleteCallback);
  }
}

void AdsManager::OnApplicationPause(bool isPaused) {
  if (IsDevice()) sdk::AdMediation::Agent().OnApplicationPause(isPaused);
}

// The service reports rewarded and closed in either order; the callback runs on the second.
void AdsManager::RewardedVideoOnAdRewardedEvent(const std::string& /*placement*/) {
  engine::Log::Info("On Rewarded Ads completed");
  rewarded = true;
  if (isWaitForResult) CallOnce(rewardCompleteCallback);
}

void AdsManager::RewardedVideoOnAdClosedEvent() {
  SoundManager::ResumeAll();
  engine::Log::Info(std::string("On Rewarded Ads Closed: ") + (rewarded ? "True" : "False"));
  isWaitForResult = true;
  if (rewarded) CallOnce(rewardCompleteCallback);
}

void AdsManager::RewardedVideoOnAdShowFailedEvent(const std::string& errorDescription) {
  SoundManager::ResumeAll();
  engine::Log::Info("On Rewarded Ads failed: " + errorDescription);
  CallOnce(rewardFailedCallback);
}

void AdsManager::InterstitialOnAdLoadFailed(const std::string& /*errorDescription*/) {}

void AdsManager::InterstitialOnAdShowSucceededEvent() { SoundManager::PauseAll(); }

void AdsManager::InterstitialOnAdClosedEvent() {
  SoundManager::ResumeAll();
  CallOnce(interstitialCompleteCallback);
}

// A ready ad that then fails to show would otherwise leave the caller (the win screen) waiting
// for a close that never comes: treat it as a close.
void AdsManager::InterstitialOnAdShowFailedEvent(const std::string& errorDescription) {
  SoundManager::ResumeAll();
  engine::Log::Warning("Interstitial ad failed to show: " + errorDescription);
  CallOnce(interstitialCompleteCallback);
}
