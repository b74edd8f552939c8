// Top bar: layout, sound toggle, close buttons, jackpot and free-spins plates.
#include "widgets/topbar/TopBarNode.h"

#include <limits>

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "app/startup/Dim.h"
#include "core/Helper.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "scenes/framework/BackKey.h"
#include "scenes/framework/DummyScene.h"
#include "state/PlayerManager.h"
#include "widgets/amount/RewardAmountNode.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/buttons/NodedSprite.h"

namespace {

// Builds the bar across the top of the screen: a sound toggle, close and menu buttons added on
// request, and optional plates for the jackpot and the free spins. The running jackpot lives
// outside the bars: a constructor loads it from PlayerManager, a timer started by initialize grows
// it, and onExit writes it back. Each plate has its own timer that replaces its figure with a new
// node. initialize has to run before buttons or plates are added, as they are placed from the
// content size it sets.
int32_t jackpotValue = 0; // the process's running jackpot, shared by every top bar

constexpr float kPlateOffsetY = -45.0f;
constexpr float kJackpotFigureOffsetY = -55.0f;
constexpr float kJackpotFigureScale = 0.16f;
// The free-spins plate sits inside the bar's own box, so it never covers the
// machine's top row or a notification's title; its figure fills the plate's
// window on the right.
const eng::Vec2 kFreeSpinsFigureOffset(75.0f, 0.0f);
constexpr float kFreeSpinsFigureScale = 0.18f;
constexpr float kMenuButtonScale = 0.42f;
constexpr float kMenuButtonGap = 14.0f;
constexpr float kMenuButtonLift = 0.0f;

} // namespace

TopBarNode* TopBarNode::create() {
    return eng::make<TopBarNode>();
}

TopBarNode::TopBarNode() {
    // Zero stands for not loaded yet. A later bar finds a running value and keeps it, so the
    // stored one does not overwrite growth that has not been saved.
    if (jackpotValue == 0) {
        jackpotValue = PlayerManager::manager()->getJackpotValue();
    }
}

int32_t TopBarNode::jackpotGlobalValue() {
    return jackpotValue;
}

void TopBarNode::setJackpotGlobalValue(int32_t value) {
    jackpotValue = value;
}

void TopBarNode::saveJackpotGlobalValue() {
    PlayerManager::manager()->setJackpotValue(jackpotValue);
}

// Half the screen's width in the bar's own units, hence the division by the work area's scale: a
// screen 1920 wide at scale 1.5 gives 640. Adding it to or taking it from the bar's centre reaches
// the screen's edges, which may lie outside the content box.
float TopBarNode::screenHalfWidth() const {
    return Dim::getScreenSize().width * 0.5f / Dim::getWorkareaScale();
}

void TopBarNode::initialize(GameEventsProtocol* eventsProtocol) {
    DummyBarNode::initialize(eventsProtocol);

    eng::Sprite* background = GraphicsExt::createSpriteSafely("basic/topbar-back.png", false);
    eng::Size const backSize = background->contentSize();
    background->setPosition(backSize.width * 0.5f, 0);
    GraphicsExt::spanBarAcross(background, screenHalfWidth() * 2.0f);
    addChild(background);
    // The box keeps the width the image had before it was spanned across the screen, and half its
    // height. Buttons and plates are placed from the centre of this box.
    setContentSize(eng::Size(backSize.width, backSize.height * 0.5f));

    soundButton_ = NodedSprite::create(GraphicsExt::createSpriteSafely("basic/topbar-button-sounds-on.png", false),
                                       GraphicsExt::createSpriteSafely("basic/topbar-button-sounds-off.png", false),
                                       true);
    soundButton_->clickCallback = [this]() {
        bool const on = !SoundsManager::isSoundsEnabled();
        SoundsManager::setIsSoundsEnabled(on);
        if (on) {
            // The click is played only after sounds are switched on; switching them off instead
            // cuts the effects already playing.
            SoundsManager::fxPlayButtonClick();
        } else {
            SoundsManager::stopAllEffects();
        }
        updateVisualStates();
    };
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    soundButton_->setPosition(centre.x - screenHalfWidth(), centre.y - soundButton_->contentSize().height * 0.5f);
    addChild(soundButton_);

    // Growth does not depend on the jackpot plate: the value rises even on a bar that never shows
    // it.
    schedule([this](float dt) { updateJackpotGlobalValue(dt); }, kJackpotGrowInterval, "jackpot-grow");
}

