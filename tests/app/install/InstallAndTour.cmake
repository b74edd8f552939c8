# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P InstallAndTour.cmake
# Installs the build into PREFIX (emptied first), checks the installed files,
# validates the menu entry and the AppStream data when the tools exist, and
# plays the tour with the installed program.
function(fail what)
  message(FATAL_ERROR "install test: ${what}")
endfunction()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${errors}")
endif()

set(expected
  bin/slotgame
  share/slotgame/assets/main/font1.fnt
  share/slotgame/assets/main/gameui0.plist
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/slotgame.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS "${PREFIX}/${file}")
    fail("${file} was not installed")
  endif()
endforeach()
file(GLOB_RECURSE stray RELATIVE "${PREFIX}" "${PREFIX}/*.stamp" "${PREFIX}/*contact-sheet*")
if(stray)
  fail("build leftovers installed: ${stray}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${PREFIX}/share/applications/${APP_ID}.desktop"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    fail("desktop-file-validate: ${out}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    fail("appstreamcli validate: ${out}")
  endif()
endif()

# The installed program, started from elsewhere, must find its own assets.
execute_process(COMMAND "${PREFIX}/bin/slotgame" --tour "${PREFIX}/tour"
                WORKING_DIRECTORY "${PREFIX}/share"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  fail("the installed slotgame --tour ended with ${status}:\n${out}")
endif()
string(FIND "${out}" "START: assets in ${PREFIX}/share/slotgame/assets" found)
if(found LESS 0)
  fail("the installed game did not take its assets from ${PREFIX}/share/slotgame/assets:\n${out}")
endif()
file(GLOB shots "${PREFIX}/tour/*.png")
list(LENGTH shots count)
if(count LESS 30)
  fail("the tour saved only ${count} pictures")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed, validated and toured: ${count} pictures")
