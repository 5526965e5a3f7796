/*
 * Reads the ad options one at a time into AdsOptions, then checks them as a set. ParseAdsOption
 * pulls a value through nextValue only for options that take one, and leaves unknown options to
 * the caller. CheckAdsOptions must run after the last option, so that --ads simulated may come
 * after the options that depend on it.
 */
#include "app/ads_options.h"

#include <cmath>
#include <cstdlib>

namespace skywheel {

namespace {

bool ParseSeconds(const std::string& text, double low, double high, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The end check refuses trailing text such as "10x". isfinite is needed for NaN, which would
  // slip through both range comparisons. On failure out keeps its old value.
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

AdsOptionResult ParseAdsOption(const std::string& option, const std::function<bool(std::string&)>& nextValue,
                               AdsOptions& ads, std::string& error) {
  std::string value;
  double number = 0;
  if (option == "--ads") {
    if (!nextValue(value) || (value != "editor" && value != "simulated")) {
      error = "--ads needs 'editor' or 'simulated'";
      return AdsOptionResult::Error;
    }
    ads.simulated = value == "simulated";
    return AdsOptionResult::Taken;
  }
  if (option == "--ads-load-delay" || option == "--ads-display") {
    const bool delay = option == "--ads-load-delay";
    // A load delay may be zero, but a display time must be at least 0.1.
    if (!nextValue(value) || !ParseSeconds(value, delay ? 0.0 : 0.1, 3600.0, number)) {
      error = option + (delay ? " needs seconds from 0 to 3600" : " needs seconds from 0.1 to 3600");
      return AdsOptionResult::Error;
    }
    (delay ? ads.network.loadDelaySeconds : ads.network.displaySeconds) = number;
  } else if (option == "--ads-fill-rate") {
    if (!nextValue(value) || !ParseSeconds(value, 0.0, 1.0, number)) {
      error = "--ads-fill-rate needs a number from 0 to 1";
      return AdsOptionResult::Error;
    }
    ads.network.fillRate = number;
  } else if (option == "--ads-fail-load") {
    ads.network.failLoad = true;
  } else if (option == "--ads-fail-show") {
    ads.network.failShow = true;
  } else {
    return AdsOptionResult::NotAnAdsOption;
  }
  // Reached only by the network options: --ads and unknown options have returned already.
  ads.networkOptionGiven = true;
  return AdsOptionResult::Taken;
}

std::string CheckAdsOptions(const AdsOptions& ads) {
  if (ads.networkOptionGiven && !ads.simulated) return "--ads-* options need --ads simulated";
  return {};
}

}  // namespace skywheel
