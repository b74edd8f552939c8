// Spin button: press, hold and release, and what a press does while a spin runs.
#include "widgets/gameplaybar/SpinButtonNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/sounds/SoundsManager.h"
#include "core/ModelLevel.h"
#include "engine/base/EventDispatcher.h"
#include "scenes/framework/GameEventsProtocol.h"
#include "slotmachine/SlotMachineNode.h"
#include "state/PlayerManager.h"
#include "widgets/buttons/NodedSprite.h"

namespace {

constexpr char kHoldKey[] = "spinButtonHold";

} // namespace

SpinButtonNode* SpinButtonNode::create() { return eng::make<SpinButtonNode>(); }

void SpinButtonNode::initialize(GameEventsProtocol* eventsProtocol) {
    protocol = eventsProtocol;

    auto* listener = eng::TouchListener::create();
    listener->onBegan = [this](eng::Touch const& touch) {
        eng::Vec2 const point = convertTouchToNodeSpace(touch);
        if (!eng::Rect(0, 0, kWidth, kHeight).containsPoint(point)) {
            return false;
        }
        pressBegan();
        return true;
    };
    listener->onEnded = [this](eng::Touch const&) { pressEnded(); };
    // A cancelled press still fires its hold: only the release resolves it early.
    addTouchListener(listener);

    setContentSize(eng::Size(kWidth, kHeight));
    image = NodedSprite::create(GraphicsExt::createSpriteSafely("panels/bottombar-button-spin.png"),
                                GraphicsExt::createSpriteSafely("panels/bottombar-button-auto.png"), false);
    image->setPosition(0, 0);
    addChild(image);
    updateVisualStates();
}

void SpinButtonNode::updateVisualStates() {
    if (image != nullptr) {
        image->setVisualEnabledState(!PlayerManager::manager()->isAutoSpinEnabled());
    }
}

void SpinButtonNode::pressBegan() {
    pressed = true;
    scheduleOnce([this](float) { startSpinAction(kHoldSeconds); }, kHoldSeconds, kHoldKey);
}

void SpinButtonNode::pressEnded() {
    unschedule(kHoldKey);
    startSpinAction(0);
}

void SpinButtonNode::startSpinAction(float dt) {
    if (!pressed) {
        return;
    }
    pressed = false;
    if (protocol == nullptr) {
        return;
    }
    bool const held = dt > 0;
    if (protocol->isAllowUserInteractWithSlotMachineUI()) {
        protocol->disableAutoSpinIfRequired();
        if (protocol->objModel() != nullptr) {
            protocol->spinActionStart(held);
        }
        return;
    }

    // A spin or a continued sequence is running: the press only steers auto-spin.
    PlayerManager* player = PlayerManager::manager();
    if (player->isAutoSpinEnabled()) {
        protocol->disableAutoSpinIfRequired();
    } else if (held) {
        player->setAutoSpinState(true);
        protocol->updateVisualStatesOfBars();
    }
    SlotMachineNode* machine = protocol->objSlotMachine();
    ModelLevel* model = protocol->objModel();
    if (machine != nullptr && model != nullptr && machine->getState() == SlotMachineNode::ShowWinRule) {
        // The presentation ends after the line being shown.
        auto& queue = model->logic_lastSpin.winLinesToShow;
        if (queue.size() > 1) {
            queue.erase(queue.begin() + 1, queue.end());
        }
        SoundsManager::fxPlaySlotButtonClick();
    }
}
