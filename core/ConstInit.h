// SLOTGAME_CONSTINIT: constinit for the game's long-lived objects that hold
// strings or vectors, where the compiler and its standard library can build
// those at compile time (GCC with libstdc++ 12). clang 14 cannot (with libc++ 13,
// the web build's, std::string and std::vector have no constexpr constructors;
// with libstdc++ it cannot constant-evaluate a short string), so there they
// are initialized at start-up instead; nothing reads them before main().
#pragma once

#include <string>
#include <vector>

#if !defined(__clang__) && defined(__cpp_lib_constexpr_string) && __cpp_lib_constexpr_string >= 201907L && \
    defined(__cpp_lib_constexpr_vector) && __cpp_lib_constexpr_vector >= 201907L
#define SLOTGAME_CONSTINIT constinit
#else
#define SLOTGAME_CONSTINIT
#endif
