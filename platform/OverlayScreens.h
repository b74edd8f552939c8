// The platform's screens drawn by the engine over every scene: toasts, the
// native dialog and the pretend advertisements of the ads simulator.
//
// Everything hangs under one node installed as the director's notification
// node, so it is drawn above the running scene and keeps running through scene
// changes. While the dialog or an ad screen is up the director routes touches
// and keys to it alone (the game below sees nothing). The node's per-frame
// update moves the ads simulator's clock, so the engine's scheduler drives it.
//
// Layout is in frame pixels, scaled from a 960 x 640 design like the scenes.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/EventDispatcher.h"
#include "engine/base/Node.h"
#include "engine/base/Ref.h"
#include "platform/PlatformScreens.h"

namespace eng {
class Label;
class LayerColor;
} // namespace eng

namespace platform {

class DesktopPlatform;

class OverlayScreens : public PlatformScreens {
public:
    // The game's art the overlay draws with, once the game has loaded it. Any
    // name that is not there falls back to the overlay's own flat boxes.
    struct Look {
        std::string dialogPanelFrame; // sheet frame of the dialog's panel (640 x 360 design units)
        std::string buttonFrame;      // sheet frame of a button (260 x 80)
        // Image files of the house advertisements (1136 x 640), shown in turn.
        std::vector<std::string> houseAdImages;
    };

    // `font` is the bitmap font of the overlay's texts.
    explicit OverlayScreens(std::string font);
    ~OverlayScreens() override;

    // Installs the overlay as the director's notification node.
    void install();
    // Drives `platform`'s ads simulator from the overlay's per-frame update.
    void attach(DesktopPlatform* platform);
    void setLook(Look look) { look_ = std::move(look); }

    void showToast(std::string const& text) override;
    void showAlert(std::string const& title, std::string const& message, AlertChoices const& choices,
                   std::function<void(int code)> answer) override;
    void adScreenChanged(AdsSimulator& ads) override;

    // What is on screen now (tests and screenshots).
    bool isAlertShown() const { return alert_ != nullptr; }
    bool isAdScreenShown() const { return adScreen_ != nullptr; }
    size_t pendingAlertCount() const { return queuedAlerts_.size(); }
    // The world-space centre of the dialog button with this index, or of the
    // ad screen's skip/close button; (-1, -1) when there is none.
    eng::Vec2 alertButtonCentre(size_t index) const;
    eng::Vec2 adButtonCentre() const;
    eng::Node* root() const { return root_.get(); }
    // The image of the house ad shown now; empty when none (or a flat one) is shown.
    std::string const& shownHouseAd() const { return shownHouseAd_; }
    // The text of the ad screen's close button ("Close in 3", "CLOSE"); empty when there is none.
    std::string adButtonText() const;

private:
    struct QueuedAlert {
        std::string title;
        std::string message;
        AlertChoices choices;
        std::function<void(int)> answer;
    };

    class Root;

    void openAlert(QueuedAlert alert);
    void answerAlert(int code);
    void openAdScreen(AdsSimulator& ads);
    void closeAdScreen();
    void refreshAdScreen();
    void updateInputCapture();
    void tick(float dt);
    bool isModal() const;
    // The ad screen over everything, else the dialog; null when neither is shown.
    eng::Node* frontScreen() const { return adScreen_ != nullptr ? adScreen_ : alert_; }
    void handleTap(eng::Touch const& touch);
    // Enter and Escape answer on release the screen they went down on (and no other).
    eng::WeakRef<eng::Node>* keyDownOn(eng::KeyCode key);
    void noteKeyDown(eng::KeyCode key);
    void handleKey(eng::KeyCode key);

    float unit() const;
    eng::Label* makeLabel(std::string const& text, float scale) const;
    eng::LayerColor* makeButton(std::string const& title, eng::Color4B colour, eng::Size size) const;
    // A button in the game's art when it is loaded, else a flat one.
    eng::Node* makeArtButton(std::string const& title, eng::Color4B colour, eng::Size size) const;
    bool openArtAlert(QueuedAlert const& alert, eng::Node* screen, std::vector<eng::Node*>& buttons);
    void openHouseAd(eng::Node* screen);
    eng::Node* buttonUnder(eng::Vec2 world) const;

    std::string font_;
    Look look_;
    size_t nextHouseAd_ = 0;
    std::string shownHouseAd_;
    eng::RefPtr<eng::Node> root_;
    DesktopPlatform* platform_ = nullptr;

    eng::Node* toast_ = nullptr;
    eng::Node* alert_ = nullptr;
    std::vector<eng::Node*> alertButtons_;
    eng::WeakRef<eng::Node> alertSafeButton_; // the keyboard focus's start on the dialog (Enter's answer)
    std::vector<int> alertCodes_;
    AlertChoices alertChoices_{"", "", ""};
    std::function<void(int)> alertAnswer_;
    std::deque<QueuedAlert> queuedAlerts_;

    eng::WeakRef<eng::Node> enterDownOn_;  // the screen shown when Enter went down
    eng::WeakRef<eng::Node> escapeDownOn_; // ... and when Escape did

    eng::Node* adScreen_ = nullptr;
    eng::Node* adButton_ = nullptr;
    eng::Label* adButtonLabel_ = nullptr;
    eng::Node* adProgressFill_ = nullptr;
    float reapClock_ = 0.0f;
};

} // namespace platform
