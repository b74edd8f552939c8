// The stand-in first scene until the loader exists: the main background and
// the game's name, laid out in the work area like every scene.
#pragma once

namespace eng {
class Scene;
}

namespace WelcomeScene {

eng::Scene* createScene();

} // namespace WelcomeScene
