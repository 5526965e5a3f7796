# The web build's libraries (emscripten): the same names the desktop's Dependencies.cmake gives,
# pointing at emscripten's own system libraries and at what scripts/install-web-deps.sh built for
# wasm into build/web-deps/prefix. Header-only libraries come from the desktop's Debian packages.
set(SKYWHEEL_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
  "Libraries built for wasm by scripts/install-web-deps.sh")
set(W ${SKYWHEEL_WEB_DEPS})
if(NOT EXISTS ${W}/.complete-1)
  message(FATAL_ERROR "web libraries missing in ${W}: run scripts/install-web-deps.sh (make web does)")
endif()

# Headers the desktop finds under /usr/include; shims for epoxy and OpenAL's extension header.
include_directories(SYSTEM ${W}/include ${CMAKE_SOURCE_DIR}/src/engine/platform/web/compat)

function(skywheel_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

skywheel_web_interface(Threads::Threads)     # single-threaded: no SharedArrayBuffer needed
skywheel_web_interface(SDL2::SDL2)           # the web platform layer replaces SDL
skywheel_web_interface(glm::glm)
skywheel_web_interface(nlohmann_json::nlohmann_json)
skywheel_web_interface(OpenAL::OpenAL "-lopenal")
skywheel_web_interface(PkgConfig::EPOXY "-sUSE_WEBGL2=1" "-sMIN_WEBGL_VERSION=2" "-sMAX_WEBGL_VERSION=2")
skywheel_web_interface(stb ${W}/lib/libstb.a)
skywheel_web_interface(PkgConfig::VORBISFILE ${W}/lib/libvorbisfile.a ${W}/lib/libvorbis.a ${W}/lib/libogg.a)

set(BULLET_INCLUDE_DIRS ${W}/include/bullet)
set(BULLET_LIBRARIES ${W}/lib/libBulletDynamics.a ${W}/lib/libBulletCollision.a ${W}/lib/libLinearMath.a)
set(STB_INCLUDE_DIR ${W}/include/stb)
set(TWEENY_INCLUDE_DIR ${W}/include/tweeny)
set(B64_LIBRARY ${W}/lib/libb64.a)

set(SKYWHEEL_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(SKYWHEEL_FONT_BOLD_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# Exceptions stay on: the JSON library reports malformed content by throwing.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
