// Builds the flat form of a machine's rules.
#include "core/CompiledMachine.h"

#include <algorithm>
#include <cstring>

#include "core/ModelLevel.h"

namespace {

// The cast through unsigned char keeps bytes above 127 positive, so the result can index the
// 256-entry tables; -1 must be ruled out first.
int singleChar(std::string const& text) { return text.size() == 1 ? static_cast<unsigned char>(text[0]) : -1; }

} // namespace

// textKey sees only the length and first byte, so "ab" and "ac" share a key; this whole comparison
// tells them apart.
bool CompiledMachine::sameLongTexts(ModelLevel const& m) const {
    using compiled_machine_detail::sameText;
    return sameText(wild, m.logic_symbolWild) && sameText(scatter, m.logic_symbolScatter) &&
           sameText(bonus, m.logic_symbolBonus) && sameText(any, m.logic_symbolAny) &&
           sameText(zeroState, m.logic_symbolZeroState) && sameText(video, m.logic_symbolRewardedVideo);
}

void CompiledMachine::build(ModelLevel const& m) {
    *this = CompiledMachine();
    built = true;
    rulesVersion = m.logic_rulesVersion;
    winRulesCount = m.logic_winRules.size();
    specialRulesCount = m.logic_specialRules.size();
    symbolsCount = m.logic_symbolsParams.size();
    poolLength = m.logic_symbolsPool.size();
    columns = m.logic_slotColsCount;
    wild = m.logic_symbolWild;
    scatter = m.logic_symbolScatter;
    bonus = m.logic_symbolBonus;
    any = m.logic_symbolAny;
    zeroState = m.logic_symbolZeroState;
    video = m.logic_symbolRewardedVideo;
    std::string const* texts[6] = {&wild, &scatter, &bonus, &any, &zeroState, &video};
    for (size_t i = 0; i < 6; ++i) {
        textKeys[i] = textKey(*texts[i]);
        longTexts = longTexts || texts[i]->size() > 1;
    }

    int anyChar = singleChar(any);
    wildChar = singleChar(wild);
    scatterChar = singleChar(scatter);
    bonusChar = singleChar(bonus);
    videoChar = singleChar(video);

    // Dense codes for every character a pattern names, and the wild.
    auto addCode = [this](int c) {
        // kCodeOther doubles as "no code yet", so a repeated character keeps its first code:
        // patterns "AAB" and "BBA" give A code 2 and B code 3. Values 0 to 2 are reserved cell
        // values and get none. The 253 characters left use codes 2 to 254 at most, which leaves
        // 0xFF free.
        if (c > 2 && codeOf[c] == kCodeOther) {
            codeOf[c] = static_cast<uint8_t>(codeCount++);
        }
    };
    std::fill(std::begin(codeOf), std::end(codeOf), kCodeOther);
    codeOf[0] = kCodeEmpty;
    codeOf[1] = kCodeEmpty;
    codeOf[2] = kCodeOther; // a longer value, kept in the grid's map
    for (auto const& rule : m.logic_winRules) {
        for (char p : rule.pattern) {
            int c = static_cast<unsigned char>(p);
            // The any character accepts every code by its position alone, so it needs no code of
            // its own unless it is also the wild.
            if (c != anyChar) {
                addCode(c);
            }
        }
    }
    if (wildChar >= 0) {
        addCode(wildChar);
    }
    // This has to follow the code assignment above, or a zero state named in a pattern would still
    // read as kCodeOther.
    if (zeroState.empty()) {
        zeroStateCode = kCodeEmpty;
    } else {
        int z = singleChar(zeroState);
        zeroStateCode = z > 2 ? codeOf[z] : kCodeOther;
    }

    for (int c : {scatterChar, bonusChar, videoChar}) {
        if (c >= 0) {
            drawBlocked[c] = true;
        }
    }
    // Characters without parameters keep a maximum of 0, which buildDrawCodes turns into "never
    // drawn".
    for (auto const& [id, params] : m.logic_symbolsParams) {
        int c = singleChar(id);
        if (c >= 0) {
            maxCountInGrid[c] = params.maxCountInGrid;
        }
    }
    auto maxCountOf = [&m](std::string const& id) {
        auto found = m.logic_symbolsParams.find(id);
        return found == m.logic_symbolsParams.end() ? 0 : found->second.maxCountInGrid;
    };
    if (m.logic_symbolsPool.size() >= 2) {
        poolSpan = static_cast<uint32_t>(m.logic_symbolsPool.size() - 1);
        // This is 2^64 / poolSpan rounded up. With a span of 3 and raw 5, the low product times 3
        // is just above 2 * 2^64, so poolRemainder answers 2. A span of 1 wraps the inverse to 0,
        // and the remainder is then 0.
        poolSpanInverse = UINT64_MAX / poolSpan + 1;
    }
    scatterMaxCount = maxCountOf(scatter);
    bonusMaxCount = maxCountOf(bonus);
    // The pool span, blocked characters, maxima, wild and column count must all be set by now,
    // since the draw tables are derived from them.
    buildDrawCodes(m);

    // Pay rules: the outcome of every code at every evaluated position.
    int cols = std::clamp(m.logic_slotColsCount, 0, kColumns);
    // No character is given code 0xFF, so without a single-character wild the comparison below
    // cannot succeed.
    uint8_t wildCode = wildChar >= 0 ? codeOf[wildChar] : 0xFF;
    for (auto const& source : m.logic_winRules) {
        Rule rule;
        rule.length = std::min(static_cast<int>(source.pattern.size()), cols);
        rule.multiplier = source.multiplier;
        rule.outcomesOffset = static_cast<uint32_t>(outcomes.size());
        // Each rule owns kColumns rows of codeCount bytes. With 4 codes the second rule starts at
        // 20, and its position 2, code 3 is byte 20 + 8 + 3 = 31. Rows past the rule's length stay
        // kFail. Row pointers are taken after the resize because it may move the storage.
        outcomes.resize(outcomes.size() + static_cast<size_t>(kColumns * codeCount), kFail);
        for (int k = 0; k < rule.length; ++k) {
            int p = static_cast<unsigned char>(source.pattern[static_cast<size_t>(k)]);
            uint8_t* row = &outcomes[rule.outcomesOffset + static_cast<uint32_t>(k * codeCount)];
            for (int code = 0; code < codeCount; ++code) {
                // The order decides ties: any wins over everything, and a wild character written
                // in the pattern counts as a match, not as a substitute. The test against
                // kCodeOther stops unrelated symbols that share code 0 or 1 from matching each
                // other.
                if (p == anyChar) {
                    row[code] = kAny;
                } else if (code == codeOf[p] && code > kCodeOther) {
                    row[code] = kMatch;
                } else if (source.wildAllowed && code == wildCode) {
                    row[code] = kWild;
                }
            }
        }
        rules.push_back(rule);
    }

    // Candidate rules by the codes of the first three columns, in rule order.
    size_t combinations = static_cast<size_t>(codeCount) * static_cast<size_t>(codeCount) * static_cast<size_t>(codeCount);
    candidateStart.assign(combinations + 1, 0);
    for (int a = 0; a < codeCount; ++a) {
        for (int b = 0; b < codeCount; ++b) {
            for (int c = 0; c < codeCount; ++c) {
                uint8_t const codes[kIndexedColumns] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                                                        static_cast<uint8_t>(c)};
                candidateStart[candidateIndex(codes[0], codes[1], codes[2])] = static_cast<uint32_t>(candidates.size());
                for (size_t r = 0; r < rules.size(); ++r) {
                    Rule const& rule = rules[r];
                    bool passes = rule.length > 0; // nothing to match: never pays
                    // A rule shorter than three positions is tested only on those it has, so a
                    // two-position rule is listed for every third code.
                    for (int k = 0; k < kIndexedColumns && k < rule.length && passes; ++k) {
                        passes = outcome(rule, k, codes[k]) != kFail;
                    }
                    if (passes) {
                        candidates.push_back(static_cast<uint32_t>(r));
                    }
                }
            }
        }
    }
    // The last triple has no successor, so this entry supplies the end of its list.
    candidateStart.back() = static_cast<uint32_t>(candidates.size());

    for (size_t r = 0; r < m.logic_specialRules.size(); ++r) {
        auto const& source = m.logic_specialRules[r];
        Special special;
        special.ruleIndex = static_cast<int>(r);
        special.symbolsCount = source.symbolsCount;
        int c = singleChar(source.symbolId);
        special.singleChar = c > 2;
        special.symbol = c;
        if (special.singleChar) {
            // Rules on the same character share a slot: three S, four S and three B take two
            // slots. A fifth distinct character finds no room and keeps slot -1, which clears
            // specialsAllCounted.
            for (int i = 0; i < countedSymbolsCount; ++i) {
                if (countedSymbols[i] == c) {
                    special.countedSlot = i;
                }
            }
            if (special.countedSlot < 0 && countedSymbolsCount < kMaxCountedSymbols) {
                special.countedSlot = countedSymbolsCount;
                countedSymbols[countedSymbolsCount++] = c;
            }
        }
        specials.push_back(special);
    }

    // Runs last because it reads the finished rules, outcomes, specials and codes.
    buildEvaluationTables();
}

