# Installing like a Linux game: cmake --install build --prefix /usr/local (or
# scripts/install.sh) puts
#   bin/slotgame
#   share/slotgame/assets/main/...                   the generated art, fonts and sounds
#   share/applications/<app id>.desktop              the menu entry
#   share/icons/hicolor/<N>x<N>/apps/slotgame.png     the icon, drawn by the asset generator
#   share/metainfo/<app id>.metainfo.xml             AppStream data for software centres
#   share/man/man6/slotgame.6.gz                     the manual page
#   share/doc/slotgame/copyright, changelog.gz       who holds what, and the releases
# The game finds its assets from where it is (<bin>/../share/slotgame/assets),
# so any prefix works. `cpack -G DEB` in the build folder (scripts/deb.sh) makes
# the .deb: prefix /usr, the program in /usr/games as Debian keeps its games.
include(GNUInstallDirs)

if(TARGET slotgame)
  install(TARGETS slotgame RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
if(TARGET assets)
  install(DIRECTORY "${SLOTGAME_ASSET_DIR}" DESTINATION "${CMAKE_INSTALL_DATADIR}/slotgame/assets")
  install(DIRECTORY "${SLOTGAME_ICON_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
endif()

set(SLOTGAME_DESKTOP_FILE "${CMAKE_BINARY_DIR}/dist/${SLOTGAME_APP_ID}.desktop")
set(SLOTGAME_METAINFO_FILE "${CMAKE_BINARY_DIR}/dist/${SLOTGAME_APP_ID}.metainfo.xml")
configure_file("${PROJECT_SOURCE_DIR}/dist/linux/slotgame.desktop.in" "${SLOTGAME_DESKTOP_FILE}" @ONLY)
set(SLOTGAME_SCREENSHOT_URL "" CACHE STRING
    "Where docs/screenshots is published (an https address ending in /), for the AppStream screenshots; empty: none listed")
include("${PROJECT_SOURCE_DIR}/dist/linux/Metainfo.cmake")
slotgame_write_metainfo("${SLOTGAME_METAINFO_FILE}" "${SLOTGAME_APP_ID}" "${PROJECT_VERSION}" "${SLOTGAME_SCREENSHOT_URL}")
install(FILES "${SLOTGAME_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${SLOTGAME_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The manual page and the changelog are installed gzipped (gzip -n: no name or
# time in the header, so the same sources give the same package).
find_program(SLOTGAME_GZIP gzip REQUIRED)
function(slotgame_gzip_copy source packed)
  execute_process(COMMAND "${SLOTGAME_GZIP}" -9nc "${source}" OUTPUT_FILE "${packed}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
endfunction()
configure_file("${PROJECT_SOURCE_DIR}/dist/linux/slotgame.6.in" "${CMAKE_BINARY_DIR}/dist/slotgame.6" @ONLY)
slotgame_gzip_copy("${CMAKE_BINARY_DIR}/dist/slotgame.6" "${CMAKE_BINARY_DIR}/dist/slotgame.6.gz")
# The changelog is read here so that a change to it configures again.
configure_file("${PROJECT_SOURCE_DIR}/dist/linux/changelog" "${CMAKE_BINARY_DIR}/dist/changelog" COPYONLY)
slotgame_gzip_copy("${CMAKE_BINARY_DIR}/dist/changelog" "${CMAKE_BINARY_DIR}/dist/changelog.gz")
install(FILES "${CMAKE_BINARY_DIR}/dist/slotgame.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${PROJECT_SOURCE_DIR}/dist/linux/copyright" "${CMAKE_BINARY_DIR}/dist/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/slotgame")

# The Debian package: its dependencies come from the program's shared libraries
# (dpkg-shlibdeps). dist/linux/DebLayout.cmake runs on the packed tree before
# it is archived: the program moves to /usr/games and loses the sections a
# Debian package strips (.comment, .note).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "slotgame")
set(CPACK_PACKAGE_VENDOR "slotgame")
set(CPACK_PACKAGE_CONTACT "slotgame maintainers <maintainers@slotgame.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five-reel slot machine played for coins")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Five reels, three rows and up to 50 paylines, with wilds, scatter free
spins, a bonus wheel, a double-up card game, levels that unlock bigger
bets, daily bonuses and a growing jackpot.

Played for coins only: no money, no server, no account.")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/dist/linux/DebLayout.cmake")
set(CPACK_SLOTGAME_STRIP "${CMAKE_STRIP}")
include(CPack)
