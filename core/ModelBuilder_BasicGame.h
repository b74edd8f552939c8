// The game's one slot machine: five reels, three rows, 50 paylines, ten
// ordinary symbols, a wild, scatter free spins and bonus games.
#pragma once

class ModelLevel;

class ModelBuilder_BasicGame {
public:
    static void initModelStatesAndGameplayUI(ModelLevel* model);
    static void initModelStates(ModelLevel* model);
    static int getGameplaySpritesCount() { return 1; }
    static int getRulesPagesCount() { return 3; }
};
