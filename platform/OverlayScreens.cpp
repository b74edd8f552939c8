// Toasts, the dialog and the ad screens as engine nodes over every scene.
#include "platform/OverlayScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/KeyboardFocus.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"
#include "platform/AdsSimulator.h"
#include "platform/DesktopPlatform.h"
#include "platform/ProcessSpawn.h"

namespace platform {
namespace {

// Shows toasts, the dialog and the simulated ads as nodes under one root, which install() makes
// the director's notification node. The root's update() calls tick(), which moves the ad simulator
// on, and its listeners pass taps and keys to handleTap() and handleKey(). One dialog is open at a
// time; others wait in queuedAlerts_ until alert_ and adScreen_ are both null. Whenever either of
// these changes, updateInputCapture() has to follow, so that the director routes input to the
// right place. The simulator reports a new screen through adScreenChanged(), which rebuilds the ad
// layer.
constexpr float kToastSeconds = 2.5f;
constexpr float kToastFade = 0.2f;
constexpr eng::Color4B kBackdrop{0, 0, 0, 150};
constexpr eng::Color4B kPanel{38, 42, 68, 245};
constexpr eng::Color4B kConfirm{46, 150, 64, 255};
constexpr eng::Color4B kCancel{150, 58, 58, 255};
constexpr eng::Color4B kOther{52, 92, 160, 255};
constexpr eng::Color4B kDisabled{90, 90, 96, 255};

eng::Color4B colourOf(int code) {
    switch (code) {
    case kAlertCodeConfirm:
        return kConfirm;
    case kAlertCodeCancel:
        return kCancel;
    default:
        return kOther;
    }
}

eng::Vec2 worldCentre(eng::Node const* node) {
    eng::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

} // namespace

// The overlay's root: moves the simulator on every frame and takes the input
// the director routes to it while something modal is up; the layer of buttons
// the keyboard focus moves over then.
class OverlayScreens::Root : public eng::Node, public eng::FocusScope {
public:
    explicit Root(OverlayScreens* owner) : owner_(owner) {}
    // The button that openAlert() picked as the one giving the same answer as Enter; null when
    // there is no such button.
    eng::Node* preferredFocus() const override { return owner_ != nullptr ? owner_->alertSafeButton_.get() : nullptr; }
    void update(float dt) override {
        if (owner_) {
            owner_->tick(dt);
        }
    }
    // Called when the screens are destroyed. The root may live on after that, so each use of
    // owner_ has to test it for null.
    void forget() { owner_ = nullptr; }
    OverlayScreens* owner() const { return owner_; }

private:
    OverlayScreens* owner_;
};

// Builds the root with its frame update and its listeners, but connects nothing to the director:
// that is left to install().
OverlayScreens::OverlayScreens(std::string font) : font_(std::move(font)) {
    auto* root = eng::make<Root>(this);
    root_ = root;
    root->scheduleUpdate();

    // The listeners reach the screens through the root, which forgets them when they go.
    auto* touches = eng::TouchListener::create();
    touches->swallowTouches = true;
    // A touch is claimed only while a dialog or an ad is up. A toast does not count as modal, so
    // the game below can still be played while one is showing.
    touches->onBegan = [root](eng::Touch const&) { return root->owner() && root->owner()->isModal(); };
    touches->onEnded = [root](eng::Touch const& touch) {
        if (root->owner()) {
            root->owner()->handleTap(touch);
        }
    };
    root->addTouchListener(touches);

    // Answered on release: the press went to the overlay too, so the scene below
    // never sees half of a key meant for the dialog. Only a key that went down on
    // the screen shown now answers it: one pressed before it came in does not.
    auto* keys = eng::KeyListener::create();
    keys->onPressed = [root](eng::KeyCode key) {
        if (root->owner()) {
            root->owner()->noteKeyDown(key);
        }
    };
    keys->onReleased = [root](eng::KeyCode key) {
        if (root->owner()) {
            root->owner()->handleKey(key);
        }
    };
    root->addKeyListener(keys);
}

bool OverlayScreens::isModal() const { return alert_ != nullptr || adScreen_ != nullptr; }

void OverlayScreens::handleTap(eng::Touch const& touch) {
    eng::Node* pressed = buttonUnder(touch.location);
    // A tap counts when it starts and ends on the same button; sliding off, or onto a neighbour,
    // does nothing.
    if (pressed == nullptr || pressed != buttonUnder(touch.startLocation)) {
        return;
    }
    // An ad screen lies above the dialog: it takes the input first.
    if (adScreen_) {
        // The screen is not removed here. The simulator is asked, and the node goes when
        // adScreenChanged() is called back. The countdown is not tested here either.
        if (pressed == adButton_ && platform_) {
            AdsSimulator& ads = platform_->ads();
            if (ads.screen() == AdsSimulator::Screen::RewardedVideo) {
                ads.skipRewardedVideo();
            } else {
                ads.closeInterstitial();
            }
        }
        // Leaves even when the press did nothing, so that a tap on an ad cannot reach the dialog
        // below. Closing the ad may already have taken the pressed node out of the tree, so it is
        // not used again.
        return;
    }
    for (size_t i = 0; i < alertButtons_.size(); ++i) {
        if (alertButtons_[i] == pressed) {
            answerAlert(alertCodes_[i]);
            // The loop must end here: answerAlert() empties both lists and may open the next
            // dialog, which fills them again.
            return;
        }
    }
}

// Enter and Escape (the Back key) each have a slot of their own, so holding one does not disturb
// the other. Other keys have none, which makes both callers ignore them.
eng::WeakRef<eng::Node>* OverlayScreens::keyDownOn(eng::KeyCode key) {
    return key == eng::KeyCode::Enter ? &enterDownOn_ : key == eng::KeyCode::Back ? &escapeDownOn_ : nullptr;
}

void OverlayScreens::noteKeyDown(eng::KeyCode key) {
    if (eng::WeakRef<eng::Node>* downOn = keyDownOn(key)) {
        *downOn = frontScreen();
    }
}

void OverlayScreens::handleKey(eng::KeyCode key) {
    eng::WeakRef<eng::Node>* const slot = keyDownOn(key);
    if (slot == nullptr) {
        return;
    }
    bool enter = key == eng::KeyCode::Enter;
    bool escape = key == eng::KeyCode::Back;
    eng::Node const* const downOn = slot->get();
    // Cleared as soon as it is read, so one press gives at most one answer, and a release without
    // a press of its own finds null.
    slot->reset();
    if (downOn == nullptr || downOn != frontScreen()) {
        return; // the key went down before this screen came in
    }
    if (adScreen_) {
        if (!platform_) {
            return;
        }
        AdsSimulator& ads = platform_->ads();
        if (ads.screen() == AdsSimulator::Screen::RewardedVideo) {
            // Only Escape skips a video; Enter leaves it running. On the other ad screens either
            // key asks the simulator to close.
            if (escape) {
                ads.skipRewardedVideo();
            }
        } else {
            ads.closeInterstitial();
        }
    } else if (alert_) {
        // Uses the copy of the choices that openAlert() kept. Only the two keys of keyDownOn() get
        // this far, so a key that is not Enter is Escape.
        answerAlert(enter ? alertChoices_.enterCode() : alertChoices_.escapeCode());
    }
}

OverlayScreens::~OverlayScreens() {
    // Done first, so that a root that outlives this object no longer calls into it.
    static_cast<Root*>(root_.get())->forget();
    auto& director = eng::Director::instance();
    // Only our own node is taken down; if another overlay has been installed since, it stays.
    if (director.notificationNode() == root_.get()) {
        director.setNotificationNode(nullptr);
    }
}

void OverlayScreens::install() {
    root_->setContentSize(eng::Director::instance().frameSize());
    eng::Director::instance().setNotificationNode(root_.get());
    // A dialog may have been opened before install(). updateInputCapture() had no effect then,
    // because the root was not yet the notification node, so the state is passed on now.
    updateInputCapture();
}

// A plain pointer that is not owned: the platform must stay alive while it is attached. With null,
// ad buttons do nothing and tick() moves no simulator.
void OverlayScreens::attach(DesktopPlatform* platform) { platform_ = platform; }

// Sizes here are written for a frame of 960 x 640 and multiplied by this factor. The smaller ratio
// is taken so that they fit both ways: 1920 x 1080 gives 2 and 1.6875, so 1.6875 is used.
float OverlayScreens::unit() const {
    eng::Size frame = eng::Director::instance().frameSize();
    return std::min(frame.width / 960.0f, frame.height / 640.0f);
}

eng::Label* OverlayScreens::makeLabel(std::string const& text, float scale) const {
    eng::Label* label = eng::Label::createWithBMFont(font_, text, eng::TextHAlignment::Center);
    // The scale is set on the node and is not part of contentSize(), so code that needs the size
    // on screen multiplies by scale().
    label->setScale(scale * unit());
    return label;
}

eng::LayerColor* OverlayScreens::makeButton(std::string const& title, eng::Color4B colour, eng::Size size) const {
    eng::LayerColor* button = eng::LayerColor::create(colour, size);
    eng::Label* label = makeLabel(title, 0.7f);
    label->setPosition(size.width / 2, size.height / 2);
    // The last argument is the tag. The ad code finds this label again with getChildByTag(1), and
    // makeArtButton() uses the same tag.
    button->addChild(label, 1, 1);
    return button;
}

eng::Node* OverlayScreens::buttonUnder(eng::Vec2 world) const {
    // While an ad is up only its own button can be hit, even where a dialog's button lies under
    // the same point.
    if (adScreen_) {
        return adButton_ && adButton_->hitTest(world) ? adButton_ : nullptr;
    }
    for (eng::Node* button : alertButtons_) {
        if (button->hitTest(world)) {
            return button;
        }
    }
    return nullptr;
}

void OverlayScreens::updateInputCapture() {
    auto& director = eng::Director::instance();
    // Does nothing unless this root is installed, so the input setting of another overlay's node
    // is left alone.
    if (director.notificationNode() == root_.get()) {
        director.setNotificationNodeTakesInput(alert_ != nullptr || adScreen_ != nullptr);
    }
}

// --- Toasts ---

void OverlayScreens::showToast(std::string const& text) {
    // A new toast replaces the one showing instead of waiting for it.
    if (toast_) {
        toast_->removeFromParent();
        toast_ = nullptr;
    }
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    eng::Label* label = makeLabel(text, 0.7f);
    eng::Size textSize = label->contentSize();
    // The padding is 24 units on each side and 12 above and below. At a unit of 1, a label 400
    // wide at scale 0.7 makes a box of 280 + 48 = 328.
    eng::Size box{textSize.width * label->scale() + 48 * u, textSize.height * label->scale() + 24 * u};
    eng::LayerColor* toast = eng::LayerColor::create({18, 18, 24, 215}, box);
    toast->setPosition(frame.width / 2 - box.width / 2, 96 * u);
    label->setPosition(box.width / 2, box.height / 2);
    toast->addChild(label);
    toast->setOpacity(0);
    // The two fades are part of the total: 0.2 + 2.1 + 0.2 gives the 2.5 seconds. 215 is the alpha
    // the box was created with, so it ends up as translucent as designed.
    toast->runAction(eng::Sequence::create(eng::FadeTo::create(kToastFade, 215),
                                           eng::DelayTime::create(kToastSeconds - 2 * kToastFade),
                                           eng::FadeOut::create(kToastFade),
                                           eng::Callback::create([root = static_cast<Root*>(root_.get()), toast] {
                                               // Clears the field only while it still names this
                                               // toast, since a newer one may have taken its place.
                                               // This runs before RemoveSelf, so toast_ does not go
                                               // on naming a removed node.
                                               if (root->owner() && root->owner()->toast_ == toast) {
                                                   root->owner()->toast_ = nullptr;
                                               }
                                           }),
                                           eng::RemoveSelf::create()));
    // The orders under the root are 10 for the dialog, 20 for an ad and 30 for a toast, so a toast
    // is readable above both.
    root_->addChild(toast, 30);
    toast_ = toast;
}

// --- The dialog ---

void OverlayScreens::showAlert(std::string const& title, std::string const& message, AlertChoices const& choices,
                               std::function<void(int code)> answer) {
    QueuedAlert alert{title, message, choices, std::move(answer)};
    // Waiting dialogs are opened first come, first served, by answerAlert() and by
    // adScreenChanged().
    if (alert_ || adScreen_) {
        queuedAlerts_.push_back(std::move(alert));
        return;
    }
    openAlert(std::move(alert));
}

// Must only be called while alert_ is null, as its callers check: it overwrites the field without
// removing an earlier screen.
void OverlayScreens::openAlert(QueuedAlert alert) {
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    // Backdrop and panel are siblings: a child would take on the backdrop's
    // translucency and let the scene show through the panel.
    eng::Node* screen = eng::make<eng::Node>();
    screen->setContentSize(frame);
    screen->addChild(eng::LayerColor::create(kBackdrop, frame));

    alertButtons_.clear();
    alertCodes_.clear();
    // alertCodes_ and alertButtons_ belong together by index. Whichever layout is built below has
    // to add one button for each choice, in this same order.
    for (auto const& choice : alert.choices.buttons()) {
        alertCodes_.push_back(choice.code);
    }
    // On false nothing has been added to the screen or the list, so the plain panel can start from
    // scratch.
    if (!openArtAlert(alert, screen, alertButtons_)) {
        eng::Size panelSize{600 * u, 320 * u};
        eng::LayerColor* panel = eng::LayerColor::create(kPanel, panelSize);
        panel->setPosition(frame.width / 2 - panelSize.width / 2, frame.height / 2 - panelSize.height / 2);
        screen->addChild(panel);

        eng::Label* title = makeLabel(alert.title, 0.95f);
        title->setPosition(panelSize.width / 2, panelSize.height - 52 * u);
        panel->addChild(title);
        eng::Label* message = makeLabel(alert.message, 0.75f);
        // The limit is in the label's own units, before scaling, hence the division: at a unit of
        // 1, 540 / 0.75 lets a line be 720 long.
        message->setMaxLineWidth(540 * u / message->scale());
        message->setPosition(panelSize.width / 2, panelSize.height / 2 + 10 * u);
        panel->addChild(message);

        auto const& buttons = alert.choices.buttons();
        eng::Size buttonSize{160 * u, 58 * u};
        float gap = 28 * u;
        // The test for zero is needed because size() is unsigned and 0 - 1 would wrap to a huge
        // number. At a unit of 1, three buttons take 3 * 160 + 2 * 28 = 536 of the panel's 600, so
        // the row starts at 32.
        float rowWidth = float(buttons.size()) * buttonSize.width + float(buttons.size() > 0 ? buttons.size() - 1 : 0) * gap;
        float x = panelSize.width / 2 - rowWidth / 2;
        for (auto const& choice : buttons) {
            eng::LayerColor* button = makeButton(choice.title, colourOf(choice.code), buttonSize);
            button->setPosition(x, 34 * u);
            panel->addChild(button);
            alertButtons_.push_back(button);
            x += buttonSize.width + gap;
        }
    }

    // Each button is one for the keyboard focus too. The focus starts on the answer Enter gives without it
    // (Escape answers none: it dismisses), so showing the ring never changes what Enter does; a dialog's
    // cancel is not always the careful answer ("Quit anyway").
    alertSafeButton_ = nullptr;
    int const enterCode = alert.choices.enterCode();
    for (size_t i = 0; i < alertButtons_.size() && i < alertCodes_.size(); ++i) {
        int const code = alertCodes_[i];
        // The code is captured instead of the index, so the answer does not depend on the lists,
        // which answerAlert() empties.
        eng::Node* handle = eng::FocusHandle::attachTo(alertButtons_[i], [this, code] { answerAlert(code); });
        // With only an "other" button, enterCode() gives the cancel code and nothing matches.
        // alertSafeButton_ then stays null, while the Enter key still answers cancel.
        if (code == enterCode) {
            alertSafeButton_ = handle;
        }
    }
    // Kept for handleKey(), because the queued alert itself is gone when this method returns.
    alertChoices_ = alert.choices;
    alertAnswer_ = std::move(alert.answer);
    root_->addChild(screen, 10);
    alert_ = screen;
    updateInputCapture();
}

// The dialog in the game's own look: its gold-rimmed panel, a title band and
// its standard buttons. False (nothing added) when that art is not loaded.
bool OverlayScreens::openArtAlert(QueuedAlert const& alert, eng::Node* screen, std::vector<eng::Node*>& buttons) {
    auto& frames = eng::SpriteFrameCache::instance();
    eng::SpriteFrame* panelFrame = frames.getSpriteFrameByName(look_.dialogPanelFrame);
    // Both pieces of art are checked before anything is built, which is what lets the caller fall
    // back. makeArtButton() also relies on it, since it uses the button frame without a test.
    if (panelFrame == nullptr || !frames.hasSpriteFrame(look_.buttonFrame)) {
        return false;
    }
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    eng::Sprite* panel = eng::Sprite::createWithSpriteFrame(panelFrame);
    panel->setScale(u);
    eng::Vec2 centre{frame.width / 2, frame.height / 2};
    panel->setPosition(centre);
    screen->addChild(panel);
    eng::Size design = panel->contentSize(); // 640 x 360
    // Texts and buttons are added to the screen and not to the scaled panel, so their places are
    // measured in the frame, from this edge or the centre, with u applied by hand.
    float top = centre.y + design.height * u / 2;

    eng::Label* title = makeLabel(alert.title, 0.95f);
    title->setPosition(centre.x, top - 63 * u);
    screen->addChild(title);
    eng::Label* message = makeLabel(alert.message, 0.72f);
    float const lineWidth = (design.width - 80) * u;
    message->setMaxLineWidth(lineWidth / message->scale());
    message->setPosition(centre.x, centre.y + 12 * u);
    // Up to four lines sit a little above the middle. A longer message (a long
    // list, a folder's path) is made smaller to fit between the title band and
    // the buttons instead of running over the band.
    float const bandBottom = top - 92 * u;
    // Measures the height on screen afresh on each call, because scale and line width both change
    // below.
    auto height = [message] { return message->contentSize().height * message->scale(); };
    // At a unit of 1 in a 640-high frame the centre is 320, the top 500 and the band's lower edge
    // 408. The message sits around 332, so anything higher than 152 comes in here. The room then
    // runs from 244 to 400, which is 156. A height of 154 is therefore only moved to the middle of
    // the room, at 322, and not made smaller.
    if (centre.y + 12 * u + height() / 2 > bandBottom) {
        float const roomTop = bandBottom - 8 * u;
        float const roomBottom = top - design.height * u + 104 * u; // a little above the buttons
        float const room = roomTop - roomBottom;
        // A message 312 high in a room of 156 gets half its scale. The line limit doubles with it,
        // so the text may need fewer lines and end up lower still. The loop stops as soon as the
        // text fits, and after three passes at the latest.
        for (int pass = 0; pass < 3 && height() > room; ++pass) {
            message->setScale(message->scale() * room / height());
            message->setMaxLineWidth(lineWidth / message->scale()); // the same width on screen: longer lines
        }
        message->setPosition(centre.x, (roomTop + roomBottom) / 2);
    }
    screen->addChild(message);

    auto const& choices = alert.choices.buttons();
    eng::Size buttonSize{208 * u, 64 * u}; // the standard button at 0.8
    float gap = 40 * u;
    // Two buttons at a unit of 1 take 2 * 208 + 40 = 456, so the row starts 228 left of the
    // centre. As in the plain layout, the test for zero keeps the unsigned subtraction from
    // wrapping.
    float rowWidth = float(choices.size()) * buttonSize.width + float(choices.size() > 0 ? choices.size() - 1 : 0) * gap;
    float x = centre.x - rowWidth / 2;
    float bottom = centre.y - design.height * u / 2;
    for (auto const& choice : choices) {
        eng::Node* button = makeArtButton(choice.title, colourOf(choice.code), buttonSize);
        // The middle of each button is 66 units above the panel's lower edge, so it reaches from
        // 34 to 98, just under the message's room, which begins at 104.
        button->setPosition(x, bottom + 66 * u - buttonSize.height / 2);
        screen->addChild(button);
        buttons.push_back(button);
        x += buttonSize.width + gap;
    }
    return true;
}

eng::Node* OverlayScreens::makeArtButton(std::string const& title, eng::Color4B, eng::Size size) const {
    eng::Node* button = eng::make<eng::Node>();
    button->setContentSize(size);
    eng::Sprite* art = eng::Sprite::createWithSpriteFrameName(look_.buttonFrame);
    eng::Size artSize = art->contentSize();
    // Art without a size would mean a division by zero, so its scale is then left alone.
    if (artSize.width > 0 && artSize.height > 0) {
        art->setScaleX(size.width / artSize.width);
        art->setScaleY(size.height / artSize.height);
    }
    art->setPosition(size.width / 2, size.height / 2);
    // The art has to be the first child: refreshAdScreen() takes the front child to light or dim
    // it. The label is added after it and at a higher order.
    button->addChild(art);
    eng::Label* label = makeLabel(title, 0.62f);
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label, 1, 1);
    return button;
}

void OverlayScreens::answerAlert(int code) {
    // An answer that arrives when the dialog is already gone is dropped, so one dialog calls its
    // function once at most.
    if (!alert_) {
        return;
    }
    alert_->removeFromParent();
    alert_ = nullptr;
    alertButtons_.clear();
    alertCodes_.clear();
    // Taken out first: the answer may open the next dialog.
    std::function<void(int)> answer = std::move(alertAnswer_);
    // A moved-from std::function may still hold something, so it is emptied explicitly.
    alertAnswer_ = nullptr;
    // The dialog is fully taken down before the answer runs, so the answer sees the overlay as
    // closed. A dialog it asks for then opens at once, ahead of the queued ones, unless an ad is
    // up.
    updateInputCapture();
    if (answer) {
        answer(code);
    }
    // Tested again because the answer may have brought up a dialog or an ad; in that case the
    // queue waits for that one to go.
    if (!alert_ && !adScreen_ && !queuedAlerts_.empty()) {
        QueuedAlert next = std::move(queuedAlerts_.front());
        queuedAlerts_.pop_front();
        openAlert(std::move(next));
    }
}

eng::Vec2 OverlayScreens::alertButtonCentre(size_t index) const {
    if (!alert_ || index >= alertButtons_.size()) {
        // Stands for no such button, here and in adButtonCentre().
        return {-1, -1};
    }
    return worldCentre(alertButtons_[index]);
}

// --- Ad screens ---

void OverlayScreens::adScreenChanged(AdsSimulator& ads) {
    // The old screen goes first whatever the new state is, so a change from one ad straight to
    // another does not leave two on top of each other.
    closeAdScreen();
    if (ads.screen() != AdsSimulator::Screen::None) {
        openAdScreen(ads);
    } else if (!alert_ && !queuedAlerts_.empty()) {
        // A dialog that was open under the ad keeps its place, and the queue moves on only when
        // there is none.
        QueuedAlert next = std::move(queuedAlerts_.front());
        queuedAlerts_.pop_front();
        openAlert(std::move(next));
    }
    // openAdScreen() and closeAdScreen() leave the input routing alone, so it is brought up to
    // date here for each of the branches.
    updateInputCapture();
}

void OverlayScreens::openAdScreen(AdsSimulator& ads) {
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    bool video = ads.screen() == AdsSimulator::Screen::RewardedVideo;
    eng::LayerColor* screen = eng::LayerColor::create(video ? eng::Color4B{8, 8, 16, 255} : eng::Color4B{24, 30, 84, 255}, frame);

    auto addText = [&](std::string const& text, float scale, float y) {
        eng::Label* label = makeLabel(text, scale);
        label->setPosition(frame.width / 2, y);
        screen->addChild(label);
        return label;
    };

    if (video) {
        addText("REWARDED VIDEO", 1.0f, frame.height - 90 * u);
        addText("Watch to the end to earn your reward", 0.7f, frame.height - 150 * u);
        // The "video": a coin-coloured block sliding across a dark stage.
        eng::Size stage{520 * u, 240 * u};
        eng::LayerColor* film = eng::LayerColor::create({30, 30, 48, 255}, stage);
        film->setPosition(frame.width / 2 - stage.width / 2, frame.height / 2 - stage.height / 2 - 20 * u);
        screen->addChild(film);
        eng::LayerColor* block = eng::LayerColor::create({240, 190, 40, 255}, {80 * u, 80 * u});
        block->setPosition(0, stage.height / 2 - 40 * u);
        // At a unit of 1 the block travels 520 - 80 = 440 in one second and back in the next,
        // until the screen is removed.
        block->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(1.0f, {stage.width - 80 * u, stage.height / 2 - 40 * u}),
            eng::MoveTo::create(1.0f, {0, stage.height / 2 - 40 * u}))));
        film->addChild(block);

        eng::Size bar{600 * u, 18 * u};
        eng::LayerColor* track = eng::LayerColor::create({64, 64, 72, 255}, bar);
        track->setPosition(frame.width / 2 - bar.width / 2, 70 * u);
        screen->addChild(track);
        eng::LayerColor* fill = eng::LayerColor::create({60, 200, 90, 255}, bar);
        // Starts empty. The fill is as large as the track, so the progress can be used directly as
        // its horizontal scale.
        fill->setScaleX(0.0f);
        track->addChild(fill);
        adProgressFill_ = fill;

        eng::LayerColor* skip = makeButton("SKIP", kCancel, {140 * u, 56 * u});
        skip->setPosition(frame.width - 170 * u, frame.height - 86 * u);
        screen->addChild(skip);
        // adButtonLabel_ stays null for a video, so refreshAdScreen() leaves the word SKIP as it
        // is.
        adButton_ = skip;
    } else if (!look_.houseAdImages.empty()) {
        openHouseAd(screen);
    } else {
        addText("SLOTGAME", 1.6f, frame.height * 0.66f);
        addText("Spin the reels and hit the jackpot!", 0.8f, frame.height * 0.5f);
        addText("Free coins every two hours", 0.7f, frame.height * 0.4f);
        addText("a house advertisement", 0.5f, 60 * u);
        // Created without a text; refreshAdScreen() writes the countdown into it.
        eng::LayerColor* close = makeButton("", kDisabled, {160 * u, 56 * u});
        close->setPosition(frame.width - 190 * u, frame.height - 86 * u);
        screen->addChild(close);
        adButton_ = close;
        adButtonLabel_ = static_cast<eng::Label*>(close->getChildByTag(1));
    }
    root_->addChild(screen, 20);
    // Has to be set before the refresh below, which returns at once while adScreen_ is null.
    adScreen_ = screen;
    refreshAdScreen();
}

