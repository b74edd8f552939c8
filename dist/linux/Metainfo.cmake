# slotgame_write_metainfo(OUT APP_ID VERSION SCREENSHOT_URL): the AppStream data
# from dist/linux/slotgame.metainfo.xml.in. Software centres want the
# screenshots as web addresses: SCREENSHOT_URL is where the pictures of
# docs/screenshots (frames of the headless tour) are published, ending in "/";
# when it is empty no screenshot is listed.
set(SLOTGAME_METAINFO_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/slotgame.metainfo.xml.in")
set(SLOTGAME_METAINFO_SHOTS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../docs/screenshots")

# The width and height of a PNG file, read from its header.
function(slotgame_png_size file width_var height_var)
  file(READ "${file}" header OFFSET 12 LIMIT 12 HEX)
  if(NOT header MATCHES "^49484452([0-9a-f]+)$")
    message(FATAL_ERROR "${file} is no PNG picture")
  endif()
  string(SUBSTRING "${header}" 8 8 w)
  string(SUBSTRING "${header}" 16 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  set(${width_var} ${w} PARENT_SCOPE)
  set(${height_var} ${h} PARENT_SCOPE)
endfunction()

function(slotgame_write_metainfo out app_id version screenshot_url)
  set(SLOTGAME_APP_ID "${app_id}")
  set(PROJECT_VERSION "${version}")
  set(SLOTGAME_METAINFO_SCREENSHOTS "")
  if(NOT screenshot_url STREQUAL "")
    if(NOT screenshot_url MATCHES "^https?://.+/$")
      message(FATAL_ERROR "the screenshot address must be an http(s) address ending in /, not ${screenshot_url}")
    endif()
    set(shots
      "main-menu|The main menu under the growing jackpot"
      "gameplay|A winning line on the five reels"
      "bonus-wheel|The bonus wheel spinning"
      "double-up|The double-up card game: red or black, or the suit"
      "coin-shower|A coin shower over a win of ten bets")
    set(text "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(shot ${shots})
      string(REPLACE "|" ";" parts "${shot}")
      list(GET parts 0 name)
      list(GET parts 1 caption)
      set(picture "${SLOTGAME_METAINFO_SHOTS_DIR}/${name}.png")
      if(NOT EXISTS "${picture}")
        message(FATAL_ERROR "the AppStream screenshot ${picture} is missing")
      endif()
      slotgame_png_size("${picture}" width height)
      string(APPEND text "    <screenshot${kind}>\n"
                         "      <caption>${caption}</caption>\n"
                         "      <image type=\"source\" width=\"${width}\" height=\"${height}\">${screenshot_url}${name}.png</image>\n"
                         "    </screenshot>\n")
      set(kind "")
    endforeach()
    string(APPEND text "  </screenshots>\n")
    set(SLOTGAME_METAINFO_SCREENSHOTS "${text}")
  endif()
  configure_file("${SLOTGAME_METAINFO_TEMPLATE}" "${out}" @ONLY)
endfunction()
