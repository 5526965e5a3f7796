#pragma once
// The subcommands of the skywheel command line, one file each.
#include <string>
#include <vector>

#include "app/ads_options.h"

namespace skywheel {

struct CommonOptions {
  std::string dataDir;  // --data-dir; empty = the per-user data folder
  unsigned seed = 0;    // --seed
  AdsOptions ads;       // --ads, --ads-*
};

struct PlayOptions {
  bool headless = false;
  int frames = -1;          // headless: frames to run (-1 = 600); windowed: -1 = until closed
  std::string screenshot;   // --screenshot PATH: render offscreen and save the last frame as PNG
  int width = 540;          // --size WxH
  int height = 960;
  int autoplay = 0;         // --autoplay N: the bot plays N stages (session_run.h)
  std::string record;       // --record FILE
  std::string replay;       // --replay FILE
};

// Plays the game: in a window, or headless at a fixed 1/60 s per frame with a one-line summary.
int RunPlayCommand(const PlayOptions& play, const CommonOptions& options);

// `skywheel prefs list|get|set|delete|reset ...`; args are the words after "prefs".
int RunPrefsCommand(const std::vector<std::string>& args, const CommonOptions& options);
// `skywheel assets check`; loads every template, scene and asset and reports all faults.
int RunAssetsCommand(const std::vector<std::string>& args, const CommonOptions& options);
// `skywheel roads build|check|measure [DESIGNS [TEMPLATES]]`: the road designs as segment templates.
int RunRoadsCommand(const std::vector<std::string>& args, const CommonOptions& options);

}  // namespace skywheel