// A house advertisement: the next of the game's posters, as large as fits, and
// the countdown that turns into the close button in the top-right corner.
void OverlayScreens::openHouseAd(eng::Node* screen) {
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    // The cast relies on openAdScreen() passing the LayerColor it has just created.
    static_cast<eng::LayerColor*>(screen)->setColor({10, 13, 44});
    // Goes round the list: with three images, a counter of 4 picks index 1. The caller has checked
    // that the list is not empty, as a remainder by zero is undefined.
    std::string const& image = look_.houseAdImages[nextHouseAd_ % look_.houseAdImages.size()];
    // Moved on even if the image fails to load, so the next ad tries the next poster.
    ++nextHouseAd_;
    if (eng::SdlTexture* texture = eng::TextureCache::instance().addImage(image)) {
        eng::Sprite* poster = eng::Sprite::createWithSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect(0, 0, float(texture->width()), float(texture->height()))));
        // The smaller ratio shows the whole poster: 1000 x 500 in a frame of 960 x 640 gives 0.96
        // and 1.28, so 0.96 is used and the screen's colour fills the rest.
        float scale = std::min(frame.width / float(texture->width()), frame.height / float(texture->height()));
        poster->setScale(scale);
        poster->setPosition(frame.width / 2, frame.height / 2);
        screen->addChild(poster);
        shownHouseAd_ = image;
    } else {
        eng::log("ADS: house advertisement %s cannot be loaded", image.c_str());
        eng::Label* label = makeLabel("LUCKY NIGHT SLOTS", 1.4f);
        label->setPosition(frame.width / 2, frame.height / 2);
        screen->addChild(label);
    }
    eng::Label* tag = makeLabel("AD", 0.45f);
    tag->setPosition(34 * u, frame.height - 26 * u);
    screen->addChild(tag);
    eng::Size buttonSize{176 * u, 54 * u};
    eng::Node* close = eng::SpriteFrameCache::instance().hasSpriteFrame(look_.buttonFrame)
                           ? makeArtButton("", kDisabled, buttonSize)
                           : makeButton("", kDisabled, buttonSize);
    close->setPosition(frame.width - buttonSize.width - 18 * u, frame.height - buttonSize.height - 14 * u);
    screen->addChild(close, 2);
    adButton_ = close;
    // Both button builders give their label the tag 1, so this finds it whichever was used.
    adButtonLabel_ = static_cast<eng::Label*>(close->getChildByTag(1));
}

