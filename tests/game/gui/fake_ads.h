#pragma once
// An ad-mediation agent for tests: interstitials are ready or not as told, shown ones stay up until
// the test closes them, and application pauses are recorded.
#include <memory>
#include <vector>

#include "sdk/ad_mediation.h"

namespace screens_testing {

class FakeAds : public sdk::AdMediation {
 public:
  bool interstitialReady = false;
  int interstitialsShown = 0;
  std::vector<bool> pauses;

  // Puts a fake agent behind the ads manager on a device path; returns it (owned by the service).
  static FakeAds& Install() {
    static FakeAds* current = nullptr;
    sdk::AdMediation::SetPlatform(sdk::AdPlatform::Android);
    sdk::AdMediation::SetAgentMaker([] {
      auto agent = std::make_unique<FakeAds>();
      current = agent.get();
      return agent;
    });
    sdk::AdMediation::Agent();
    return *current;
  }
  static void CloseInterstitial() { sdk::AdEvents::interstitialOnAdClosed.Raise(); }

  void Init(const sdk::AdMediationInit&) override {}
  void ValidateIntegration() override {}
  void LoadInterstitial() override {}
  bool IsInterstitialReady() const override { return interstitialReady; }
  void ShowInterstitial() override { ++interstitialsShown; }
  bool IsRewardedVideoAvailable() const override { return false; }
  void ShowRewardedVideo() override {}
  void OnApplicationPause(bool isPaused) override { pauses.push_back(isPaused); }
};

}  // namespace screens_testing
