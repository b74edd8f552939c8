// A quiet backdrop scene: the main background and the game's name, laid out in
// the work area like every scene (behind the save-in-use dialog).
#pragma once

namespace eng {
class Scene;
}

namespace WelcomeScene {

eng::Scene* createScene();

} // namespace WelcomeScene