uint64_t CompiledMachine::passMaskOfCode(int position, uint8_t code) const {
    if (code == kCodeEmpty) {
        return 0;
    }
    uint64_t mask = 0;
    for (size_t r = 0; r < rules.size() && r < kMaxMaskedRules; ++r) {
        Rule const& rule = rules[r];
        // The length test must come before the lookup, since rows past the length hold kFail and
        // would reject the rule. Rules of length zero never set a bit.
        if (rule.length > 0 && (position >= rule.length || outcome(rule, position, code) != kFail)) {
            mask |= uint64_t{1} << r;
        }
    }
    return mask;
}

void CompiledMachine::buildEvaluationTables() {
    specialsAllCounted = true;
    for (Special const& special : specials) {
        if (special.countedSlot < 0) {
            specialsAllCounted = false;
        } else if (special.symbolsCount >= 0 && special.symbolsCount < 64) {
            specialCountsOf[special.countedSlot] |= uint64_t{1} << special.symbolsCount;
        }
    }

    // With more than 64 rules the masks below still get filled, but cover only the first 64; this
    // flag tells whether they are complete.
    rulesMasked = rules.size() <= kMaxMaskedRules;
    std::vector<uint64_t> passByCode(static_cast<size_t>(codeCount));
    std::vector<PayMasks> payByCode(static_cast<size_t>(codeCount));
    for (int k = 0; k < kColumns; ++k) {
        // Masks are worked out once per code and then copied to the 256 characters, because
        // characters with equal codes behave alike. A kAny outcome enters neither pay mask.
        for (int code = 0; code < codeCount; ++code) {
            passByCode[static_cast<size_t>(code)] = passMaskOfCode(k, static_cast<uint8_t>(code));
            PayMasks& pay = payByCode[static_cast<size_t>(code)];
            pay = PayMasks();
            for (size_t r = 0; r < rules.size() && r < kMaxMaskedRules; ++r) {
                if (k < rules[r].length) {
                    uint8_t o = outcome(rules[r], k, static_cast<uint8_t>(code));
                    pay.match |= o == kMatch ? uint64_t{1} << r : 0;
                    pay.wild |= o == kWild ? uint64_t{1} << r : 0;
                }
            }
        }
        for (int c = 0; c < 256; ++c) {
            passMask[k][c] = passByCode[codeOf[c]];
            payMask[k][c] = payByCode[codeOf[c]];
        }
        zeroStatePassMask[k] = passByCode[zeroStateCode];
        zeroStatePayMask[k] = payByCode[zeroStateCode];
    }
}

