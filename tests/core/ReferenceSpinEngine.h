// A plain rendering of the spin rules on maps and strings, step by step, used
// to cross-check the flat spin engine: with the same seed both must draw the
// same numbers and reach the same grids and results.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/ModelLevel.h"
#include "core/SequenceGenParams.h"

class ReferenceSpinEngine {
public:
    explicit ReferenceSpinEngine(ModelLevel* definition);

    void newGameplayLaunched();
    void generateNextState(bool isNewSpin);
    void fixUserDidWinCoins(UserMoney const& win);
    void fixUserDiWinFreeSpins() { ++freeSpinAwards; }
    bool isShouldExecLongSpin();

    // Grid state, keyed col + row * 1000.
    std::map<int, std::string> grid;
    std::map<int, bool> zeroState;
    std::map<int, std::string> fixedSymbols;
    LastSpinEventParamsStruct lastSpin;
    UserMoney lastWin;
    int spinsCount = 0;
    int spinStepsCount = 0;

    int totalSpinsCount = 0;
    int spinsSinceLaunch = 0;
    int spinsSinceLongSpin = 0;
    bool longSpinPending = false;
    int consecutiveWins = 0;
    int consecutiveLosses = 0;
    int freeSpinAwards = 0;
    float winChance = 0.0f;
    bool shouldWin = false;
    UserMoney maxWin;
    std::string nextVerboseSequence;
    long long lastMegaWinTime = 0;
    long long megaWinTimeThisStep = 0;

private:
    struct Params {
        int level = -1;
        float f1 = 0.33f, f2 = 0.25f, f3 = 0.15f, f4 = 0.15f, f5 = 0.03f, f6 = -0.1f, f7 = 2.5f;
        UserMoney poor, rich;
        float f13 = 0.0f, f14 = 0.0f, f10 = 0.1f;
        int version = 0;
    };
    void winDecision();
    std::string randomSymbol();
    std::string filteredSymbol(int col);
    void atRandomPosition(std::string const& symbol);
    bool featureSet(bool scatter);
    std::string symbolAt(int col, int row, bool considerZero);
    LastSpinEventParamsStruct checkWinStates(bool isNewSpin);
    int maxCountOf(std::string const& symbol);

    ModelLevel* def_;
    Params params_;
    int symbolsDrawnCount_ = 0;
    std::map<std::string, int> countInGrid_;
    std::map<std::string, int> countInColumn_;
    std::string repeatSymbol_;
    int repeatsLeft_ = 0;
};
