// How a mini-game leaves its scene.
//
// The mini-game scenes are created and pushed by SceneManager, which sits
// above them; they close themselves with the same one-scene pop it offers.
#pragma once

namespace MiniGameScenes {

// Pops the mini-game's scene, uncovering the scene it was pushed over.
void popOneScene();

} // namespace MiniGameScenes
