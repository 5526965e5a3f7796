#include <cstdio>

#include "app/commands.h"

namespace skywheel {

// Replaced by the content validator.
int RunAssetsCommand(const std::vector<std::string>&, const CommonOptions&) {
  std::fprintf(stderr, "skywheel: assets check is not available in this build\n");
  return 2;
}

}  // namespace skywheel
