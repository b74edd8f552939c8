# The web build's program and page (configured with cmake/WebToolchain.cmake;
# scripts/build-web.sh does it all): build-web/slotgame.{js,wasm,data} beside
# index.html, the loading backdrop and the icon.
#
# The art is the desktop build's generated assets folder (the asset generator
# is a desktop program), packed into slotgame.data and mounted at /assets/main.
set(SLOTGAME_WEB_ASSETS "${PROJECT_SOURCE_DIR}/build/assets/main" CACHE PATH
    "The generated assets the web build packs (the desktop build's <build>/assets/main)")
set(SLOTGAME_WEB_ICON "" CACHE FILEPATH "The page's icon (a PNG of the desktop build's assets-icons)")

if(NOT TARGET slotgame)
  return()
endif()
if(NOT EXISTS "${SLOTGAME_WEB_ASSETS}/intro.jpg")
  message(FATAL_ERROR "SLOTGAME_WEB_ASSETS (${SLOTGAME_WEB_ASSETS}) holds no generated assets: "
                      "build the desktop target 'assets' first (scripts/build-web.sh does)")
endif()

set_target_properties(slotgame PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
# Sound starts on the first click or key (browsers keep audio suspended until
# then). The names begin with '$', which no shell or ninja line carries well: emcc
# reads the list from a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(slotgame PRIVATE
  "SHELL:--preload-file ${SLOTGAME_WEB_ASSETS}@/assets/main"
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -lidbfs.js
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json")
# The asset build's stamp changes whenever the art does: pack it again then.
if(EXISTS "${SLOTGAME_WEB_ASSETS}.stamp")
  set_property(TARGET slotgame APPEND PROPERTY LINK_DEPENDS "${SLOTGAME_WEB_ASSETS}.stamp")
endif()

# The page, its loading backdrop (the game's own intro art) and the icon.
set(page_files "${CMAKE_BINARY_DIR}/index.html" "${CMAKE_BINARY_DIR}/intro.jpg")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/index.html"
  COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/web/index.html" "${CMAKE_BINARY_DIR}/index.html"
  DEPENDS "${PROJECT_SOURCE_DIR}/web/index.html" VERBATIM)
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/intro.jpg"
  COMMAND "${CMAKE_COMMAND}" -E copy "${SLOTGAME_WEB_ASSETS}/intro.jpg" "${CMAKE_BINARY_DIR}/intro.jpg"
  DEPENDS "${SLOTGAME_WEB_ASSETS}/intro.jpg" VERBATIM)
if(SLOTGAME_WEB_ICON)
  list(APPEND page_files "${CMAKE_BINARY_DIR}/icon.png")
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/icon.png"
    COMMAND "${CMAKE_COMMAND}" -E copy "${SLOTGAME_WEB_ICON}" "${CMAKE_BINARY_DIR}/icon.png"
    DEPENDS "${SLOTGAME_WEB_ICON}" VERBATIM)
endif()
add_custom_target(web_page ALL DEPENDS ${page_files})
