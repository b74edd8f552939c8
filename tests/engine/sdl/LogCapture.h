// Collects the engine's log lines while a test runs.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](std::string const& line) { lines.push_back(line); });
    }
    ~LogCapture() { eng::setLogSink({}); }

    // Whether some line contains every one of the given pieces.
    bool contains(std::string const& a, std::string const& b = "") const {
        for (std::string const& line : lines)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> lines;
};
