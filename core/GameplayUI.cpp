// Layout and tuning defaults shared by the rules and the screens.
#include "core/GameplayUI.h"

GameplayUI& GameplayUI::I() {
    static GameplayUI instance;
    return instance;
}

void GameplayUI::initDefaults(bool) { I() = GameplayUI(); }

std::string GameplayUI::getFntname_Basic_White() { return "font1.fnt"; }

std::string GameplayUI::getFntname_Basic_WhiteNoShadow() { return "font2.fnt"; }