void CompiledMachine::buildDrawCodes(ModelLevel const& m) {
    hasScatter = !scatter.empty();
    hasBonus = !bonus.empty();
    std::fill(std::begin(drawCodeOf), std::end(drawCodeOf), kNoDrawCode);
    // Leaving here or at the character limit keeps fastDraw false, while hasScatter and hasBonus
    // are already valid.
    if (poolSpan == 0) {
        return;
    }
    std::string const& pool = m.logic_symbolsPool;
    drawAt.reserve(poolSpan);
    // Position 0 is skipped, as the draw never lands on it. Repeated characters reuse their code
    // but keep an entry each, which preserves their weight: "xAAB" gives two entries for A and one
    // for B.
    for (size_t i = 1; i < pool.size(); ++i) {
        int c = static_cast<unsigned char>(pool[i]);
        if (drawCodeOf[c] == kNoDrawCode) {
            if (drawCodeCount == kMaxDrawCodes) {
                drawAt.clear();
                return; // too many characters: the general draw handles this pool
            }
            drawCodeOf[c] = static_cast<uint8_t>(drawCodeCount);
            drawChar[drawCodeCount++] = static_cast<uint8_t>(c);
        }
        // An empty character is stored as an empty entry, like every drawn cell.
        uint8_t stored = c != 0 ? static_cast<uint8_t>(c) : static_cast<uint8_t>(SymbolGrid::kEmpty);
        uint64_t code = drawCodeOf[c];
        // For 'A' (65) with code 3 the entry holds 8 in the low bits, 65 from bit 32 and 3 from
        // bit 40.
        drawAt.push_back((uint64_t{1} << code) | uint64_t{stored} << 32 | code << 40);
    }
    for (int code = 0; code < drawCodeCount; ++code) {
        int c = drawChar[code];
        drawAllowance[code] = static_cast<uint8_t>(std::clamp(maxCountInGrid[c], 0, 255));
        if (drawBlocked[c] || maxCountInGrid[c] <= 0) {
            drawNeverMask |= 1u << code;
        }
        // With five columns, an allowance of 3 is watched and one of 5 is not.
        if (drawAllowance[code] < columns) {
            drawWatchMask |= 1u << code;
        }
    }
    if (wildChar >= 0 && drawCodeOf[wildChar] != kNoDrawCode && !drawBlocked[wildChar]) {
        wildDrawCode = drawCodeOf[wildChar];
    }
    // Set last, so a true value means every draw table above is complete.
    fastDraw = true;
}
