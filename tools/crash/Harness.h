// The crash harness: one save played again and again, each run killed at a random
// moment beside an uninterrupted copy of it, every kill checked (see Checks.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/crash/Checks.h"
#include "tools/crash/Options.h"

namespace crash {

class Harness {
public:
    explicit Harness(Options options);

    // Plays until the kills are done (or the harness cannot go on); 0 when every check held.
    int run();
    Figures const& figures() const { return figures_; }

private:
    std::vector<std::string> autoplay(std::filesystem::path const& folder, uint64_t seed) const;
    std::vector<std::string> history(std::filesystem::path const& folder) const;
    // One run killed, its reference, the restart and the checks. False when the harness itself cannot go on.
    bool cycle(uint64_t seed);
    void check(uint64_t seed);

    Options options_;
    std::mt19937_64 random_;
    std::filesystem::path save_;
    std::filesystem::path reference_;
    double runSeconds_ = 0.5;
    Figures figures_;
};

} // namespace crash