void OverlayScreens::closeAdScreen() {
    shownHouseAd_.clear();
    if (adScreen_) {
        adScreen_->removeFromParent();
    }
    // The button, the label and the fill all belong to the removed screen, so their pointers are
    // cleared together with it. Calling this with no ad open does no harm.
    adScreen_ = nullptr;
    adButton_ = nullptr;
    adButtonLabel_ = nullptr;
    adProgressFill_ = nullptr;
}

void OverlayScreens::refreshAdScreen() {
    if (!adScreen_ || !platform_) {
        return;
    }
    AdsSimulator& ads = platform_->ads();
    // The fill is set for a video and the label for an interstitial, so these two fields tell
    // which kind is being refreshed.
    if (adProgressFill_) {
        adProgressFill_->setScaleX(ads.rewardedVideoProgress());
    }
    if (adButtonLabel_) {
        if (ads.canCloseInterstitial()) {
            adButtonLabel_->setString("CLOSE");
            // A flat button is itself a LayerColor and is coloured directly; an art button is a
            // plain node, and its picture is coloured instead.
            if (auto* flat = dynamic_cast<eng::LayerColor*>(adButton_)) {
                flat->setColor({kCancel.r, kCancel.g, kCancel.b});
            } else if (!adButton_->children().empty()) {
                adButton_->children().front()->setColor({255, 255, 255}); // the art, lit: it can be pressed
            }
        } else {
            // Only the art needs dimming: a flat button was created in the disabled colour
            // already.
            if (dynamic_cast<eng::LayerColor*>(adButton_) == nullptr && !adButton_->children().empty()) {
                adButton_->children().front()->setColor({120, 110, 140}); // the art, dimmed while counting down
            }
            // Rounded up, so 4.2 seconds left reads "Close in 5", and the last second reads 1
            // instead of 0.
            int seconds = static_cast<int>(std::ceil(ads.interstitialCloseCountdown()));
            adButtonLabel_->setString("Close in " + std::to_string(seconds));
        }
    }
}

std::string OverlayScreens::adButtonText() const {
    return adButtonLabel_ != nullptr ? adButtonLabel_->getString() : std::string();
}

eng::Vec2 OverlayScreens::adButtonCentre() const {
    if (!adButton_) {
        return {-1, -1};
    }
    return worldCentre(adButton_);
}

void OverlayScreens::tick(float dt) {
    if (platform_) {
        // The update may call adScreenChanged() and replace the screen, so the refresh comes after
        // it and works on the one now showing.
        platform_->ads().update(dt);
        refreshAdScreen();
    }
    reapClock_ += dt;
    // Finished child processes are collected about once a second instead of on every frame, with
    // or without a platform. Time beyond the second is dropped, so a frame of 3 seconds still
    // leads to one call.
    if (reapClock_ >= 1.0f) {
        reapClock_ = 0.0f;
        reapFinishedChildren();
    }
}

} // namespace platform
