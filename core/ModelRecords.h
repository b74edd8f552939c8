// The records of the machine model: symbols, paylines, pay and special rules,
// and the outcome of a spin. Plain copyable values.
#pragma once

#include <string>
#include <vector>

#include "core/UiTypes.h"
#include "core/UserMoney.h"

enum kSpecialWinAction {
    kSpecialWinActionFreeSpins = 1,
    kSpecialWinActionBonusGame = 2,
    kSpecialWinActionMegaWin = 3, // added by the win evaluation, never by a machine
};

// How a symbol cell animates while its win is shown.
struct SymbolAnimation {
    int animationType = 0; // 0 or 999: none, 1 pulse, 2 wobble, 3 frame overlay; 999 also marks "not set"
    float duration = 1.0f;
    int repeatCount = 1;
    std::string winSoundName;
    float winSoundVolume = 1.0f;
    std::string overlayBackgroundFrame;
    std::string framesPattern;
    std::string framesSpec;
    float overlayScale = 1.0f;
    UiPoint overlayOffset;
    bool operator==(SymbolAnimation const&) const = default;
};

struct SlotSymbolParamsStruct {
    std::string symbolId;
    std::string spriteName;
    int maxCountInGrid = 0;
};

// One payline: the row it passes through in each column.
struct SlotLineRuleStruct {
    int lineNumber = 0;
    std::string rowsText;
    std::vector<int> rows;
};

// One pay rule: a pattern read from the leftmost reel.
struct SlotWinRuleStruct {
    std::string pattern;
    std::vector<std::string> patternSymbols;
    int multiplier = 0;
    bool wildAllowed = false;
    SymbolAnimation animation;
};

// One scatter/bonus rule: an exact count of a symbol anywhere on the grid.
struct SlotSpecialRuleStruct {
    std::string symbolId;
    int symbolsCount = 0;
    kSpecialWinAction action = kSpecialWinActionFreeSpins;
    SymbolAnimation animation;
    int actionValue = 0;
    int actionMultiplier = 0;
};

// A payline that paid in a spin: the line, the rule that paid and the amount.
struct SlotWinLineStruct {
    int lineNumber = 0;
    std::string rowsText;
    std::vector<int> rows;
    std::string pattern;
    std::vector<std::string> patternSymbols;
    int multiplier = 0;
    bool wildAllowed = false;
    SymbolAnimation animation;
    UserMoney winAmount = UserMoney::ZERO;
    int ruleIndex = -1; // the pay rule's place in the machine's list
};

// A special rule that fired in a spin (or the mega-win event).
struct SlotWinSpecialStruct {
    std::string symbolId;
    int symbolsCount = 0;
    kSpecialWinAction action = kSpecialWinActionFreeSpins;
    SymbolAnimation animation;
    int actionValue = 0;
    int actionMultiplier = 0;
    UserMoney winAmount = UserMoney::ZERO;
    int ruleIndex = -1; // the special rule's place in the machine's list; -1 for the mega win
};

// The outcome of the latest generation step.
struct LastSpinEventParamsStruct {
    std::vector<SlotWinLineStruct> winLines;       // paying lines of this step, in line order
    std::vector<SlotWinLineStruct> winLinesToShow; // the view's presentation queue
    std::vector<SlotWinSpecialStruct> specialWins; // fired special rules, then the mega win
    UserMoney totalBet = UserMoney::ZERO;
    UserMoney totalWin = UserMoney::ZERO; // over all steps of the spin
    UserMoney stepWin = UserMoney::ZERO;  // this step only
};
