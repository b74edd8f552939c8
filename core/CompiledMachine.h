// A machine's rules in flat form, for the spin generator and the win evaluation.
//
// Symbols are single characters. Characters that take part in pay patterns
// (and the wild) get small dense codes so the evaluation can look up, for each
// pay rule and column, whether a symbol matches, is wild, or fails; candidate
// rules are indexed by the first three symbols of a line, so a line that
// cannot pay costs a few reads. Built by ModelLevel::compiledMachine().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ModelLevel;

struct CompiledMachine {
    __extension__ typedef unsigned __int128 Wide;

    static constexpr int kColumns = 5;
    // Dense codes: 0 is an empty cell, 1 any symbol no pattern names.
    static constexpr uint8_t kCodeEmpty = 0;
    static constexpr uint8_t kCodeOther = 1;
    // What a pattern position does with a symbol.
    enum Outcome : uint8_t { kFail = 0, kAny = 1, kMatch = 2, kWild = 3 };

    struct Rule {
        int length = 0; // pattern positions evaluated: min(pattern length, columns)
        int multiplier = 0;
        uint32_t outcomesOffset = 0; // into outcomes: [position][code]
    };
    struct Special {
        int ruleIndex = 0;
        int symbolsCount = 0;
        int symbol = 0;          // the character counted, when singleChar
        bool singleChar = true;  // otherwise counted through the model's strings
        int countedSlot = -1;    // index into countedSymbols, when singleChar
    };
    // The distinct characters special rules count, all counted in one pass.
    static constexpr int kMaxCountedSymbols = 4;
    int countedSymbols[kMaxCountedSymbols] = {};
    int countedSymbolsCount = 0;

    bool built = false;
    // What the form was built from; a mismatch rebuilds it.
    int rulesVersion = -1;
    size_t winRulesCount = 0, specialRulesCount = 0, symbolsCount = 0, poolLength = 0;
    int columns = -1;
    std::string wild, scatter, bonus, any, zeroState, video;
    // The six texts' lengths and first bytes (textKey), and whether one is longer than a character.
    uint64_t textKeys[6] = {};
    bool longTexts = false;
    // A text's length and first byte (the terminating zero of an empty one) in one number.
    static uint64_t textKey(std::string const& text) {
        return static_cast<uint64_t>(text.size()) ^ static_cast<uint64_t>(static_cast<unsigned char>(*text.c_str())) << 56;
    }

    int codeCount = 2;
    uint8_t codeOf[256] = {};
    uint8_t zeroStateCode = kCodeOther;

    // Generator filters per character.
    bool drawBlocked[256] = {}; // rewarded video, scatter and bonus never come from the draw
    int wildChar = -1;          // -1 when the wild is not a single character
    int maxCountInGrid[256] = {};
    int scatterMaxCount = 0, bonusMaxCount = 0;
    // The ordinary draw takes pool positions 1 to poolSpan; the remainder is
    // taken with a precomputed multiplier instead of a division.
    uint32_t poolSpan = 0;
    uint64_t poolSpanInverse = 0;
    uint32_t poolRemainder(uint32_t raw) const {
        uint64_t low = poolSpanInverse * raw;
        return static_cast<uint32_t>((static_cast<Wide>(low) * poolSpan) >> 64);
    }
    int scatterChar = -1, bonusChar = -1, videoChar = -1;

    // ---- Spin generator: the ordinary draw by small codes ----
    // The distinct characters at the drawn pool positions get draw codes
    // 0..drawCodeCount-1, so a try can keep "already in this column" and
    // "no more in this grid" as bit masks and the grid counts in a small array.
    static constexpr int kMaxDrawCodes = 32;
    static constexpr uint8_t kNoDrawCode = 0xFF;
    bool fastDraw = false; // poolSpan > 0 and at most kMaxDrawCodes characters drawn
    int drawCodeCount = 0;
    // Per drawn position (index 0 is pool position 1): the code's bit (1 << code)
    // in bits 0-31, the cell as stored in bits 32-39 and the code in bits 40-47.
    std::vector<uint64_t> drawAt;
    uint8_t drawCodeOf[256] = {}; // kNoDrawCode for characters never drawn
    uint8_t drawChar[kMaxDrawCodes] = {};
    // How many of each code a grid takes: maxCountInGrid within 0..255 (a try has at most 45 cells).
    uint8_t drawAllowance[kMaxDrawCodes] = {};
    // Codes never accepted: blocked ones and those allowed no times.
    uint32_t drawNeverMask = 0;
    // Codes whose allowance a grid can reach before its last column, one per
    // column: allowance < columns. The others cannot run out while it matters
    // (unless a draw is forced past the limits).
    uint32_t drawWatchMask = 0;
    // The wild's code when the draw can give it and it is not blocked, else kNoDrawCode.
    uint8_t wildDrawCode = kNoDrawCode;
    bool hasScatter = false, hasBonus = false;
    // ---- end of the spin generator block ----

    std::vector<Rule> rules;
    std::vector<uint8_t> outcomes;
    // Rules (in rule order) that pass the first indexedColumns columns for the
    // codes a, b, c there: candidates[candidateStart[i] .. candidateStart[i + 1])
    // with i = candidateIndex(a, b, c).
    static constexpr int kIndexedColumns = 3;
    std::vector<uint32_t> candidateStart;
    std::vector<uint32_t> candidates;
    size_t candidateIndex(uint8_t a, uint8_t b, uint8_t c) const {
        return (static_cast<size_t>(a) * static_cast<size_t>(codeCount) + b) * static_cast<size_t>(codeCount) + c;
    }
    std::vector<Special> specials;

    // Defined in ModelLevel.h, next to the fields it compares.
    inline bool isCurrentFor(ModelLevel const& model) const;
    // The texts compared whole, for a machine with a text longer than one character.
    bool sameLongTexts(ModelLevel const& model) const;
    void build(ModelLevel const& model);
    void buildDrawCodes(ModelLevel const& model);

    uint8_t outcome(Rule const& rule, int position, uint8_t code) const {
        return outcomes[rule.outcomesOffset + static_cast<uint32_t>(position * codeCount + code)];
    }

    // ---- Win evaluation: pay rules as bit masks ----
    // With at most 64 pay rules, the rules a line can still pay by are the AND
    // of one mask per column: bit r is set while rule r does not fail on that
    // column's symbol. Positions past a rule's length pass; an empty cell
    // passes nothing, since it ends the line.
    static constexpr size_t kMaxMaskedRules = 64;
    bool rulesMasked = false;
    uint64_t passMask[kColumns][256] = {}; // by the cell's character
    uint64_t zeroStatePassMask[kColumns] = {};
    uint64_t passMaskOfCode(int position, uint8_t code) const;
    // For a line that passes: the rules each character matches, or stands in
    // for as a wild, at each position.
    struct PayMasks {
        uint64_t match = 0;
        uint64_t wild = 0;
    };
    PayMasks payMask[kColumns][256] = {};
    PayMasks zeroStatePayMask[kColumns] = {};
    // For each counted symbol, bit n is set when a special rule asks for
    // exactly n of it: when every rule is counted so, counts that hit no bit
    // fire nothing.
    uint64_t specialCountsOf[kMaxCountedSymbols] = {};
    bool specialsAllCounted = false;
    void buildEvaluationTables();
};
