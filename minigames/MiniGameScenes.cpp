// The mini-games' scene pop.
#include "minigames/MiniGameScenes.h"

#include "engine/base/Director.h"

namespace MiniGameScenes {

void popOneScene() {
    eng::Director::instance().popScene();
}

} // namespace MiniGameScenes
