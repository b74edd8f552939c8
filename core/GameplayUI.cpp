// Layout and tuning defaults shared by the rules and the screens.
#include "core/GameplayUI.h"

#include "core/ConstInit.h"

SLOTGAME_CONSTINIT GameplayUI GameplayUI::instance_;

void GameplayUI::initDefaults(bool) { I() = GameplayUI(); }

std::string GameplayUI::getFntname_Basic_White() { return "font1.fnt"; }

std::string GameplayUI::getFntname_Basic_WhiteNoShadow() { return "font2.fnt"; }
