#pragma once
// The command-line options of the ad services: which path ads take (off device, every ad ready
// and completed at once; or the simulated ad network) and how the simulated network behaves.
#include <functional>
#include <string>

#include "sdk/simulated_ad_network.h"

namespace skywheel {

struct AdsOptions {
  bool simulated = false;           // --ads simulated (default: --ads editor)
  bool networkOptionGiven = false;  // an --ads-* option that needs the simulated network
  sdk::SimulatedAdSettings network;
};

enum class AdsOptionResult { NotAnAdsOption, Taken, Error };

// Takes `option` (and its value through `nextValue`) when it is one of the ads options; on a bad
// value says why in `error`.
AdsOptionResult ParseAdsOption(const std::string& option, const std::function<bool(std::string&)>& nextValue,
                               AdsOptions& ads, std::string& error);
// After all options: the network's options need the simulated network; an empty `error` is fine.
std::string CheckAdsOptions(const AdsOptions& ads);

}  // namespace skywheel
