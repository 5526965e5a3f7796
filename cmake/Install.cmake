# `cmake --install build/release [--prefix DIR]`: the game, its assets, a desktop entry and an icon.
#   <prefix>/lib/skywheel/skywheel         the stripped binary, with its assets beside it (it finds
#   <prefix>/lib/skywheel/assets/           them next to its own real path)
#   <prefix>/bin/skywheel                   a link to it, for PATH and the desktop entry
#   <prefix>/share/applications/skywheel.desktop, <prefix>/share/icons/hicolor/scalable/apps/skywheel.svg
include(GNUInstallDirs)
set(SKYWHEEL_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/skywheel)

# Always stripped: the symbols are for the build tree, not for players.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
install(TARGETS skywheel RUNTIME DESTINATION ${SKYWHEEL_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${SKYWHEEL_INSTALL_DIR}/assets
        PATTERN "README.md" EXCLUDE)
install(FILES ${SKYWHEEL_FONT_FILE} ${SKYWHEEL_FONT_BOLD_FILE} DESTINATION ${SKYWHEEL_INSTALL_DIR}/assets/Fonts)

# The link is made when installing, under whatever prefix (and DESTDIR) the install is given.
file(RELATIVE_PATH SKYWHEEL_LINK_TARGET /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${SKYWHEEL_INSTALL_DIR}/skywheel)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(REMOVE \"\${bin}/skywheel\")
  file(CREATE_LINK \"${SKYWHEEL_LINK_TARGET}\" \"\${bin}/skywheel\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/skywheel -> ${SKYWHEEL_LINK_TARGET}\")
")
install(FILES ${CMAKE_SOURCE_DIR}/dist/skywheel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/skywheel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
