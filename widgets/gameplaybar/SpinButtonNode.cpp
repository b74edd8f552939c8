// Spin button: press, hold and release, and what a press does while a spin runs.
#include "widgets/gameplaybar/SpinButtonNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "core/GameplayUI.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "state/AutoSpinPlan.h"
#include "state/PlaySettings.h"
#include "app/sounds/SoundsManager.h"
#include "core/ModelLevel.h"
#include "engine/base/Action.h"
#include "engine/base/Director.h"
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
    listener->onPointer = [this](eng::Vec2 location) -> eng::PointerAnswer {
        if (!eng::Rect(0, 0, kWidth, kHeight).containsPoint(convertToNodeSpace(location))) {
            return {};
        }
        return {eng::PointerHit::Button, this};
    };
    listener->onSecondaryClick = [this](eng::Touch const& touch) {
        if (!eng::Rect(0, 0, kWidth, kHeight).containsPoint(convertTouchToNodeSpace(touch))) {
            return false;
        }
        if (protocol != nullptr) {
            protocol->openAutoSpinPanel();
        }
        return true;
    };
    // A cancelled press still fires its hold: only the release resolves it early.
    addTouchListener(listener);

    setContentSize(eng::Size(kWidth, kHeight));
    image = NodedSprite::create(GraphicsExt::createSpriteSafely("panels/bottombar-button-spin.png"),
                                GraphicsExt::createSpriteSafely("panels/bottombar-button-auto.png"), false);
    image->setPosition(0, 0);
    addChild(image);
    // The count on a dark badge at the top right corner, the turbo mark on one at the top left.
    countLabel = HelperLabel::create("", GameplayUI::I().fontName, 0.42f);
    countBadge = addBadge(eng::Vec2(kWidth - 20, kHeight - 12), eng::Size(44, 24));
    countLabel->setPosition(kWidth - 20, kHeight - 12);
    addChild(countLabel, 6);
    turboLabel = HelperLabel::create("TURBO", GameplayUI::I().fontName, 0.32f);
    turboBadge = addBadge(eng::Vec2(30, kHeight - 12), eng::Size(60, 22));
    turboLabel->setPosition(30, kHeight - 12);
    addChild(turboLabel, 6);
    updateVisualStates();
}

eng::Sprite* SpinButtonNode::addBadge(eng::Vec2 centre, eng::Size size) {
    eng::Sprite* badge = GraphicsExt::createSpriteSafely("box100black.png", false);
    badge->setOpacity(200);
    badge->setScale(size.width / 100.0f, size.height / 100.0f);
    badge->setPosition(centre);
    addChild(badge, 5);
    return badge;
}

void SpinButtonNode::updateVisualStates() {
    if (image != nullptr) {
        image->setVisualEnabledState(!PlayerManager::manager()->isAutoSpinEnabled());
    }
    AutoSpinPlan const& plan = AutoSpinPlan::current();
    if (countLabel != nullptr) {
        bool const counting = plan.active() && PlayerManager::manager()->isAutoSpinEnabled();
        countLabel->setVisible(counting);
        countBadge->setVisible(counting);
        if (counting) {
            countLabel->setString(plan.remaining() < 0 ? "AUTO" : std::to_string(plan.remaining()));
        }
    }
    if (turboLabel != nullptr) {
        turboLabel->setVisible(PlaySettings::turbo());
        turboBadge->setVisible(PlaySettings::turbo());
    }
}

void SpinButtonNode::pressBegan() {
    pressed = true;
    held = true;
    holdLeft = kHoldSeconds;
    panelHoldLeft = kPanelHoldSeconds;
    holdFrame = eng::Director::instance().frameCount();
    schedule([this](float dt) { holdTick(dt); }, 0, kHoldKey);
}

void SpinButtonNode::holdTick(float dt) {
    // A hold is the player's time: one drawn frame counts once, however many steps the
    // screen runs in it (turbo, reels landing).
    uint64_t const frame = eng::Director::instance().frameCount();
    if (frame == holdFrame) {
        return;
    }
    holdFrame = frame;
    holdLeft -= dt;
    panelHoldLeft -= dt;
    if (pressed && holdLeft <= eng::kActionTimeEpsilon) {
        startSpinAction(kHoldSeconds);
    }
    // Still down at 1 s: the plain auto-spin the half-second started gives way to the panel.
    if (panelHoldLeft <= eng::kActionTimeEpsilon) {
        unschedule(kHoldKey);
        held = false;
        if (protocol != nullptr) {
            protocol->openAutoSpinPanel();
        }
    }
}

void SpinButtonNode::pressEnded() {
    held = false;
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

    // A spin or a continued sequence is running: the press steers auto-spin, and a tap
    // lands running reels at once (during auto-spin it does both).
    PlayerManager* player = PlayerManager::manager();
    if (player->isAutoSpinEnabled()) {
        protocol->disableAutoSpinIfRequired();
    } else if (held) {
        player->setAutoSpinState(true);
        protocol->updateVisualStatesOfBars();
    }
    SlotMachineNode* machine = protocol->objSlotMachine();
    if (machine != nullptr && !held) {
        machine->landReelsNow();
    }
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
