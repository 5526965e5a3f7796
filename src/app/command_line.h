#pragma once
// The skywheel command line: play (windowed or headless), prefs, assets.
namespace skywheel {
int RunCommandLine(int argc, char** argv);
}
