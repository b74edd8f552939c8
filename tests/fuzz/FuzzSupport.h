// Shared by the fuzz targets: the readers report bad input on the log; a fuzz
// run feeds them millions of bad inputs, so the log goes nowhere.
#pragma once

#include <string>

#include "engine/base/Log.h"

inline void silenceLog() {
    eng::setLogSink([](std::string const&) {});
}
