#pragma once
// The ad network that runs here (`--ads simulated`): ads load after a delay with a fill rate and
// are shown as our own full-screen house advertisement, drawn over the game. Failures can be
// forced, so every path of the game's ad flow can be reached from the command line and tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "sdk/ad_mediation.h"
#include "sdk/house_ad_panel.h"

namespace sdk {

struct SimulatedAdSettings {
  double loadDelaySeconds = 1.0;    // from a load request to ready (or load failed)
  double fillRate = 1.0;            // chance in 0..1 that a load brings an ad
  bool failLoad = false;            // every load fails
  bool failShow = false;            // every show of a ready ad fails
  double displaySeconds = 5.0;      // how long an ad runs; a rewarded video pays after it
  double closeButtonSeconds = 2.0;  // the close button appears after this
  bool closesItself = true;         // closes after displaySeconds (no one to press close)
  std::uint32_t seed = 0;           // of the fill-rate draws
};

class SimulatedAdNetwork : public AdMediation {
 public:
  static constexpr const char* kJournal = "ads.jsonl";

  explicit SimulatedAdNetwork(const SimulatedAdSettings& settings);
  ~SimulatedAdNetwork() override;

  void Init(const AdMediationInit& init) override;
  void ValidateIntegration() override;
  void LoadInterstitial() override;
  bool IsInterstitialReady() const override;
  void ShowInterstitial() override;
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo() override;
  void OnApplicationPause(bool isPaused) override;

  const SimulatedAdSettings& settings() const { return settings_; }
  // The house ad on screen, if any.
  HouseAdPanel* panel() const;

 private:
  enum class Slot { Empty, Loading, Ready };
  enum class Showing { None, Interstitial, Rewarded };

  // Starts a load of `slot`; the outcome arrives after the load delay.
  void StartLoad(Slot& slot, bool interstitial);
  bool Fills();
  void OpenPanel(Showing kind);
  void OnPanelClosed(bool watchedToEnd);
  // Wraps work for the frame loop so it does nothing once this network is gone.
  std::function<void()> Guarded(std::function<void()> work) const;

  SimulatedAdSettings settings_;
  std::mt19937 random_;
  bool initialised_ = false;
  std::size_t keyLength_ = 0;
  std::vector<std::string> adUnits_;
  Slot interstitial_ = Slot::Empty;
  Slot rewarded_ = Slot::Empty;
  Showing showing_ = Showing::None;
  // Loads started before a reset of the slot answer into nothing.
  std::uint64_t interstitialGeneration_ = 0;
  std::uint64_t rewardedGeneration_ = 0;
  std::uint64_t shownCount_ = 0;
  engine::Ref<HouseAdPanel> panel_;
  engine::Disposable panelSubscription_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk
