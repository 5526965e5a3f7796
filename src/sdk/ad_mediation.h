#pragma once
// The ad-mediation service: interstitials and rewarded videos from a network of ad sources.
//
// The game reaches it only through AdsManager. Calls answer at once; what happens to an ad later
// (loaded, shown, closed, failed) arrives as AdEvents, raised on the game thread from the frame
// loop and never from inside the call that caused them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace sdk {

// Which path the game takes for ads: off device (nothing is shown, every ad completes at once)
// or a device, whose ad-mediation agent then runs.
enum class AdPlatform { Editor, IOS, Android };

// The application key and ad units the agent is started with.
struct AdMediationInit {
  std::string appKey;
  std::vector<std::string> adUnits;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void Init(const AdMediationInit& init) = 0;
  // A diagnostic: logs what the agent was started with (never the key itself).
  virtual void ValidateIntegration() = 0;
  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual void OnApplicationPause(bool isPaused) = 0;

  // The platform of this run; a fresh engine starts in the editor.
  static AdPlatform Platform();
  static void SetPlatform(AdPlatform platform);

  // The single agent, made on first use by the installed maker (by default the simulated network
  // with its default settings).
  static AdMediation& Agent();
  // True once Agent() made one in this engine.
  static bool HasAgent();
  // What Agent() makes on first use; replaces an agent already made.
  static void SetAgentMaker(std::function<std::unique_ptr<AdMediation>()> maker);
};

// What the ad-mediation service reports. Subscribers dispose their subscriptions themselves.
struct AdEvents {
  // Rewarded video: the reward was earned (with the placement it was earned at), the video
  // closed, or it could not be shown (with a description of the error).
  static inline engine::Event<const std::string&> rewardedVideoOnAdRewarded;
  static inline engine::Event<> rewardedVideoOnAdClosed;
  static inline engine::Event<const std::string&> rewardedVideoOnAdShowFailed;
  // Interstitial: loading failed, the ad opened, could not be shown (both with an error
  // description), or closed.
  static inline engine::Event<const std::string&> interstitialOnAdLoadFailed;
  static inline engine::Event<> interstitialOnAdShowSucceeded;
  static inline engine::Event<const std::string&> interstitialOnAdShowFailed;
  static inline engine::Event<> interstitialOnAdClosed;
};

}  // namespace sdk
