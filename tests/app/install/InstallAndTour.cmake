# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -P InstallAndTour.cmake
# Installs the build into PREFIX (emptied first), checks the installed files
# (icons of their folder's size, the menu entry, the AppStream data and the
# manual page telling of each other and of every option the program has, the
# changelog's version), validates the menu entry and the AppStream data when
# the tools exist, and plays the tour with the installed program.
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
  share/metainfo/${APP_ID}.metainfo.xml
  share/man/man6/slotgame.6.gz
  share/doc/slotgame/copyright
  share/doc/slotgame/changelog.gz)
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

include("${SOURCE_DIR}/dist/linux/Metainfo.cmake")
foreach(size 16 24 32 48 64 128 256 512)
  slotgame_png_size("${PREFIX}/share/icons/hicolor/${size}x${size}/apps/slotgame.png" width height)
  if(NOT width EQUAL size OR NOT height EQUAL size)
    fail("the ${size}x${size} icon is ${width}x${height}")
  endif()
endforeach()

# The menu entry starts the installed program and shows its icon; the AppStream
# data names the menu entry, the program and this version.
file(READ "${PREFIX}/share/applications/${APP_ID}.desktop" desktop)
foreach(line "Exec=slotgame" "Icon=slotgame" "Type=Application")
  if(NOT desktop MATCHES "\n${line}\n")
    fail("the menu entry has no line ${line}:\n${desktop}")
  endif()
endforeach()
file(READ "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml" metainfo)
foreach(part "<id>${APP_ID}</id>" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>"
             "<binary>slotgame</binary>" "<release version=\"${VERSION}\"")
  string(FIND "${metainfo}" "${part}" found)
  if(found LESS 0)
    fail("the AppStream data has no ${part}")
  endif()
endforeach()

find_program(GZIP gzip REQUIRED)
function(read_gzipped file out_var)
  execute_process(COMMAND "${GZIP}" -dc "${file}" RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    fail("${file} is not gzipped: ${errors}")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()
read_gzipped("${PREFIX}/share/doc/slotgame/changelog.gz" changelog)
if(NOT changelog MATCHES "^slotgame \\(([^)]+)\\)")
  fail("the changelog does not start with an entry of slotgame:\n${changelog}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  fail("the changelog's latest entry is ${CMAKE_MATCH_1}, the game is ${VERSION} (dist/linux/changelog)")
endif()

# The manual page tells of every option the program's --help lists.
read_gzipped("${PREFIX}/share/man/man6/slotgame.6.gz" manual)
execute_process(COMMAND "${PREFIX}/bin/slotgame" --help RESULT_VARIABLE status OUTPUT_VARIABLE usage ERROR_VARIABLE usage)
string(REGEX MATCHALL "\n  --[a-z-]+" options "${usage}")
list(LENGTH options count)
if(NOT status EQUAL 0 OR count LESS 10)
  fail("slotgame --help ended with ${status} and listed ${count} options:\n${usage}")
endif()
foreach(option ${options})
  string(STRIP "${option}" option)
  string(REPLACE "-" "\\-" escaped "${option}")
  set(found -1)
  foreach(form ".B ${escaped}\n" ".B ${escaped} " ".BI ${escaped} " ".BR ${escaped} ")
    if(found LESS 0)
      string(FIND "${manual}" "\n${form}" found)
    endif()
  endforeach()
  if(found LESS 0)
    fail("the manual page (dist/linux/slotgame.6.in) has no entry for ${option}")
  endif()
endforeach()
find_program(MAN man)
if(MAN)
  execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l "${PREFIX}/share/man/man6/slotgame.6.gz"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    fail("man --warnings on the manual page: ${warnings}")
  endif()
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
  # With screenshots, as when the build is told where they are published.
  set(with_shots "${PREFIX}/with-screenshots/${APP_ID}.metainfo.xml")
  slotgame_write_metainfo("${with_shots}" "${APP_ID}" "${VERSION}" "https://example.org/slotgame/screenshots/")
  file(READ "${with_shots}" shots)
  string(REGEX MATCHALL "<screenshot[ >]" listed "${shots}")
  list(LENGTH listed count)
  if(count LESS 3)
    fail("the AppStream data lists ${count} screenshots")
  endif()
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --pedantic "${with_shots}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    fail("appstreamcli validate with screenshots: ${out}")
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