void TopBarNode::updateVisualStates() {
    // The button can only be toggled, so its state is compared with the setting first; calling
    // this again without a change does nothing.
    if (soundButton_ != nullptr && soundButton_->isVisualEnabled() != SoundsManager::isSoundsEnabled()) {
        soundButton_->toggleVisualEnabledState();
    }
}

void TopBarNode::setSoundButtonVisible(bool visible) {
    if (soundButton_ != nullptr) {
        soundButton_->setVisible(visible);
    }
}

void TopBarNode::showJackpotBar() {
    jackpotPlate_ = GraphicsExt::createSpriteSafely("basic/topbar-bnt-jackpot.png", false);
    jackpotPlate_->setPosition(Dim::getSpriteCenter(this) + eng::Vec2(0, kPlateOffsetY));
    addChild(jackpotPlate_);
    schedule([this](float dt) { updateVisualStatesJackpotValue(dt); }, kFiguresRedrawInterval, "jackpot-redraw");
    // Draws the first figure at once instead of leaving the plate empty until the timer's first
    // tick.
    updateVisualStatesJackpotValue(0);
}

void TopBarNode::showFreeSpinsBar() {
    freeSpinsPlate_ = GraphicsExt::createSpriteSafely("basic/topbar-bnt-freespins.png", false);
    freeSpinsPlate_->setPosition(Dim::getSpriteCenter(this));
    addChild(freeSpinsPlate_);
    schedule([this](float dt) { updateVisualStatesFreeSpinsBarValue(dt); }, kFiguresRedrawInterval,
             "freespins-redraw");
    updateVisualStatesFreeSpinsBarValue(0);
}

// The caller keeps the returned button and hands it to closeButton_hide when done, as the rules
// book does. Each call adds another button.
NodedSprite* TopBarNode::closeButton_show(std::function<void()> const& callback) {
    NodedSprite* button =
        NodedSprite::create(GraphicsExt::createSpriteSafely("basic/topbar-button-close.png", false), nullptr, true);
    // A reward notification lies below the bar yet covers the screen: while one is up the close buttons wait.
    button->clickCallback = [this, callback] {
        // Looked up at each tap, not when the button is made, because a popup may appear later.
        DummyScene* scene = protocol != nullptr ? protocol->objScene() : nullptr;
        if (scene != nullptr && BackKey::isModalPopupShownBelow(scene, localZOrder())) {
            return;
        }
        if (callback) {
            callback();
        }
    };
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    eng::Size const size = button->contentSize();
    button->setPosition(centre.x + screenHalfWidth() - size.width, centre.y - size.height * 0.5f);
    addChild(button);
    return button;
}

// There is one menu button per bar: a second call returns the existing one and its callback is
// ignored.
eng::MenuItemSprite* TopBarNode::menuButton_show(std::function<void()> const& callback) {
    if (menuButton_ != nullptr) {
        return menuButton_;
    }
    menuButton_ = eng::MenuItemSprite::create(GameButtonNode::create("MENU", 0), [this, callback](eng::MenuItem*) {
        // The same wait as for the close buttons; it comes before the click sound, so a blocked
        // tap is silent.
        DummyScene* scene = protocol != nullptr ? protocol->objScene() : nullptr;
        if (scene != nullptr && BackKey::isModalPopupShownBelow(scene, localZOrder())) {
            return;
        }
        SoundsManager::fxPlayButtonClick();
        if (callback) {
            callback();
        }
    });
    menuButton_->setScale(kMenuButtonScale);
    eng::Vec2 const centre = Dim::getSpriteCenter(this);
    // The left edge for the menu button is the screen's edge plus the sound button's width: a
    // centre at 480, a half width of 640 and a button 70 wide give -90.
    float const left = centre.x - screenHalfWidth() + (soundButton_ != nullptr ? soundButton_->contentSize().width : 0);
    eng::Size const size = menuButton_->contentSize();
    eng::Menu* menu = eng::Menu::createWithItems(menuButton_);
    // The position is that of the button's middle, so half its scaled width is added after the
    // gap: for a width of 200 that is 200 * 0.42 * 0.5 = 42, and from -90 the result is -90 + 14 +
    // 42 = -34.
    menu->setPosition(left + kMenuButtonGap + size.width * kMenuButtonScale * 0.5f,
                      centre.y - (soundButton_ != nullptr ? soundButton_->contentSize().height * 0.5f : 0) +
                          kMenuButtonLift);
    addChild(menu);
    return menuButton_;
}

