/*
 * Plays an ad network inside the process. An interstitial slot and a rewarded slot each go from
 * empty through loading to ready; a show empties the slot and opens a house ad panel. Loads,
 * panels and show errors are finished by work posted to ServiceQueue, so callers learn the outcome
 * from events and not from a return value. One ad shows at a time: showing_ is set when a show is
 * accepted and cleared when the panel closes. Rewarded videos load from Init and again after a
 * show, while interstitials load on request.
 */
#include "sdk/simulated_ad_network.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "sdk/house_ad_panel.h"
#include "sdk/service_journal.h"
#include "sdk/service_queue.h"

namespace sdk {

namespace {

constexpr const char* kPlacement = "DefaultRewardedVideo";

void Note(std::string_view event, const Dictionary& fields = {}) {
  ServiceJournal::Record("ads", SimulatedAdNetwork::kJournal, event, fields);
}

// Events leave through the frame loop, journaled as they are delivered.
void Deliver(std::string event, Dictionary fields, std::function<void()> raise) {
  // The posted work holds copies and no pointer to a network, so it needs no Guarded wrapper and
  // can still be delivered after the network is gone.
  ServiceQueue::Post([event = std::move(event), fields = std::move(fields), raise = std::move(raise)] {
    Note(event, fields);
    raise();
  });
}

// The target is captured by reference and used later, so it must outlive the queue; the events
// passed here are static members of AdEvents.
void DeliverError(std::string event, engine::Event<const std::string&>& target, std::string error) {
  Deliver(std::move(event), {{"error", error}}, [&target, error] { target.Raise(error); });
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(const SimulatedAdSettings& settings)
    : settings_(settings), random_(settings.seed) {}

// The panel belongs to the engine's scenes; they take it down themselves.
SimulatedAdNetwork::~SimulatedAdNetwork() { panelSubscription_.Dispose(); }

std::function<void()> SimulatedAdNetwork::Guarded(std::function<void()> work) const {
  // The token is held weakly: a shared copy in the queue would keep it alive after the network and
  // the check would then pass on a dead object.
  return [alive = std::weak_ptr<int>(alive_), work = std::move(work)] {
    if (alive.lock()) work();
  };
}

HouseAdPanel* SimulatedAdNetwork::panel() const { return panel_.get(); }

void SimulatedAdNetwork::Init(const AdMediationInit& init) {
  initialised_ = true;
  keyLength_ = init.appKey.size();
  adUnits_ = init.adUnits;
  std::string units;
  // Joins the units with commas: "a" and "b" become "a,b".
  for (const auto& unit : adUnits_) units += (units.empty() ? "" : ",") + unit;
  // The key itself is the account's: only whether one was given is kept.
  Note("init", {{"adUnits", units}, {"appKeyGiven", keyLength_ > 0}});
  // A repeated Init starts no second load while the slot is loading or ready.
  StartLoad(rewarded_, false);
}

void SimulatedAdNetwork::ValidateIntegration() {
  Note("validate_integration", {{"initialised", initialised_},
                                {"adUnits", static_cast<std::int64_t>(adUnits_.size())},
                                {"appKeyGiven", keyLength_ > 0},
                                {"fillRate", settings_.fillRate},
                                {"loadDelaySeconds", settings_.loadDelaySeconds}});
}

bool SimulatedAdNetwork::Fills() {
  if (settings_.failLoad) return false;
  if (settings_.fillRate >= 1.0) return true;
  if (settings_.fillRate <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < settings_.fillRate;
}

void SimulatedAdNetwork::StartLoad(Slot& slot, bool interstitial) {
  // A request for a slot that is loading or ready is dropped without an event.
  if (slot != Slot::Empty) return;
  slot = Slot::Loading;
  // Each load takes the next number of its slot's counter and may answer only while that number is
  // still the latest.
  const std::uint64_t generation = interstitial ? ++interstitialGeneration_ : ++rewardedGeneration_;
  ServiceQueue::Post(Guarded([this, &slot, interstitial, generation] {
                       if (generation != (interstitial ? interstitialGeneration_ : rewardedGeneration_))
                         return;
                       if (Fills()) {
                         slot = Slot::Ready;
                         Note(interstitial ? "interstitial_loaded" : "rewarded_video_available");
                         return;
                       }
                       // The slot is emptied before the event is raised, so a listener that calls
                       // LoadInterstitial from its handler gets a new load; a slot still marked
                       // Loading would turn it away.
                       slot = Slot::Empty;
                       const std::string error = settings_.failLoad ? "Load failed (simulated)" : "No fill";
                       if (interstitial) {
                         Note("interstitial_load_failed", {{"error", error}});
                         AdEvents::interstitialOnAdLoadFailed.Raise(error);
                       } else {
                         // A failed rewarded load is only journaled; listeners get no event for
                         // it.
                         Note("rewarded_video_unavailable", {{"error", error}});
                       }
                     }),
                     settings_.loadDelaySeconds);
}

void SimulatedAdNetwork::LoadInterstitial() {
  Note("load_interstitial", {{"state", interstitial_ == Slot::Ready     ? "ready"
                                       : interstitial_ == Slot::Loading ? "loading"
                                                                        : "empty"}});
  if (!initialised_) {
    DeliverError("interstitial_load_failed", AdEvents::interstitialOnAdLoadFailed, "Not initialised");
    return;
  }
  StartLoad(interstitial_, true);
}

bool SimulatedAdNetwork::IsInterstitialReady() const { return interstitial_ == Slot::Ready; }

bool SimulatedAdNetwork::IsRewardedVideoAvailable() const { return rewarded_ == Slot::Ready; }

void SimulatedAdNetwork::ShowInterstitial() {
  Note("show_interstitial", {{"ready", interstitial_ == Slot::Ready}});
  // This check comes before the slot is touched, so a show refused because of another ad leaves
  // the loaded one ready.
  if (showing_ != Showing::None) {
    DeliverError("interstitial_show_failed", AdEvents::interstitialOnAdShowFailed, "Another ad is showing");
    return;
  }
  if (interstitial_ != Slot::Ready) {
    DeliverError("interstitial_show_failed", AdEvents::interstitialOnAdShowFailed,
                 "No interstitial is loaded");
    return;
  }
  interstitial_ = Slot::Empty;  // an ad is shown once
  if (settings_.failShow) {
    DeliverError("interstitial_show_failed", AdEvents::interstitialOnAdShowFailed, "Show failed (simulated)");
    return;
  }
  // Set before the panel exists, so a second show requested while the opening is still queued is
  // refused.
  showing_ = Showing::Interstitial;
  ServiceQueue::Post(Guarded([this] {
    OpenPanel(Showing::Interstitial);
    Note("interstitial_show_succeeded");
    AdEvents::interstitialOnAdShowSucceeded.Raise();
  }));
}

void SimulatedAdNetwork::ShowRewardedVideo() {
  Note("show_rewarded_video", {{"available", rewarded_ == Slot::Ready}});
  if (showing_ != Showing::None) {
    DeliverError("rewarded_video_show_failed", AdEvents::rewardedVideoOnAdShowFailed,
                 "Another ad is showing");
    return;
  }
  if (rewarded_ != Slot::Ready) {
    DeliverError("rewarded_video_show_failed", AdEvents::rewardedVideoOnAdShowFailed,
                 "No rewarded video is available");
    return;
  }
  rewarded_ = Slot::Empty;
  if (settings_.failShow) {
    DeliverError("rewarded_video_show_failed", AdEvents::rewardedVideoOnAdShowFailed,
                 "Show failed (simulated)");
    // The forced failure has used up the ad, so the next rewarded load starts at once.
    StartLoad(rewarded_, false);
    return;
  }
  showing_ = Showing::Rewarded;
  ServiceQueue::Post(Guarded([this] {
    OpenPanel(Showing::Rewarded);
    Note("rewarded_video_opened");
  }));
}

void SimulatedAdNetwork::OnApplicationPause(bool isPaused) {
  Note("application_pause", {{"isPaused", isPaused}});
}

void SimulatedAdNetwork::OpenPanel(Showing kind) {
  HouseAdOptions options;
  options.rewarded = kind == Showing::Rewarded;
  options.displaySeconds = settings_.displaySeconds;
  options.closeButtonSeconds = settings_.closeButtonSeconds;
  options.closesItself = settings_.closesItself;
  // The count is taken before it grows: the first ad gets 0, the second 1.
  options.colourIndex = static_cast<int>(shownCount_++);
  auto& panel = HouseAdPanel::Open(options);
  panel_ = &panel;
  // The handler captures this, which is why the subscription is kept and disposed in the
  // destructor: the panel may outlive the network.
  panelSubscription_ = panel.closed().Subscribe([this](bool watchedToEnd) { OnPanelClosed(watchedToEnd); });
}

void SimulatedAdNetwork::OnPanelClosed(bool watchedToEnd) {
  // The kind is read before showing_ is cleared, since it decides which events follow.
  const Showing kind = showing_;
  showing_ = Showing::None;
  panel_.reset();
  if (kind == Showing::Interstitial) {
    Deliver("interstitial_closed", {{"watchedToEnd", watchedToEnd}},
            [] { AdEvents::interstitialOnAdClosed.Raise(); });
    return;
  }
  // The reward is posted ahead of the close, and only for a video watched to its end; the close is
  // posted either way.
  if (watchedToEnd) {
    Deliver("rewarded_video_rewarded", {{"placement", kPlacement}},
            [] { AdEvents::rewardedVideoOnAdRewarded.Raise(kPlacement); });
  }
  Deliver("rewarded_video_closed", {{"watchedToEnd", watchedToEnd}},
          [] { AdEvents::rewardedVideoOnAdClosed.Raise(); });
  StartLoad(rewarded_, false);
}

}  // namespace sdk
