// The game's command line.
//
//   slotgame [--headless] [--screenshot-dir DIR] [--frames N] [--shot-every SECONDS]
//            [--ads sim|off] [--data-dir DIR] [--seed N] [--size WxH] [--tour DIR]
//            [--monkey DIR [--events N]]
//   slotgame --history [--json] [--data-dir DIR]
//   slotgame --autoplay ROUNDS --data-dir DIR [--seed N]
//
// --headless runs without a window on a stepped clock; with --screenshot-dir it
// plays the scripted round into DIR as PNG files, or, when --frames or
// --shot-every is given, saves the frames from launch (one every --shot-every
// seconds). Numbers are taken only in their plain form (eng::parseWholeNumber).
// --tour DIR is headless too: it plays the whole game from launch with taps
// on a stepped clock and saves a named PNG of every screen into DIR; unless
// given, the saved game is a fresh one in DIR/save and the seed is 1.
// --monkey DIR plays the game headless with --events random inputs, the
// same way (a fresh DIR/save, seed 1 unless given), and checks the coins.
// --history prints the save's coin ledger, newest first, and exits.
// --autoplay (the crash harness's) plays ROUNDS rounds headless on the save in
// DIR (never the player's own: --data-dir is required) and exits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/AdsSimulator.h"

struct StartupOptions {
    bool headless = false;
    std::string screenshotDir;
    int frames = 480;              // headless: how many 1/60 s frames to run
    float shotEverySeconds = 0.5f; // headless: time between two saved frames
    bool framesGiven = false;      // --frames or --shot-every: frames from launch, not the scripted round
    bool shotEveryGiven = false;
    std::optional<platform::AdsMode> ads;
    std::string dataDir;
    std::optional<int64_t> seed;
    int width = 1136;
    int height = 640;
    bool sizeGiven = false;       // --size: this run's window size instead of the last run's
    bool help = false;
    std::string tourDir;          // --tour: also the screenshot folder
    bool freshDataDir = false;    // the tour chose dataDir itself: start it empty
    std::string monkeyDir;        // --monkey: its report and its save
    int monkeyEvents = 10000;     // --events
    bool history = false;         // --history: print the coin ledger and exit
    bool historyJson = false;     // --json: one JSON object per entry
    int autoplayRounds = 0;       // --autoplay: rounds to play headless (0: none)
};

struct StartupOptionsResult {
    StartupOptions options;
    std::string error; // empty when the command line was good
};

StartupOptionsResult parseStartupOptions(std::vector<std::string> const& args);

// The usage text printed for --help and after a bad option.
std::string startupUsage();
