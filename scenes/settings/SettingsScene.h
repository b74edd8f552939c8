// The settings page: effects volume, the play reminder, the session loss
// limit, the on/off rows other parts of the game lend it (turbo spin, full
// screen: SettingsToggles.h) and "reset progress".
//
// Pushed over the main menu (its "SETTINGS" entry) or the game screen (the
// top bar's menu). Each change is stored at once; the top bar's close button
// and Escape go back. Reset progress asks first, keeps a copy of the old save
// and starts the game afresh from the loader.
#pragma once

#include <functional>
#include <vector>

#include "scenes/PageScene.h"

class GameButtonNode;
class GameDialogNode;

namespace eng {
class Label;
class LayerColor;
class MenuItemSprite;
} // namespace eng

class SettingsScene : public PageScene {
public:
    static eng::Scene* createScene();
    // Gives the main menu its "SETTINGS" entry.
    static void installMainMenuEntry();

    void onCreate() override;

    // The volume slider: its track (taps and drags along it set the volume) and knob.
    eng::LayerColor* objVolumeTrack() const { return volumeTrack_; }
    eng::LayerColor* objVolumeKnob() const { return volumeKnob_; }
    eng::Label* objVolumeLabel() const { return volumeLabel_; }
    eng::MenuItemSprite* objMuteItem() const { return muteItem_; }
    eng::MenuItemSprite* objReminderItem() const { return reminderItem_; }
    eng::MenuItemSprite* objLossLimitItem() const { return lossLimitItem_; }
    eng::MenuItemSprite* objResetItem() const { return resetItem_; }
    // One item per lent toggle, in SettingsToggles order.
    std::vector<eng::MenuItemSprite*> const& objToggleItems() const { return toggleItems_; }
    GameDialogNode* objResetDialog() const { return resetDialog_; }
    // The title a button shows now.
    static std::string buttonTitle(eng::MenuItemSprite* item);

    // Sets the volume from a point along the track (world space); the volume in per cent.
    int setVolumeAt(eng::Vec2 world);
    // Moves the volume `steps` wheel notches of kVolumeStep (up louder), within 0-100; the volume in per cent.
    int stepVolume(int steps);
    static constexpr int kVolumeStep = 5;

private:
    eng::MenuItemSprite* addRow(float y, std::string const& title, std::string const& value,
                                std::function<void(eng::MenuItemSprite*)> const& action);
    void setButtonTitle(eng::MenuItemSprite* item, std::string const& title);
    void showVolume();
    void askReset();
    void resetProgress();

    eng::LayerColor* panel_ = nullptr;
    eng::LayerColor* volumeTrack_ = nullptr;
    eng::LayerColor* volumeFill_ = nullptr;
    eng::LayerColor* volumeKnob_ = nullptr;
    eng::Label* volumeLabel_ = nullptr;
    eng::MenuItemSprite* muteItem_ = nullptr;
    eng::MenuItemSprite* reminderItem_ = nullptr;
    eng::MenuItemSprite* lossLimitItem_ = nullptr;
    eng::MenuItemSprite* resetItem_ = nullptr;
    std::vector<eng::MenuItemSprite*> toggleItems_;
    GameDialogNode* resetDialog_ = nullptr;
};
