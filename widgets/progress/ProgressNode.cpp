// Progress bar: stencil fill and label.
#include "widgets/progress/ProgressNode.h"

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/HelperLabel.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/HelperConvertor.h"
#include "engine/base/Actions.h"
#include "engine/base/ClippingNode.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"

namespace {

// Draws a progress bar as a stretched stencil over a full-size fill image, with overlays and a
// label on top. initialize must come first: it takes the bar's size from the back image, and the
// fill width, overlays and label position are all derived from that size. Progress calls turn a
// value into a ratio and scale the stencil to it. The number and amount labels format their value
// and pass through the text overload, which creates the label on first use.
constexpr float kMinimumRatio = 0.01f;
constexpr float kEmptyScale = 0.0001f;
constexpr float kLabelOffsetX = 10.0f;

} // namespace

ProgressNode* ProgressNode::create() {
    return eng::make<ProgressNode>();
}

// For example, 250 of 1000 gives 0.25, 5 of 1000 gives 0.005 and is raised to 0.01, and 1500 of
// 1000 is cut to 1.
float ProgressNode::ratioFor(float value, float maximum) {
    float ratio = maximum > 0 ? value / maximum : kMinimumRatio;
    // The negated test also catches NaN, for which every comparison is false, so NaN ends at the
    // minimum too.
    if (!(ratio > kMinimumRatio)) {
        ratio = kMinimumRatio;
    }
    return ratio >= 1.0f ? 1.0f : ratio;
}

float ProgressNode::labelFactorFor(UserMoney const& amount) {
    // The larger threshold is tested first, since an amount of 1000000000 would also pass the
    // second test.
    if (amount.amount >= 1000000000) {
        return 0.9f;
    }
    if (amount.amount >= 100000000) {
        return 0.95f;
    }
    return 1.0f;
}

void ProgressNode::initialize(GameEventsProtocol* protocol, std::string const& backFrame, std::string const& fillFrame,
                              std::string const& overlayFrame1, std::string const& overlayFrame2, bool labelOffset) {
    protocol_ = protocol;
    labelOffset_ = labelOffset;
    lastNumber_ = 0;
    lastAmount_ = UserMoney::ZERO;

    eng::Sprite* back = GraphicsExt::createSpriteSafely(backFrame, false);
    back->setPosition(Dim::getSpriteCenter(back));
    addChild(back);
    setContentSize(back->contentSize());
    eng::Size const size = contentSize();

    // Without a fill frame fillSprite_ stays null, and setProgressState then does nothing.
    if (!fillFrame.empty()) {
        fillSprite_ = eng::Sprite::create("pixel_b.png"); // a plain one-pixel image, not a sheet frame
        eng::Size const pixel = fillSprite_->contentSize();
        float const pixelW = pixel.width > 0 ? pixel.width : 1.0f;
        float const pixelH = pixel.height > 0 ? pixel.height : 1.0f;
        // The stencil's scale is in content widths of the bar per pixel of the stencil image.
        fillSprite_->setScale(size.width * kEmptyScale / pixelW, size.height / pixelH);
        // Anchored at its lower left corner, the stencil keeps its left edge in place and grows to
        // the right.
        fillSprite_->setAnchorPoint(eng::Vec2(0, 0));
        fillSprite_->setPosition(0, 0);
        auto* clipping = eng::ClippingNode::create(fillSprite_);
        clipping->setAlphaThreshold(0);
        clipping->setAnchorPoint(eng::Vec2(0, 0));
        clipping->setPosition(0, 0);
        addChild(clipping);
        eng::Sprite* bar = GraphicsExt::createSpriteSafely(fillFrame, false);
        bar->setAnchorPoint(eng::Vec2(0, 0));
        bar->setPosition(0, 0);
        clipping->addChild(bar);
    }
    for (std::string const* frame : {&overlayFrame1, &overlayFrame2}) {
        if (frame->empty()) {
            continue;
        }
        if (eng::Sprite* overlay = GraphicsExt::createSpriteSafely(*frame, true)) {
            overlay->setPosition(Dim::getSpriteCenter(this));
            addChild(overlay);
        }
    }
}

void ProgressNode::setProgressState(float value, float maximum, bool animated) {
    if (fillSprite_ == nullptr) {
        return;
    }
    float const ratio = ratioFor(value, maximum);
    if (ratio == progress_) {
        return;
    }
    eng::Size const pixel = fillSprite_->contentSize();
    float const pixelW = pixel.width > 0 ? pixel.width : 1.0f;
    // With a bar 300 wide, a stencil image 1 wide and a ratio of 0.25, the scale is 75.
    float const targetScaleX = ratio * contentSize().width / pixelW;
    // An animation still running would go on pulling the scale towards its old target.
    fillSprite_->stopAllActions();
    if (animated && ratio > progress_) {
        fillSprite_->runAction(eng::ScaleTo::create(0.5f, targetScaleX, fillSprite_->scaleY()));
    } else {
        fillSprite_->setScaleX(targetScaleX);
    }
    // This is the target ratio, stored even while the animation is still on its way there.
    progress_ = ratio;
}

void ProgressNode::setLabel(std::string const& text, bool animated) {
    GameplayUI const& ui = GameplayUI::I();
    float const scale = ui.barLabelScale * labelFactor_;
    if (label_ != nullptr) {
        if (label_->getString() != text) {
            label_->setString(text);
            label_->setScale(scale);
        }
    } else {
        label_ = HelperLabel::create(text, ui.fontName, scale);
        eng::Vec2 at = Dim::getSpriteCenter(this);
        if (labelOffset_) {
            at.x += kLabelOffsetX;
        }
        label_->setPosition(at);
        addChild(label_);
    }
    if (animated) {
        HelperLabel::scaleAnimated(label_, 0.5f, scale * 1.33f, scale);
    }
}

void ProgressNode::setLabel(int value, bool animated) {
    // The null test lets the first call through even for 0, which equals the initial lastNumber_.
    if (label_ != nullptr && value == lastNumber_) {
        return;
    }
    bool const animate = animated && value > lastNumber_;
    lastNumber_ = value;
    setLabel(HelperConvertor::friendlyNumber(value, "'"), animate);
}

void ProgressNode::setLabel(UserMoney const& amount, bool animated) {
    if (label_ != nullptr && amount == lastAmount_) {
        return;
    }
    // Compared before lastAmount_ is overwritten, so only a rise animates.
    bool const animate = animated && amount > lastAmount_;
    lastAmount_ = amount;
    // Set before the text overload runs, because that multiplies the label's scale by it:
    // 250000000 is drawn at 0.95.
    labelFactor_ = labelFactorFor(amount);
    setLabel(amount.toString(true), animate);
}
