#!/usr/bin/env bash
# Installs what the web build needs and builds its C libraries for WebAssembly, into
# build/web-deps/ (prefix: include/ and lib/). Debian's emscripten works offline from its prebuilt
# system libraries; its ports download, so Bullet, libogg, libvorbis and libb64 are built here
# from Debian's source packages. Does nothing when everything is already in place.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEPS="$ROOT/build/web-deps"
PREFIX="$DEPS/prefix"
STAMP="$PREFIX/.complete-1"
JOBS="${JOBS:-4}"
[ "$JOBS" -gt 4 ] && JOBS=4   # a shared machine

if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# --- packages: the compiler, the browser for the web test, the desktop's header-only libraries ---
PACKAGES=(emscripten chromium nlohmann-json3-dev libglm-dev libstb-dev libtweeny-dev
          fonts-dejavu-core dpkg-dev cmake ninja-build python3)
missing=()
for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm comes with some Node builds and is Debian's own package otherwise.
if ! command -v npm > /dev/null; then
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends npm
fi

# --- the Node tools of the web build and its server (pinned in scripts/web/package-lock.json) ---
if [ ! -d "$ROOT/scripts/web/node_modules" ] || [ "$ROOT/scripts/web/package-lock.json" -nt "$ROOT/scripts/web/node_modules/.package-lock.json" ]; then
  echo "web: installing the Node tools (scripts/web)"
  (cd "$ROOT/scripts/web" && npm ci --no-audit --no-fund --silent)
fi

if [ -f "$STAMP" ]; then
  exit 0
fi

# --- source packages (needs a deb-src entry) ---
mkdir -p "$DEPS/src" "$PREFIX/include" "$PREFIX/lib"
cd "$DEPS/src"
need_source=()
[ -d bullet ] || need_source+=(bullet)
[ -d libogg ] || need_source+=(libogg)
[ -d libvorbis ] || need_source+=(libvorbis)
[ -d libb64 ] || need_source+=(libb64)
if [ ${#need_source[@]} -gt 0 ]; then
  if ! grep -rqsE "^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web: adding a deb-src entry for Debian's source packages"
    "${SUDO[@]}" tee /etc/apt/sources.list.d/debsrc.sources > /dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    "${SUDO[@]}" apt-get update -qq
  fi
  for pkg in "${need_source[@]}"; do
    echo "web: fetching the source of $pkg"
    rm -rf "fetch-$pkg" && mkdir "fetch-$pkg"
    if ! (cd "fetch-$pkg" && apt-get source -qq "$pkg" > /dev/null 2>&1); then
      # A mirror may lack the Debian part of a package (libb64's debian.tar.xz is gone from some):
      # the upstream tarball, which apt fetched first, is the same code for what we use.
      orig=$(find "fetch-$pkg" -maxdepth 1 -name '*.orig.tar.*' | head -1)
      if [ -z "$orig" ]; then echo "web: apt-get source $pkg failed" >&2; exit 1; fi
      echo "web: using the upstream tarball of $pkg ($(basename "$orig"))"
      tar -xf "$orig" -C "fetch-$pkg"
    fi
    dir=$(find "fetch-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$dir" "$pkg"
    rm -rf "fetch-$pkg"
  done
fi

# --- header-only libraries (and stb) from the desktop's packages ---
for d in nlohmann glm stb tweeny; do
  [ -e "$PREFIX/include/$d" ] || ln -s "/usr/include/$d" "$PREFIX/include/$d"
done

# --- Bullet (its own CMake works under emcmake) ---
if [ ! -f "$PREFIX/lib/libBulletDynamics.a" ]; then
  echo "web: building Bullet for wasm"
  emcmake cmake -S "$DEPS/src/bullet" -B "$DEPS/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_SHARED_LIBS=OFF > /dev/null
  cmake --build "$DEPS/bullet-build" -j "$JOBS" --target BulletDynamics BulletCollision LinearMath > /dev/null
  for lib in BulletDynamics BulletCollision LinearMath; do
    cp "$DEPS/bullet-build/src/$lib/lib$lib.a" "$PREFIX/lib/"
  done
  mkdir -p "$PREFIX/include/bullet"
  (cd "$DEPS/src/bullet/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
fi

# --- libogg, libvorbis (+vorbisfile), libb64, stb: their own builds do not run under emscripten,
#     so cmake/web/codecs compiles their C files directly ---
if [ ! -f "$PREFIX/lib/libvorbisfile.a" ] || [ ! -f "$PREFIX/lib/libb64.a" ] || [ ! -f "$PREFIX/lib/libstb.a" ]; then
  echo "web: building libogg, libvorbis and libb64 for wasm"
  emcmake cmake -S "$ROOT/cmake/web/codecs" -B "$DEPS/codecs-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOGG_SRC="$DEPS/src/libogg" -DVORBIS_SRC="$DEPS/src/libvorbis" -DB64_SRC="$DEPS/src/libb64" -DSTB_PARENT="$PREFIX/include" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" > /dev/null
  cmake --build "$DEPS/codecs-build" -j "$JOBS" > /dev/null
  cmake --install "$DEPS/codecs-build" > /dev/null
fi

touch "$STAMP"
echo "web: dependencies ready in $PREFIX"
