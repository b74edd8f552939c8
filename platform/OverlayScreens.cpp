// Toasts, the dialog and the ad screens as engine nodes over every scene.
#include "platform/OverlayScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"
#include "platform/AdsSimulator.h"
#include "platform/DesktopPlatform.h"
#include "platform/ProcessSpawn.h"

namespace platform {
namespace {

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
// the director routes to it while something modal is up.
class OverlayScreens::Root : public eng::Node {
public:
    explicit Root(OverlayScreens* owner) : owner_(owner) {}
    void update(float dt) override {
        if (owner_) {
            owner_->tick(dt);
        }
    }
    void forget() { owner_ = nullptr; }
    OverlayScreens* owner() const { return owner_; }

private:
    OverlayScreens* owner_;
};

OverlayScreens::OverlayScreens(std::string font) : font_(std::move(font)) {
    auto* root = eng::make<Root>(this);
    root_ = root;
    root->scheduleUpdate();

    // The listeners reach the screens through the root, which forgets them when they go.
    auto* touches = eng::TouchListener::create();
    touches->swallowTouches = true;
    touches->onBegan = [root](eng::Touch const&) { return root->owner() && root->owner()->isModal(); };
    touches->onEnded = [root](eng::Touch const& touch) {
        if (root->owner()) {
            root->owner()->handleTap(touch);
        }
    };
    root->addTouchListener(touches);

    // Answered on release: the press went to the overlay too, so the scene below
    // never sees half of a key meant for the dialog.
    auto* keys = eng::KeyListener::create();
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
    if (pressed == nullptr || pressed != buttonUnder(touch.startLocation)) {
        return;
    }
    // An ad screen lies above the dialog: it takes the input first.
    if (adScreen_) {
        if (pressed == adButton_ && platform_) {
            AdsSimulator& ads = platform_->ads();
            if (ads.screen() == AdsSimulator::Screen::RewardedVideo) {
                ads.skipRewardedVideo();
            } else {
                ads.closeInterstitial();
            }
        }
        return;
    }
    for (size_t i = 0; i < alertButtons_.size(); ++i) {
        if (alertButtons_[i] == pressed) {
            answerAlert(alertCodes_[i]);
            return;
        }
    }
}

void OverlayScreens::handleKey(eng::KeyCode key) {
    bool enter = key == eng::KeyCode::Enter;
    bool escape = key == eng::KeyCode::Back;
    if (!enter && !escape) {
        return;
    }
    if (adScreen_) {
        if (!platform_) {
            return;
        }
        AdsSimulator& ads = platform_->ads();
        if (ads.screen() == AdsSimulator::Screen::RewardedVideo) {
            if (escape) {
                ads.skipRewardedVideo();
            }
        } else {
            ads.closeInterstitial();
        }
    } else if (alert_) {
        answerAlert(enter ? alertChoices_.enterCode() : alertChoices_.escapeCode());
    }
}

OverlayScreens::~OverlayScreens() {
    static_cast<Root*>(root_.get())->forget();
    auto& director = eng::Director::instance();
    if (director.notificationNode() == root_.get()) {
        director.setNotificationNode(nullptr);
    }
}

void OverlayScreens::install() {
    root_->setContentSize(eng::Director::instance().frameSize());
    eng::Director::instance().setNotificationNode(root_.get());
    updateInputCapture();
}

void OverlayScreens::attach(DesktopPlatform* platform) { platform_ = platform; }

float OverlayScreens::unit() const {
    eng::Size frame = eng::Director::instance().frameSize();
    return std::min(frame.width / 960.0f, frame.height / 640.0f);
}

eng::Label* OverlayScreens::makeLabel(std::string const& text, float scale) const {
    eng::Label* label = eng::Label::createWithBMFont(font_, text, eng::TextHAlignment::Center);
    label->setScale(scale * unit());
    return label;
}

eng::LayerColor* OverlayScreens::makeButton(std::string const& title, eng::Color4B colour, eng::Size size) const {
    eng::LayerColor* button = eng::LayerColor::create(colour, size);
    eng::Label* label = makeLabel(title, 0.7f);
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label, 1, 1);
    return button;
}

eng::Node* OverlayScreens::buttonUnder(eng::Vec2 world) const {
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
    if (director.notificationNode() == root_.get()) {
        director.setNotificationNodeTakesInput(alert_ != nullptr || adScreen_ != nullptr);
    }
}

// --- Toasts ---

void OverlayScreens::showToast(std::string const& text) {
    if (toast_) {
        toast_->removeFromParent();
        toast_ = nullptr;
    }
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    eng::Label* label = makeLabel(text, 0.7f);
    eng::Size textSize = label->contentSize();
    eng::Size box{textSize.width * label->scale() + 48 * u, textSize.height * label->scale() + 24 * u};
    eng::LayerColor* toast = eng::LayerColor::create({18, 18, 24, 215}, box);
    toast->setPosition(frame.width / 2 - box.width / 2, 96 * u);
    label->setPosition(box.width / 2, box.height / 2);
    toast->addChild(label);
    toast->setOpacity(0);
    toast->runAction(eng::Sequence::create(eng::FadeTo::create(kToastFade, 215),
                                           eng::DelayTime::create(kToastSeconds - 2 * kToastFade),
                                           eng::FadeOut::create(kToastFade),
                                           eng::Callback::create([root = static_cast<Root*>(root_.get()), toast] {
                                               if (root->owner() && root->owner()->toast_ == toast) {
                                                   root->owner()->toast_ = nullptr;
                                               }
                                           }),
                                           eng::RemoveSelf::create()));
    root_->addChild(toast, 30);
    toast_ = toast;
}

// --- The dialog ---

void OverlayScreens::showAlert(std::string const& title, std::string const& message, AlertChoices const& choices,
                               std::function<void(int code)> answer) {
    QueuedAlert alert{title, message, choices, std::move(answer)};
    if (alert_ || adScreen_) {
        queuedAlerts_.push_back(std::move(alert));
        return;
    }
    openAlert(std::move(alert));
}

void OverlayScreens::openAlert(QueuedAlert alert) {
    float u = unit();
    eng::Size frame = eng::Director::instance().frameSize();
    // Backdrop and panel are siblings: a child would take on the backdrop's
    // translucency and let the scene show through the panel.
    eng::Node* screen = eng::make<eng::Node>();
    screen->setContentSize(frame);
    screen->addChild(eng::LayerColor::create(kBackdrop, frame));

    eng::Size panelSize{600 * u, 320 * u};
    eng::LayerColor* panel = eng::LayerColor::create(kPanel, panelSize);
    panel->setPosition(frame.width / 2 - panelSize.width / 2, frame.height / 2 - panelSize.height / 2);
    screen->addChild(panel);

    eng::Label* title = makeLabel(alert.title, 0.95f);
    title->setPosition(panelSize.width / 2, panelSize.height - 52 * u);
    panel->addChild(title);
    eng::Label* message = makeLabel(alert.message, 0.75f);
    message->setMaxLineWidth(540 * u / message->scale());
    message->setPosition(panelSize.width / 2, panelSize.height / 2 + 10 * u);
    panel->addChild(message);

    alertButtons_.clear();
    alertCodes_.clear();
    auto const& buttons = alert.choices.buttons();
    eng::Size buttonSize{160 * u, 58 * u};
    float gap = 28 * u;
    float rowWidth = float(buttons.size()) * buttonSize.width + float(buttons.size() > 0 ? buttons.size() - 1 : 0) * gap;
    float x = panelSize.width / 2 - rowWidth / 2;
    for (auto const& choice : buttons) {
        eng::LayerColor* button = makeButton(choice.title, colourOf(choice.code), buttonSize);
        button->setPosition(x, 34 * u);
        panel->addChild(button);
        alertButtons_.push_back(button);
        alertCodes_.push_back(choice.code);
        x += buttonSize.width + gap;
    }

    alertChoices_ = alert.choices;
    alertAnswer_ = std::move(alert.answer);
    root_->addChild(screen, 10);
    alert_ = screen;
    updateInputCapture();
}

void OverlayScreens::answerAlert(int code) {
    if (!alert_) {
        return;
    }
    alert_->removeFromParent();
    alert_ = nullptr;
    alertButtons_.clear();
    alertCodes_.clear();
    // Taken out first: the answer may open the next dialog.
    std::function<void(int)> answer = std::move(alertAnswer_);
    alertAnswer_ = nullptr;
    updateInputCapture();
    if (answer) {
        answer(code);
    }
    if (!alert_ && !adScreen_ && !queuedAlerts_.empty()) {
        QueuedAlert next = std::move(queuedAlerts_.front());
        queuedAlerts_.pop_front();
        openAlert(std::move(next));
    }
}

eng::Vec2 OverlayScreens::alertButtonCentre(size_t index) const {
    if (!alert_ || index >= alertButtons_.size()) {
        return {-1, -1};
    }
    return worldCentre(alertButtons_[index]);
}

// --- Ad screens ---

void OverlayScreens::adScreenChanged(AdsSimulator& ads) {
    closeAdScreen();
    if (ads.screen() != AdsSimulator::Screen::None) {
        openAdScreen(ads);
    } else if (!alert_ && !queuedAlerts_.empty()) {
        QueuedAlert next = std::move(queuedAlerts_.front());
        queuedAlerts_.pop_front();
        openAlert(std::move(next));
    }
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
        block->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(1.0f, {stage.width - 80 * u, stage.height / 2 - 40 * u}),
            eng::MoveTo::create(1.0f, {0, stage.height / 2 - 40 * u}))));
        film->addChild(block);

        eng::Size bar{600 * u, 18 * u};
        eng::LayerColor* track = eng::LayerColor::create({64, 64, 72, 255}, bar);
        track->setPosition(frame.width / 2 - bar.width / 2, 70 * u);
        screen->addChild(track);
        eng::LayerColor* fill = eng::LayerColor::create({60, 200, 90, 255}, bar);
        fill->setScaleX(0.0f);
        track->addChild(fill);
        adProgressFill_ = fill;

        eng::LayerColor* skip = makeButton("SKIP", kCancel, {140 * u, 56 * u});
        skip->setPosition(frame.width - 170 * u, frame.height - 86 * u);
        screen->addChild(skip);
        adButton_ = skip;
    } else {
        addText("SLOTGAME", 1.6f, frame.height * 0.66f);
        addText("Spin the reels and hit the jackpot!", 0.8f, frame.height * 0.5f);
        addText("Free coins every two hours", 0.7f, frame.height * 0.4f);
        addText("a house advertisement", 0.5f, 60 * u);
        eng::LayerColor* close = makeButton("", kDisabled, {160 * u, 56 * u});
        close->setPosition(frame.width - 190 * u, frame.height - 86 * u);
        screen->addChild(close);
        adButton_ = close;
        adButtonLabel_ = static_cast<eng::Label*>(close->getChildByTag(1));
    }
    root_->addChild(screen, 20);
    adScreen_ = screen;
    refreshAdScreen();
}

void OverlayScreens::closeAdScreen() {
    if (adScreen_) {
        adScreen_->removeFromParent();
    }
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
    if (adProgressFill_) {
        adProgressFill_->setScaleX(ads.rewardedVideoProgress());
    }
    if (adButtonLabel_) {
        if (ads.canCloseInterstitial()) {
            adButtonLabel_->setString("CLOSE");
            static_cast<eng::LayerColor*>(adButton_)->setColor({kCancel.r, kCancel.g, kCancel.b});
        } else {
            int seconds = static_cast<int>(std::ceil(ads.interstitialCloseCountdown()));
            adButtonLabel_->setString("Close in " + std::to_string(seconds));
        }
    }
}

eng::Vec2 OverlayScreens::adButtonCentre() const {
    if (!adButton_) {
        return {-1, -1};
    }
    return worldCentre(adButton_);
}

void OverlayScreens::tick(float dt) {
    if (platform_) {
        platform_->ads().update(dt);
        refreshAdScreen();
    }
    reapClock_ += dt;
    if (reapClock_ >= 1.0f) {
        reapClock_ = 0.0f;
        reapFinishedChildren();
    }
}

} // namespace platform
