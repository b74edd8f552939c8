// Reads the basic machine out of the rules library.
#include "tools/assetgen/MachineFacts.h"

#include <algorithm>
#include <mutex>

#include "core/LinesManager.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"

namespace assetgen {

namespace {

// Reduces the basic machine's model to what the art needs: sprite names, pays, the special
// symbols, the grid and the paylines. build() fills a fresh ModelLevel, turns symbol ids into
// sprite names through spriteOf, which answers an empty string for an unknown id, and groups the
// win rules by sprite. machineFacts() keeps the result in a static, so callers share one read-only
// copy.
std::string spriteOf(ModelLevel const& model, std::string const& id) {
    auto it = model.logic_symbolsParams.find(id);
    return it == model.logic_symbolsParams.end() ? std::string() : it->second.spriteName;
}

MachineFacts build() {
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    MachineFacts f;
    for (auto const& [id, params] : model.logic_symbolsParams) f.spriteNames.push_back(params.spriteName);
    for (SlotWinRuleStruct const& rule : model.logic_winRules) {
        // front() below needs at least one symbol.
        if (rule.patternSymbols.empty()) continue;
        std::string const sprite = spriteOf(model, rule.patternSymbols.front());
        // The "any" symbol only fills up a pattern: A, A, A, any, any counts as 3.
        int const count = int(std::count_if(rule.patternSymbols.begin(), rule.patternSymbols.end(),
                                            [&](std::string const& s) { return s != model.logic_symbolAny; }));
        auto it = std::find_if(f.linePays.begin(), f.linePays.end(), [&](SymbolPay const& p) { return p.spriteName == sprite; });
        if (it == f.linePays.end()) {
            f.linePays.push_back({sprite, {}});
            // push_back may move the vector's storage, so the iterator is taken anew.
            it = f.linePays.end() - 1;
        }
        it->pays.push_back({count, rule.multiplier});
        // One rule that refuses the wild makes this false for good.
        f.wildOnAllLines = f.wildOnAllLines && rule.wildAllowed;
    }
    // Sorting through reverse iterators gives descending order: counts 3, 5, 4 become 5, 4, 3.
    for (SymbolPay& p : f.linePays) std::sort(p.pays.rbegin(), p.pays.rend());
    f.wildSprite = spriteOf(model, model.logic_symbolWild);
    f.scatterSprite = spriteOf(model, model.logic_symbolScatter);
    f.bonusSprite = spriteOf(model, model.logic_symbolBonus);
    f.videoSprite = spriteOf(model, model.logic_symbolRewardedVideo);
    for (SlotSpecialRuleStruct const& s : model.logic_specialRules) {
        SpecialPay const pay{s.symbolsCount, s.actionValue, s.actionMultiplier};
        if (s.symbolId == model.logic_symbolScatter && s.action == kSpecialWinActionFreeSpins) f.scatterPays.push_back(pay);
        if (s.symbolId == model.logic_symbolBonus && s.action == kSpecialWinActionBonusGame) f.bonusPays.push_back(pay);
    }
    auto byCount = [](SpecialPay const& a, SpecialPay const& b) { return a.count < b.count; };
    std::sort(f.scatterPays.begin(), f.scatterPays.end(), byCount);
    std::sort(f.bonusPays.begin(), f.bonusPays.end(), byCount);
    f.columns = model.logic_slotColsCount;
    f.rows = model.logic_slotRowsCount;
    for (SlotLineRuleStruct const& line : LinesManager::manager().getLines()) {
        f.lines.push_back(line.rows);
        LineColor const c = LinesManager::getColorByLineNumber(line.lineNumber);
        // Dividing by 255.0 keeps the fraction: 51 becomes 0.2.
        f.lineColors.push_back({c.r / 255.0, c.g / 255.0, c.b / 255.0});
    }
    return f;
}

} // namespace

std::string videoSymbolText(MachineFacts const& f) {
    std::string const reels = f.columns == 1 ? "the reel" : "any of the " + std::to_string(f.columns) + " reels";
    return "Lands on " + reels + " while a video is ready. Tap it to watch a video for coins.";
}

MachineFacts const& machineFacts() {
    static std::once_flag once;
    static MachineFacts facts;
    // Threads that arrive during the first call wait here until build() is done, so none sees
    // half-filled facts.
    std::call_once(once, [] { facts = build(); });
    return facts;
}

} // namespace assetgen
