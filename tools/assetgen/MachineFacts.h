// What the art needs to know about the game's machine, read from the rules
// library itself (the basic machine's definition and its paylines), so the
// symbols drawn and the paytable printed always match the rules played.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Draw.h"

namespace assetgen {

struct SymbolPay {
    std::string spriteName;
    std::vector<std::pair<int, int>> pays; // (symbols in a row from the left, line multiplier), most first
};

struct SpecialPay {
    int count = 0;       // symbols anywhere on the reels
    int value = 0;       // free spins or bonus games won
    int multiplier = 0;  // free-spin win multiplier (1 = none)
};

struct MachineFacts {
    std::vector<std::string> spriteNames;          // every symbol's sprite name
    std::vector<SymbolPay> linePays;                // in the order of the pay table, best first
    bool wildOnAllLines = true;                     // the wild stands in on every pay rule
    std::string wildSprite, scatterSprite, bonusSprite, videoSprite;
    std::vector<SpecialPay> scatterPays, bonusPays; // fewest symbols first
    int columns = 0, rows = 0;
    std::vector<std::vector<int>> lines;            // each line's row per column, row 0 at the bottom
    std::vector<Rgb> lineColors;                    // by line, from line 1
};

// Builds the basic machine once and reads it (safe to call from any thread).
MachineFacts const& machineFacts();

// The paytable's words for the video symbol: the generator places it on any
// cell of any reel while a video is ready to play (and never in free spins).
std::string videoSymbolText(MachineFacts const& facts);

} // namespace assetgen
