// A tour of the HUD for headless screenshots: the top bar and every kind of
// reward notification on one scene.
//
// The tour is one scene: the main background with a top bar (jackpot plate and
// close button), then each kind of reward notification in turn, every
// kSecondsPerStep seconds, looping. Nothing is credited and no advertisement
// is offered. renderToDirectory plays it on any headless driver and saves each
// step 2.5 s after it began, one named PNG per step.
#pragma once

#include <string>
#include <vector>

namespace eng {
class HeadlessDriver;
class Scene;
} // namespace eng

namespace HudShowcase {

inline constexpr float kSecondsPerStep = 3.0f;
// The first step starts this long after the scene, so shots every kSecondsPerStep land late in each step.
inline constexpr float kFirstStepDelay = 0.5f;

// Loads the sprite sheets the HUD draws from (the loader's task in the full game).
void loadArt();
// The tour scene.
eng::Scene* createScene();
// The steps' names, in order ("topbar", "freespins", ...).
std::vector<std::string> stepNames();
// Runs the tour on `driver` and saves DIR/showcase-NN-<step>.png for every step;
// answers how many were saved, or -1 when the folder or a file cannot be written.
int renderToDirectory(eng::HeadlessDriver& driver, std::string const& directory);

} // namespace HudShowcase
