# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the packed tree before the .deb is
# made. Debian keeps game programs in /usr/games, so the program moves there;
# the game still finds its assets, /usr/games/../share/slotgame/assets. The
# .comment and .note sections a Debian package does not ship are stripped.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT EXISTS "${root}/usr/bin/slotgame")
  message(FATAL_ERROR "deb layout: ${root}/usr/bin/slotgame was not packed")
endif()
file(MAKE_DIRECTORY "${root}/usr/games")
file(RENAME "${root}/usr/bin/slotgame" "${root}/usr/games/slotgame")
file(GLOB left "${root}/usr/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${root}/usr/bin")
endif()
execute_process(COMMAND "${CPACK_SLOTGAME_STRIP}" --remove-section=.comment --remove-section=.note
                        "${root}/usr/games/slotgame" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "deb layout: strip failed (${status})")
endif()
