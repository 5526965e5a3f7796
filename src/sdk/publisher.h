#pragma once
// The publisher's service: banners, interstitials, rewarded ads and mission-progression events.
// The scene components of game/ads forward to it. Answers (the continue action of an
// interstitial, the result of a rewarded ad) run from the frame loop, never inside the call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sdk/values.h"

namespace sdk {

// Where the player is, as the publisher's interstitials want it.
enum class PublisherLocation { Unknown = 0, EuropeanUnion = 1, USA = 2 };

class Publisher {
 public:
  virtual ~Publisher() = default;

  virtual void Setup() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // `onContinue` runs once the ad flow is over (shown, skipped or failed).
  virtual void ShowInterstitial(PublisherLocation location, std::function<void()> onContinue) = 0;
  virtual bool IsRewardedReady() = 0;
  // `onResult` receives true when the reward was earned.
  virtual void ShowRewarded(const std::string& locationName, std::function<void(bool)> onResult) = 0;
  virtual void MissionStarted(std::int32_t missionId, const Dictionary& parameters) = 0;
  virtual void MissionFailed(const Dictionary& parameters) = 0;
  virtual void MissionComplete(const Dictionary& parameters) = 0;
  virtual void MissionAbandoned(const Dictionary& parameters) = 0;

  // The service in use; a fresh engine starts with the local one.
  static Publisher& Service();
  static void Install(std::unique_ptr<Publisher> service);
};

const char* ToString(PublisherLocation location);

}  // namespace sdk
