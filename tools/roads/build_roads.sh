#!/bin/sh
# The road designs (tools/roads/designs/*.json) as the segment templates the game ships
# (assets/Prefabs/Course/Roads/), through the game's own road builder:
#
#   tools/roads/build_roads.sh            # writes the templates, prints the road table
#   tools/roads/build_roads.sh check      # writes nothing; fails when a template is not what its design builds
#   tools/roads/build_roads.sh measure    # also prints each road's bend and brow figures
#
# SKYWHEEL names the game's binary (default: build/release/skywheel).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
exec "${SKYWHEEL:-build/release/skywheel}" roads "${1:-build}" tools/roads/designs assets/Prefabs/Course/Roads
