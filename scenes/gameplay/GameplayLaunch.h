// Starts the game straight into the gameplay screen.
//
// Until the game opens through its loader and main menu, this does their
// work for the machine: the core managers, the sounds and the sprite sheets,
// then the gameplay scene as the first scene. Leaving the gameplay screen
// (its close button, the back key, a balance that cannot pay the smallest
// stake) then ends the game: the application saves, flushes and exits.
#pragma once

namespace GameplayLaunch {

// The sheets the loader would load, in its order.
inline constexpr char const* kSpriteSheets[] = {"gameui0", "cards0", "cards1", "gameplay0"};

void runAsFirstScene();

} // namespace GameplayLaunch
