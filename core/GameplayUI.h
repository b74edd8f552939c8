// Layout and tuning defaults shared by the rules and the screens.
//
// One process-wide record, reset by initDefaults() when the main menu or a
// gameplay scene is created; the machine definition adapts two spin styles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/UiTypes.h"

// An image drawn over the machine when it is built.
struct GameplayUIDecoration {
    std::string frameName;
    UiPoint offset;       // from the machine's centre
    float rotation = 0.0f; // degrees
    float scale = 1.0f;
    uint8_t opacity = 255;
    float delay = 0.0f;
    float duration = 0.0f;
    UiPoint moveBy;
    uint8_t opacityChange = 0;
    std::string framesSpec; // empty for a still image
    float frameDelay = 0.0f;
};

class GameplayUI {
public:
    static GameplayUI& I();
    static void initDefaults(bool unused = false);
    static std::string getFntname_Basic_White();
    static std::string getFntname_Basic_WhiteNoShadow();

    std::string fontName = "font1.fnt";
    float buttonLabelScale = 0.95f;
    float labelScale = 0.78f;
    float barLabelScale = 0.65f;
    UiColor3B labelColor;
    UiSize symbolCellSize{160.0f, 160.0f};
    float reelSpacing = 16.0f;
    float rowSpacing = 0.0f;
    UiSize reelWindowSize{884.0f, 480.0f};
    UiSize machineSize{884.0f, 530.0f};
    UiPoint machineOffset;
    int spinStartStyle = 1;
    int reelLengthMode = 0;
    float spinLengthFactor = 1.0f;
    float autoSpinLengthFactor = 0.66f;
    int reelReversed[5] = {0, 0, 0, 0, 0};
    UiSize winDimSize;
    UiColor4B winDimColor{0, 0, 0, 200};
    uint8_t winOthersOpacity = 255;
    float winOthersScale = 1.0f;
    std::vector<GameplayUIDecoration> machineDecorations;
    int megaWinMinInterval = 30;
    float magicParticlesPerUnit = 75.0f;
    float scatterChance = 0.03f;
    float bonusChance = 0.018f;

private:
    static GameplayUI instance_;
};

// Built at compile time (see the .cpp): no guard on the rules' hot paths.
inline GameplayUI& GameplayUI::I() { return instance_; }
