#!/usr/bin/env bash
# Installs a build into a scratch prefix and reports what a player's disk pays for it.
# Usage: scripts/install-size.sh [BUILD_DIR]   (default build/release); exits 1 over the budget.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
budget_mb=15
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
bytes=$(du -sb "$prefix" | cut -f1)
binary=$(du -sbL "$prefix/bin/skywheel" | cut -f1)
assets=$(du -sb "$prefix"/lib*/skywheel/assets | cut -f1)
awk -v b="$bytes" -v x="$binary" -v a="$assets" -v m="$budget_mb" 'BEGIN {
  printf "== installed size: %.2f MB (binary %.2f MB stripped, assets %.2f MB; budget %d MB)\n",
         b / 1048576, x / 1048576, a / 1048576, m }'
if [ "$bytes" -gt $((budget_mb * 1048576)) ]; then
  echo "installed size is over the budget" >&2
  exit 1
fi
