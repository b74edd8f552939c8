// The settings page: one row per setting on a card over the menu's background.
#include "scenes/settings/SettingsScene.h"

#include <algorithm>

#include "app/sounds/SoundsManager.h"
#include "core/GameClock.h"
#include "core/UserMoney.h"
#include "engine/base/EventDispatcher.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "scenes/PageParts.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "scenes/settings/SettingsToggles.h"
#include "scenes/statistics/PlayWatch.h"
#include "state/PlayCare.h"
#include "state/ProgressReset.h"
#include "widgets/buttons/GameButtonNode.h"
#include "widgets/dialog/GameDialogNode.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

using namespace PageParts; // the pages' labels, colours and card frames

constexpr float kPanelWidth = 780.0f;
constexpr float kRowHeight = 58.0f;
constexpr float kPadding = 30.0f;
constexpr float kButtonScale = 0.5f;
constexpr float kTextScale = 0.55f;
constexpr float kTrackWidth = 250.0f;
constexpr float kTrackHeight = 10.0f;
constexpr float kKnobSize = 26.0f;
constexpr eng::Color4B kTrackColour{12, 0, 28, 235};
constexpr eng::Color4B kFillColour{255, 214, 92, 255};
constexpr eng::Color4B kKnobColour{255, 244, 200, 255};

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Zero minutes stands for no reminder; 30 gives "30 MIN".
std::string reminderText(int minutes) { return minutes == 0 ? "OFF" : std::to_string(minutes) + " MIN"; }

// Zero coins stands for no limit, so it is never printed as an amount.
std::string lossLimitText(int64_t coins) { return coins == 0 ? "OFF" : UserMoney(coins).toString(false); }

} // namespace

eng::Scene* SettingsScene::createScene() { return SceneManager::createScreen<SettingsScene>(); }

void SettingsScene::installMainMenuEntry() {
    MainMenuPages::add({"settings", "SETTINGS", 30,
                        [](MainMenuScene&) { SceneManager::manager()->runScene(SettingsScene::createScene(), true); },
                        {}});
}

// A null item, or one whose normal image is not a GameButtonNode, answers an empty string.
std::string SettingsScene::buttonTitle(eng::MenuItemSprite* item) {
    auto* button = item != nullptr ? dynamic_cast<GameButtonNode*>(item->normalImage()) : nullptr;
    return button != nullptr ? button->titleLabel()->getString() : "";
}

// Unlike buttonTitle, this needs a non-null item; an image of another type is left as it is.
void SettingsScene::setButtonTitle(eng::MenuItemSprite* item, std::string const& title) {
    if (auto* button = dynamic_cast<GameButtonNode*>(item->normalImage())) {
        button->titleLabel()->setString(title);
    }
}

