#pragma once
// The publisher service that runs here: nothing is shown; interstitials continue and rewarded
// ads pay out on the next pass of the frame loop. Every call goes to the service journal
// ("ads.jsonl").
#include "sdk/publisher.h"

namespace sdk {

class LocalPublisher : public Publisher {
 public:
  static constexpr const char* kJournal = "ads.jsonl";

  void Setup() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial(PublisherLocation location, std::function<void()> onContinue) override;
  bool IsRewardedReady() override;
  void ShowRewarded(const std::string& locationName, std::function<void(bool)> onResult) override;
  void MissionStarted(std::int32_t missionId, const Dictionary& parameters) override;
  void MissionFailed(const Dictionary& parameters) override;
  void MissionComplete(const Dictionary& parameters) override;
  void MissionAbandoned(const Dictionary& parameters) override;

  bool isSetUp() const { return setUp_; }
  bool bannerShown() const { return bannerShown_; }

 private:
  bool setUp_ = false;
  bool bannerShown_ = false;
};

}  // namespace sdk
