// A scripted round of the game screen for headless screenshots.
//
// `slotgame --headless --screenshot-dir DIR` plays it on the gameplay scene
// that is running: the machine at rest, mid-spin, a winning line with its
// frames, value box and connector, the free-spins announcement and the bar
// during the free spins, one named PNG each. The winning grids are forced
// for the shots; everything else is the game playing itself.
#pragma once

#include <string>

namespace eng {
class HeadlessDriver;
}

namespace GameplayScreenshots {

// Forced grids, row 0 (bottom) first: nothing pays; three "1" from the left on
// the bottom row; three scatters.
inline constexpr char kNoWinGrid[] = "147122583436956";
inline constexpr char kSmallWinGrid[] = "111234564578934";
inline constexpr char kThreeScattersGrid[] = "S3S8S1469225713";

// Saves the shots into `folder`; answers how many, or -1 when a step of the round did not happen.
int renderToDirectory(eng::HeadlessDriver& driver, std::string const& folder);

} // namespace GameplayScreenshots