// Builds the rows from the top down. `y` is the centre of the current row, and each block ends by
// lowering it by kRowHeight, so a row's label, control and rule must all be placed before that
// step.
void SettingsScene::onCreate() {
    DummyScene::onCreate();
    openPage("SETTINGS", "Settings");

    eng::Size const area = contentSize();

    std::vector<SettingsToggle> const toggles = SettingsToggles::all();
    // The five fixed rows are volume, sound, reminder, loss limit and reset; a new fixed row must
    // be counted here or the panel comes out too short. Two lent toggles give 7 rows and a height
    // of 7 * 58 + 24 = 430.
    int const rows = 5 + static_cast<int>(toggles.size());
    float const panelHeight = static_cast<float>(rows) * kRowHeight + 2 * 12.0f;
    float const roomTop = area.height - kTopBarRoom;
    panel_ = eng::LayerColor::create(kCardFill, eng::Size(kPanelWidth, panelHeight));
    // Centred in the room below the top bar. A panel too tall for that room keeps its lower edge
    // at 12 and grows upwards.
    panel_->setPosition((area.width - kPanelWidth) * 0.5f, std::max(12.0f, (roomTop - panelHeight) * 0.5f));
    addEdge(panel_, panel_->contentSize());
    addChild(panel_, kZOrderContent);

    eng::Menu* menu = eng::Menu::create();
    menu->setPosition(0, 0);
    panel_->addChild(menu, 3);
    // Centre of the first row: 389 for a panel 430 high (430 - 12 - 29).
    float y = panelHeight - 12.0f - kRowHeight * 0.5f;
    auto rowLabel = [this](float rowY, std::string const& text) {
        eng::Label* name = label(text, kTextScale, kDim, {0.0f, 0.5f});
        name->setPosition(kPadding, rowY);
        panel_->addChild(name, 2);
    };
    // Draws the line at the lower edge of a row; the last row, reset, goes without one.
    auto rule = [this](float rowY) {
        eng::LayerColor* line = eng::LayerColor::create(kRule, eng::Size(kPanelWidth - 2 * kPadding, 1));
        line->setPosition(kPadding, rowY - kRowHeight * 0.5f);
        panel_->addChild(line, 1);
    };
    auto button = [menu](float rowY, std::string const& value, std::function<void(eng::MenuItemSprite*)> act) {
        eng::MenuItemSprite* item = nullptr;
        // `act` is captured by copy because the item's callback runs long after this helper has
        // returned. The click comes first, then the action, which gets the tapped item so that it
        // can change the title.
        item = eng::MenuItemSprite::create(GameButtonNode::create(value, 0), [act](eng::MenuItem* tapped) {
            SoundsManager::fxPlayButtonClick();
            act(static_cast<eng::MenuItemSprite*>(tapped));
        });
        item->setScale(kButtonScale);
        item->setPosition(kPanelWidth - kPadding - 90.0f, rowY);
        menu->addItem(item);
        return item;
    };

    // Effects volume: a track with a gold fill and a knob, the figure beside it.
    rowLabel(y, "EFFECTS VOLUME");
    volumeTrack_ = eng::LayerColor::create(kTrackColour, eng::Size(kTrackWidth, kTrackHeight));
    // The track runs from x 320 to 570 in the panel, and its figure is centred at 660, in line
    // with the buttons of the other rows.
    volumeTrack_->setPosition(kPanelWidth - kPadding - 180.0f - kTrackWidth, y - kTrackHeight * 0.5f);
    panel_->addChild(volumeTrack_, 2);
    volumeFill_ = eng::LayerColor::create(kFillColour, eng::Size(kTrackWidth, kTrackHeight));
    // Fill and knob are children of the track, so showVolume places them in track coordinates.
    volumeTrack_->addChild(volumeFill_, 1);
    volumeKnob_ = eng::LayerColor::create(kKnobColour, eng::Size(kKnobSize, kKnobSize));
    volumeTrack_->addChild(volumeKnob_, 2);
    volumeLabel_ = label("", kTextScale, kGold, {0.5f, 0.5f});
    volumeLabel_->setPosition(kPanelWidth - kPadding - 90.0f, y);
    panel_->addChild(volumeLabel_, 2);
    auto* touches = eng::TouchListener::create();
    touches->swallowTouches = true;
    // The sensitive area reaches one knob size beyond the track on each side, x -26 to 276 and y
    // -26 to 36, because the track itself is only 10 high and the knob sticks out of it.
    auto onTrack = [this](eng::Touch const& touch) {
        eng::Vec2 const local = volumeTrack_->convertTouchToNodeSpace(touch);
        return local.x >= -kKnobSize && local.x <= kTrackWidth + kKnobSize && local.y >= -kKnobSize &&
               local.y <= kTrackHeight + kKnobSize;
    };
    // Only the start of a touch is tested against the track and for a popup. Later moves may stray
    // off it, and setVolumeAt clamps them to the ends.
    touches->onBegan = [this, onTrack](eng::Touch const& touch) {
        if (isModalPopupShown() || !onTrack(touch)) {
            return false;
        }
        setVolumeAt(touch.location);
        return true;
    };
    touches->onMoved = [this](eng::Touch const& touch) { setVolumeAt(touch.location); };
    touches->onEnded = [this](eng::Touch const& touch) {
        setVolumeAt(touch.location);
        SoundsManager::fxPlayButtonClick(); // at the new loudness
    };
    // The mouse over the track: the hand cursor, and the wheel moves the knob a step a notch.
    auto onTrackAt = [onTrack](eng::Vec2 world) {
        // Wraps a plain point as a touch, so that pointer and wheel share the bounds used for
        // presses.
        eng::Touch at;
        at.location = world;
        return onTrack(at);
    };
    touches->onPointer = [this, onTrackAt](eng::Vec2 world) -> eng::PointerAnswer {
        if (isModalPopupShown() || !onTrackAt(world)) {
            return {};
        }
        return {eng::PointerHit::Button, nullptr};
    };
    touches->onWheel = [this, onTrackAt](eng::Vec2 world, int steps) {
        if (isModalPopupShown() || !onTrackAt(world)) {
            return false;
        }
        stepVolume(steps);
        // The wheel counts as handled even when the volume is already at its end and nothing
        // changes.
        return true;
    };
    volumeTrack_->addTouchListener(touches);
    // Needs the fill, the knob and the label, so it comes after all three are made.
    showVolume();
    rule(y);
    y -= kRowHeight;

    rowLabel(y, "SOUND");
    muteItem_ = button(y, SoundsManager::isSoundsEnabled() ? "ON" : "MUTED", [this](eng::MenuItemSprite* item) {
        bool const on = !SoundsManager::isSoundsEnabled();
        SoundsManager::setIsSoundsEnabled(on);
        // Muting also stops effects that are already running; the tap's own click was requested
        // just before this action.
        if (!on) {
            SoundsManager::stopAllEffects();
        }
        setButtonTitle(item, on ? "ON" : "MUTED");
        // The top bar is told to refresh because the sound state was changed from outside it.
        if (objTopBar() != nullptr) {
            objTopBar()->updateVisualStates();
        }
    });
    rule(y);
    y -= kRowHeight;

    for (SettingsToggle const& toggle : toggles) {
        rowLabel(y, toggle.title);
        // The toggle is captured by value, since the local list is gone once onCreate returns.
        // Either function may be empty: without isOn the row reads OFF, and without toggle a tap
        // only refreshes the title.
        eng::MenuItemSprite* item =
            button(y, onOff(toggle.isOn && toggle.isOn()), [this, toggle](eng::MenuItemSprite* tapped) {
                if (toggle.toggle) {
                    toggle.toggle();
                }
                // The state is read again rather than flipped, so a switch that did not take
                // effect still shows the true value.
                setButtonTitle(tapped, onOff(toggle.isOn && toggle.isOn()));
            });
        toggleItems_.push_back(item);
        rule(y);
        y -= kRowHeight;
    }

    rowLabel(y, "PLAY REMINDER EVERY");
    // Each tap moves to the setting that follows the stored one, and the title is then read back
    // from PlayCare, not from the value passed in.
    reminderItem_ = button(y, reminderText(PlayCare::reminderMinutes()), [this](eng::MenuItemSprite* item) {
        PlayCare::setReminderMinutes(PlayCare::nextReminderMinutes(PlayCare::reminderMinutes()));
        setButtonTitle(item, reminderText(PlayCare::reminderMinutes()));
    });
    rule(y);
    y -= kRowHeight;

    rowLabel(y, "SESSION LOSS LIMIT");
    // Steps through the limits in the same way as the reminder row.
    lossLimitItem_ = button(y, lossLimitText(PlayCare::lossLimit()), [this](eng::MenuItemSprite* item) {
        PlayCare::setLossLimit(PlayCare::nextLossLimit(PlayCare::lossLimit()));
        setButtonTitle(item, lossLimitText(PlayCare::lossLimit()));
    });
    rule(y);
    y -= kRowHeight;

    rowLabel(y, "RESET PROGRESS");
    resetItem_ = button(y, "RESET", [this](eng::MenuItemSprite*) { askReset(); });
}

