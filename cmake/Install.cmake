# Installing like a Linux game: cmake --install build --prefix /usr/local (or
# scripts/install.sh) puts
#   bin/slotgame
#   share/slotgame/assets/main/...                   the generated art, fonts and sounds
#   share/applications/<app id>.desktop              the menu entry
#   share/icons/hicolor/<N>x<N>/apps/slotgame.png     the icon, drawn by the asset generator
#   share/metainfo/<app id>.metainfo.xml             AppStream data for software centres
# The game finds its assets from where it is (<bin>/../share/slotgame/assets),
# so any prefix works. `cpack -G DEB` in the build folder makes the .deb (prefix /usr).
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
configure_file("${PROJECT_SOURCE_DIR}/dist/linux/slotgame.metainfo.xml.in" "${SLOTGAME_METAINFO_FILE}" @ONLY)
install(FILES "${SLOTGAME_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${SLOTGAME_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The Debian package: its dependencies come from the program's shared libraries (dpkg-shlibdeps).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "slotgame")
set(CPACK_PACKAGE_VENDOR "slotgame")
set(CPACK_PACKAGE_CONTACT "slotgame maintainers <maintainers@slotgame.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Five reels, three rows and up to 50 paylines, wilds, scatter free spins, a bonus
wheel, a double-up card game, levels, daily bonuses and a growing jackpot.
Played for coins only: no money, no server, no account.")
include(CPack)
