#pragma once
// The subcommands of the skywheel command line, one file each.
#include <string>
#include <vector>

namespace skywheel {

struct CommonOptions {
  std::string dataDir;  // --data-dir; empty = the per-user data folder
  unsigned seed = 0;    // --seed
};

// `skywheel prefs list|get|set|delete|reset ...`; args are the words after "prefs".
int RunPrefsCommand(const std::vector<std::string>& args, const CommonOptions& options);
// `skywheel assets check`; loads every template, scene and asset and reports all faults.
int RunAssetsCommand(const std::vector<std::string>& args, const CommonOptions& options);

}  // namespace skywheel
