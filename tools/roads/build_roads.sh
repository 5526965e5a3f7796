#!/bin/sh
# The road designs (tools/roads/designs/*.json) as the segment templates the game ships
# (assets/Prefabs/Course/Roads/), through the game's own road builder; with `tests`, the test
# roads' designs (tests/game/course/test_roads/designs/*.json) as the test roads beside them:
#
#   tools/roads/build_roads.sh            # writes the templates, prints the road table
#   tools/roads/build_roads.sh check      # writes nothing; fails when a template is not what its design builds
#   tools/roads/build_roads.sh measure    # also prints each road's bend and brow figures, lift-off speed and joints
#   tools/roads/build_roads.sh measure tests   # the same for the test roads
#
# SKYWHEEL names the game's binary (default: build/release/skywheel).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
designs=tools/roads/designs
templates=assets/Prefabs/Course/Roads
case "${2:-}" in
  "") ;;
  tests)
    designs=tests/game/course/test_roads/designs
    templates=tests/game/course/test_roads
    ;;
  *)
    echo "usage: $0 [build|check|measure] [tests]" >&2
    exit 1
    ;;
esac
exec "${SKYWHEEL:-build/release/skywheel}" roads "${1:-build}" "$designs" "$templates"
