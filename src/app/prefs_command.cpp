#include <cstdio>

#include "app/commands.h"

namespace skywheel {

// Replaced by the preference store's command.
int RunPrefsCommand(const std::vector<std::string>&, const CommonOptions&) {
  std::fprintf(stderr, "skywheel: prefs is not available in this build\n");
  return 2;
}

}  // namespace skywheel
