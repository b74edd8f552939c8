// The kinds of bottom bar a scene can ask for.
#pragma once

enum kBottomBarType : int {
    kBottomBarTypeMainmenu = 1, // BottomBarInMainmenuNode
    kBottomBarTypeGameplay = 2, // BottomBarInGameplayNode
};
