#!/usr/bin/env bash
# Plays the game in a window; with no display it plays headless and says so.
set -euo pipefail
bin=${SKYWHEEL_BIN:-build/release/skywheel}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "No display found: the autoplay bot plays one stage headless (with its own throwaway record)."
data=$(mktemp -d "${TMPDIR:-/tmp}/skywheel-play.XXXXXX")
trap 'rm -rf "$data"' EXIT
# The log goes aside (the bot's lines are the point); it is shown when something went wrong.
if ! "$bin" --headless --autoplay 1 --data-dir "$data" "$@" 2> "$data/log"; then
  tail -n 20 "$data/log" >&2
  exit 1
fi
