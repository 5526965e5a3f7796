# Every library comes from a Debian package; scripts/install-deps.sh installs them.
# The web build (emscripten) has its own list.
if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)          # CMake's own module (Debian's config file has broken paths)
find_package(OpenAL REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(glm REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)   # libvorbis-dev: OGG Vorbis decoding

find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb REQUIRED)
find_path(TWEENY_INCLUDE_DIR tweeny.h PATHS /usr/include/tweeny REQUIRED)
find_library(B64_LIBRARY b64 REQUIRED)   # libb64-dev: Base64 of stored objects

set(SKYWHEEL_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(SKYWHEEL_FONT_BOLD_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

if(SKYWHEEL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SKYWHEEL_BENCH)
  find_package(benchmark REQUIRED)
endif()
