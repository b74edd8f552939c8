// The top bar's "MENU" on the game screen: a small dialog that opens the
// statistics and the settings pages over the game, or closes again.
#pragma once

class DummyScene;
class GameDialogNode;

namespace TopBarMenu {

// Gives the scene's top bar its MENU button (nothing when the scene has no top bar).
void attach(DummyScene* scene);
// Opens the menu's dialog over `scene` (what the button does); answers it.
GameDialogNode* open(DummyScene* scene);

// The dialog's buttons, left to right.
inline constexpr int kStatistics = 0;
inline constexpr int kSettings = 1;
inline constexpr int kClose = 2;

} // namespace TopBarMenu
