# Shared settings for every target of the project.

# The fuzz build: everything instrumented for libFuzzer, with the address and
# undefined-behaviour sanitizers; the fuzz programs link libFuzzer itself.
if(SLOTGAME_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SLOTGAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The hardening a Debian package is built with (what dpkg-buildflags gives, and
# what lintian looks for in the packed program): stack protector, checked libc
# calls (needs optimisation, so not in a Debug build), read-only relocations
# bound at start-up. Left out of the sanitizer and fuzz builds, which check more
# themselves, and of the web build. None of it changes what the game computes.
option(SLOTGAME_HARDENING "Build with the usual Linux hardening flags (stack protector, _FORTIFY_SOURCE, full RELRO)" ON)
if(SLOTGAME_HARDENING AND NOT SLOTGAME_SANITIZE AND NOT SLOTGAME_FUZZ AND NOT EMSCRIPTEN
   AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# Line tables only (-g1) where the full debug info is seldom read: the test
# programs, and everything in the sanitizer build. Backtraces, sanitizer reports
# and test failures keep their file and line; a clean build compiles about a
# third faster. The game's code is compiled the same (debug info never changes it).
option(SLOTGAME_LINE_TABLES "Line tables only (-g1) for the tests, and for everything in the sanitizer build" OFF)
set(SLOTGAME_LINE_TABLES_FLAG "$<$<AND:$<BOOL:${SLOTGAME_LINE_TABLES}>,$<CONFIG:Debug,RelWithDebInfo>>:-g1>")
if(SLOTGAME_SANITIZE)
  add_compile_options(${SLOTGAME_LINE_TABLES_FLAG})
endif()

# Warnings as errors: the project's scripts and CI turn this on; other builders
# (distributions, newer or older compilers) get the warnings without a failed build.
# GCC 12 and later report a known false positive -Wrestrict inside std::string at
# -O3 (a Release build); it stays a warning even with SLOTGAME_WERROR.
set(SLOTGAME_WARNING_FLAGS -Wall -Wextra)
if(SLOTGAME_WERROR)
  list(APPEND SLOTGAME_WARNING_FLAGS -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
    list(APPEND SLOTGAME_WARNING_FLAGS -Wno-error=restrict)
  endif()
endif()

# A unity build (scripts/build.sh turns CMAKE_UNITY_BUILD on) compiles a few
# sources as one file; GCC then takes a test fixture in an anonymous namespace
# for one declared in a header and warns about the test classes deriving from it.
# Sources whose file-local names clash with a neighbour's are marked
# SKIP_UNITY_BUILD_INCLUSION beside their target.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND SLOTGAME_WARNING_FLAGS -Wno-subobject-linkage)
endif()

# Our own code: the project root is the include root ("core/UserMoney.h"),
# warnings on (errors with SLOTGAME_WERROR), and the game code is built without exceptions.
function(slotgame_target_defaults target)
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${SLOTGAME_WARNING_FLAGS} -Wpedantic)
  get_target_property(kind ${target} TYPE)
  if(NOT kind STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${target} PRIVATE -fno-exceptions)
  endif()
endfunction()

# A library of one layer: slotgame_add_layer(NAME SOURCES ... [LIBS ...])
function(slotgame_add_layer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  slotgame_target_defaults(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# A GoogleTest program registered with CTest: slotgame_add_test(NAME SOURCES ... LIBS ...)
function(slotgame_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SLOTGAME_WARNING_FLAGS} ${SLOTGAME_LINE_TABLES_FLAG})
  # The shared main() fixes the time zone and selects SDL's dummy drivers.
  target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# A Google Benchmark program: slotgame_add_benchmark(NAME SOURCES ... LIBS ...)
function(slotgame_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE ${SLOTGAME_WARNING_FLAGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
