// A background and two labels, fitted to the work area.
#include "app/startup/WelcomeScene.h"

#include <algorithm>

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"

namespace WelcomeScene {

eng::Scene* createScene() {
    eng::Layer* layer = eng::Layer::create();
    eng::Size area = Dim::getWorkareaSize();
    layer->setContentSize(area);
    // With the anchor at the corner, the scale below grows the layer from its position and not
    // from its middle; children are placed in unscaled work area units.
    layer->setAnchorPoint({0, 0});
    layer->setPosition(0, 0);
    layer->setScale(Dim::getWorkareaScale());

    // Without the image the scene still shows its two labels.
    if (eng::Sprite* background = GraphicsExt::createSpriteFromImageFile("back-main.jpg")) {
        eng::Size size = background->contentSize();
        if (size.width > 0 && size.height > 0) {
            // The larger ratio fills the area and lets the other side overflow: a 1000x500 image
            // in a 1200x800 area gets max(1.2, 1.6) = 1.6 and becomes 1600x800.
            background->setScale(std::max(area.width / size.width, area.height / size.height));
        }
        background->setPosition(Dim::getSpriteCenter(layer));
        layer->addChild(background, 0);
    }
    eng::Label* title = HelperLabel::create("SLOTGAME", 1.6f);
    title->setPosition(area.width / 2, area.height * 0.6f);
    layer->addChild(title, 1);
    eng::Label* hint = HelperLabel::create("Five reels, fifty lines, one jackpot");
    hint->setPosition(area.width / 2, area.height * 0.4f);
    layer->addChild(hint, 1);

    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

} // namespace WelcomeScene
