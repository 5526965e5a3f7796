#include "app/services_setup.h"

#include <memory>

#include "engine/prefs/prefs_system.h"
#include "sdk/ad_mediation.h"
#include "sdk/service_journal.h"
#include "sdk/simulated_ad_network.h"

namespace skywheel {

void InstallServices(engine::Engine& engine, const CommonOptions& options) {
  // A store in memory (tests, or a folder that could not be used) means no data folder at all.
  if (auto* prefs = engine.GetSystem<engine::PrefsSystem>(); prefs && !prefs->store().path().empty()) {
    sdk::ServiceJournal::SetDataFolder(prefs->store().path().parent_path());
  }
  if (!options.ads.simulated) return;
  // The simulated network stands in for a phone's: the device path, with the iOS key.
  auto settings = options.ads.network;
  settings.seed = options.seed;
  sdk::AdMediation::SetPlatform(sdk::AdPlatform::IOS);
  sdk::AdMediation::SetAgentMaker([settings] { return std::make_unique<sdk::SimulatedAdNetwork>(settings); });
}

}  // namespace skywheel
