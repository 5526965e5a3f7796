#!/usr/bin/env bash
# Plays the game in a window; with no display it plays headless and says so.
set -euo pipefail
bin=build/release/skywheel
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "No display found: playing headless (600 frames, 10 s of game time)."
exec "$bin" --headless --frames 600 "$@"
