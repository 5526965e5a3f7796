/*
 * Sets up the platform's data folder first, then returns RunCommandLine's exit code.
 */
#include "app/command_line.h"
#include "engine/platform/user_data_folder.h"

int main(int argc, char** argv) {
  engine::InstallPlatformDataFolder();
  return skywheel::RunCommandLine(argc, argv);
}