// Turns a world point into a share of the track's width. At 64 units along the 250 wide track the
// share is 0.256, which is stored as 26 per cent; points beyond either end give 0 or 100.
int SettingsScene::setVolumeAt(eng::Vec2 world) {
    eng::Vec2 const local = volumeTrack_->convertToNodeSpace(world);
    float const share = std::clamp(local.x / kTrackWidth, 0.0f, 1.0f);
    // Adding 0.5 before the cast rounds to the nearest whole number, which works because the
    // clamped share is never negative.
    SoundsManager::setEffectsVolumePercent(static_cast<int>(share * 100.0f + 0.5f));
    showVolume();
    return SoundsManager::effectsVolumePercent();
}

int SettingsScene::stepVolume(int steps) {
    int const percent = std::clamp(SoundsManager::effectsVolumePercent() + steps * kVolumeStep, 0, 100);
    // At 98 one notch up is clamped from 103 to 100; a further notch leaves 100 as it is, so
    // nothing is stored and no click is played.
    if (percent != SoundsManager::effectsVolumePercent()) {
        SoundsManager::setEffectsVolumePercent(percent);
        showVolume();
        SoundsManager::fxPlayButtonClick(); // at the new loudness
    }
    return SoundsManager::effectsVolumePercent();
}

// Draws from the stored volume, so setters must store first. At 40 per cent the fill is 100 wide
// and the knob's left edge lies at 87, which centres it on the end of the fill.
void SettingsScene::showVolume() {
    int const percent = SoundsManager::effectsVolumePercent();
    float const width = kTrackWidth * static_cast<float>(percent) / 100.0f;
    volumeFill_->setContentSize(eng::Size(width, kTrackHeight));
    volumeKnob_->setPosition(width - kKnobSize * 0.5f, (kTrackHeight - kKnobSize) * 0.5f);
    volumeLabel_->setString(std::to_string(percent) + " %");
}

// Both buttons clear resetDialog_, so the accessor does not hand out a dialog that was already
// answered.
void SettingsScene::askReset() {
    resetDialog_ = GameDialogNode::present(
        this, "Reset progress?",
        "Coins, level and statistics start afresh.\nA copy of the current save is kept beside it.",
        {{"Keep", [this] { resetDialog_ = nullptr; }}, {"Reset", [this] {
              resetDialog_ = nullptr;
              resetProgress();
          }}},
        0);
}

// On failure the page stays open and a dialog gives the reason; the steps below it run only after
// a completed reset.
void SettingsScene::resetProgress() {
    ProgressReset::Result const result = ProgressReset::run(GameClock::nowSeconds());
    if (!result.done) {
        GameDialogNode::present(this, "Nothing was reset", "The save was left as it was:\n" + result.reason + ".",
                                {{"OK", {}}}, 0);
        return;
    }
    markClosed();
    // The watch state is static and outlives scenes. Left alone, it would keep the old session's
    // next reminder time and treat a limit already told as still told.
    PlayWatch::reset();
    SceneManager::manager()->runSceneLoader();
}
