// A scripted round of the menus for headless screenshots.
//
// `slotgame --headless --screenshot-dir DIR` plays it from launch on a fresh
// or saved game: the loader half-way, the daily bonus (collected when due),
// the main menu, the three paytable pages, the short-time bonus when due, a
// round of the game screen and the way back, the exit dialog and the goodbye
// screen. One named PNG each ("menus-NN-<step>.png").
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class HeadlessDriver;
}

namespace platform {
class OverlayScreens;
}

namespace MenuScreenshots {

// Where the platform draws the tappable parts of its own screens, in world
// points ((-1, -1) when there is none): the dialog's button `index`, the ad screen's close button.
struct PlatformButtons {
    std::function<eng::Vec2(size_t index)> dialogButton;
    std::function<eng::Vec2()> adButton;
};

// The buttons of the platform's own screens drawn by `overlay` (none when it is null).
PlatformButtons platformButtonsOf(platform::OverlayScreens* overlay);

// Plays the round on `driver`, the loader already running; answers how many
// shots were saved, or -1 when the folder cannot be written or a screen did not come.
int renderToDirectory(eng::HeadlessDriver& driver, std::string const& folder, PlatformButtons const& buttons);

} // namespace MenuScreenshots