void TopBarNode::closeButton_hide(NodedSprite* button) {
    if (button != nullptr) {
        button->removeFromParent();
    }
}

// The limit is tested by subtracting from the maximum, since adding first could overflow a signed
// integer, which is undefined. With a growth of 2, a jackpot of 2147483646 is above 2147483645 and
// is pinned to 2147483647, where it stays on later ticks.
void TopBarNode::updateJackpotGlobalValue(float) {
    int const growth = trevok::Helper::getRandInt(1, 2);
    // Years of running away from the top; stop there rather than wrap to a negative jackpot.
    if (jackpotValue > std::numeric_limits<int32_t>::max() - growth) {
        jackpotValue = std::numeric_limits<int32_t>::max();
        return;
    }
    jackpotValue += growth;
}

void TopBarNode::updateVisualStatesJackpotValue(float) {
    if (jackpotPlate_ == nullptr) {
        return;
    }
    if (jackpotAmount_ != nullptr) {
        jackpotAmount_->removeFromParent();
    }
    jackpotAmount_ = RewardAmountNode::createWithCoins(UserMoney(jackpotValue));
    jackpotAmount_->setScale(kJackpotFigureScale);
    jackpotAmount_->setPosition(Dim::getSpriteCenter(jackpotPlate_) + eng::Vec2(0, kJackpotFigureOffsetY));
    jackpotPlate_->addChild(jackpotAmount_);
}

// Runs on every redraw tick, also while the plate is hidden, so the plate comes back by itself
// once the count is 1 or more.
void TopBarNode::updateVisualStatesFreeSpinsBarValue(float) {
    if (freeSpinsPlate_ == nullptr) {
        return;
    }
    if (freeSpinsAmount_ != nullptr) {
        freeSpinsAmount_->removeFromParent();
        // Cleared because the method may return below without a new figure; the next tick would
        // otherwise remove a node that is already gone.
        freeSpinsAmount_ = nullptr;
    }
    int const count = PlayerManager::manager()->getFreeSpinsCount();
    if (count < 1) {
        freeSpinsPlate_->setVisible(false);
        return;
    }
    freeSpinsAmount_ = RewardAmountNode::create(UserMoney::ZERO, 0, count, 0, RewardAmountNode::kTypeAuto);
    freeSpinsAmount_->setScale(kFreeSpinsFigureScale);
    freeSpinsAmount_->setPosition(Dim::getSpriteCenter(freeSpinsPlate_) + kFreeSpinsFigureOffset);
    freeSpinsPlate_->addChild(freeSpinsAmount_);
    freeSpinsPlate_->setVisible(true);
}

void TopBarNode::onExit() {
    DummyBarNode::onExit();
    // The growth lives only in memory until this point, so leaving is when PlayerManager receives
    // it.
    saveJackpotGlobalValue();
}

// Hides the plate now and returns the function that shows it again. With a null bar, or a bar
// without a plate, both steps do nothing.
std::function<void()> TopBarNode::stepJackpotPlateAside(TopBarNode* bar) {
    eng::Sprite* plate = bar != nullptr ? bar->jackpotPlate() : nullptr;
    if (plate != nullptr) {
        plate->setVisible(false);
    }
    // The returned function may outlive the bar, so it holds the plate weakly and does nothing
    // once the plate is destroyed.
    eng::WeakRef<eng::Sprite> hiddenPlate(plate);
    return [hiddenPlate] {
        if (eng::Sprite* shown = hiddenPlate.get()) {
            shown->setVisible(true);
        }
    };
}
