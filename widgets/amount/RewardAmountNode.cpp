// The glyph row and its count-up.
#include "widgets/amount/RewardAmountNode.h"


#include "app/graphics/GraphicsExt.h"
#include "core/HelperConvertor.h"
#include "engine/base/Actions.h"
#include "engine/base/Ease.h"
#include "engine/sdl/Sprite.h"

namespace {

constexpr float kSpaceAdvance = 50.0f;
constexpr float kGlyphMargin = 8.0f; // transparent margin on each side of a glyph image

} // namespace

RewardAmountNode* RewardAmountNode::create(UserMoney const& coins, int times, int number, int experience,
                                           kType type) {
    auto* node = eng::make<RewardAmountNode>();
    node->initialize(coins, times, number, experience, type);
    return node;
}

RewardAmountNode* RewardAmountNode::createWithCoins(UserMoney const& coins) {
    return create(coins, 0, 0, 0, kTypeCoins);
}

RewardAmountNode* RewardAmountNode::createWithExperience(int experience) {
    return create(UserMoney::ZERO, 0, 0, experience, kTypeExperience);
}

std::string RewardAmountNode::buildText(UserMoney const& coins, int times, int number, int experience,
                                        kType type) {
    // The order of the tests is the priority: a positive value wins over the type asked for. With
    // no coins, times 5 and number 7 give "5x" even for kTypeNumber. The type decides only when no
    // earlier value is positive, and lets a zero be shown in its own form; with all values zero,
    // kTypeAuto gives "0" and kTypeNone an empty row.
    if (coins > UserMoney::ZERO || type == kTypeCoins) {
        std::string text = "c" + coins.toString(false);
        if (times > 0) {
            text += " x" + std::to_string(times);
        }
        return text;
    }
    if (times > 0 || type == kTypeTimes) {
        return HelperConvertor::friendlyNumber(times, "'") + "x";
    }
    if (number > 0 || type == kTypeNumber) {
        return HelperConvertor::friendlyNumber(number, "'");
    }
    if (experience > 0 || type == kTypeExperience) {
        return "s" + HelperConvertor::friendlyNumber(experience, "'");
    }
    return type == kTypeNone ? std::string() : std::string("0");
}

float RewardAmountNode::glyphScaleForCoins(UserMoney const& coins) {
    // The largest limit is tested first. 99,999,999 keeps full size, 100,000,000 gets 0.88 and
    // 1,000,000,000 gets 0.75.
    if (coins.amount >= 1000000000) {
        return 0.75f;
    }
    if (coins.amount >= 100000000) {
        return 0.88f;
    }
    return 1.0f;
}

std::string RewardAmountNode::glyphFrameName(char character) {
    std::string name;
    // Characters not listed here stand for themselves, so '7' gives "reward/char-7.png". A new
    // character in the texts needs a frame of that name or a case here; a space never gets this
    // far, as drawAmount() skips it.
    switch (character) {
    case '\'': name = "1000sep"; break;
    case '.': name = "point"; break;
    case 'M': name = "m"; break;
    case 'G': name = "g"; break;
    case 'T': name = "t"; break;
    default: name = std::string(1, character); break;
    }
    return "reward/char-" + name + ".png";
}

std::string RewardAmountNode::coinsText(UserMoney const& coins) {
    // There is no multiplier here, so a count-up on a row that read "c1'500 x3" drops the " x3".
    return "c" + coins.toString(false);
}

void RewardAmountNode::initialize(UserMoney const& coins, int times, int number, int experience, kType type) {
    std::string const text = buildText(coins, times, number, experience, type);
    glyphNode_ = eng::make<eng::Node>();
    glyphNode_->setPosition(0, 0);
    addChild(glyphNode_);
    // The scale is set only here, from the first amount; later redraws and count-ups keep it.
    glyphNode_->setScale(glyphScaleForCoins(coins));
    drawAmount(text, true);
}

void RewardAmountNode::drawAmount(std::string const& text, bool resize) {
    glyphNode_->removeAllChildren();
    drawnText_ = text;
    float pen = 0;
    float glyphHeight = 0;
    for (char character : text) {
        if (character == ' ') {
            pen += kSpaceAdvance;
            continue;
        }
        eng::Sprite* glyph = GraphicsExt::createSpriteSafely(glyphFrameName(character), false);
        eng::Size const size = glyph->contentSize();
        // The pen marks the left edge of the visible part of a glyph. For images 66 wide the first
        // centre is at 0 + 33 - 8 = 25 and the pen moves on by 50, so the second centre is at 75.
        glyph->setPosition(pen + size.width * 0.5f - kGlyphMargin, 0);
        glyphNode_->addChild(glyph);
        pen += size.width - 2 * kGlyphMargin;
        // The row takes the height of its last glyph; a text without glyphs has height 0.
        glyphHeight = size.height;
    }
    // Centre the row on the node's origin.
    for (eng::Node* glyph : glyphNode_->children()) {
        // The full width is known only after the loop above. Two glyphs 66 wide leave the pen at
        // 100, so the centres 25 and 75 become -25 and 25.
        glyph->setPositionX(glyph->position().x - pen * 0.5f);
    }
    if (resize) {
        setContentSize(eng::Size(pen, glyphHeight));
    }
}

void RewardAmountNode::drawAnimatedCoins(UserMoney const& from, UserMoney const& to, float duration, Curve curve) {
    // A count-up still running has to stop first, or its ticks would advance the new count as
    // well.
    stopActionByTag(kCountUpActionTag);
    countUp_.start = from;
    countUp_.target = to;
    countUp_.curve = curve;
    if (from == to) {
        countUp_.index = 0;
        countUp_.total = 0;
    } else {
        float const seconds = duration > 0 ? duration : 1.0f;
        countUp_.index = 0;
        countUp_.total = static_cast<int32_t>(seconds / kCountUpStepSeconds);
        float const span = static_cast<float>((to - from).amount);
        // One second makes 50 ticks, so 0 to 1020 gives a step of 20, the fraction being cut. The
        // count shows 980 at index 49, and the next tick draws the target itself, which makes up
        // the rest.
        countUp_.step = UserMoney(static_cast<long long>(span / static_cast<float>(countUp_.total)));
        if (countUp_.step.amount == 0) {
            // A zero step would stand still until the last tick. With 1, a count from 0 to 10
            // reaches its target at index 10, and the remaining ticks do nothing.
            countUp_.step = UserMoney(1);
        }
    }
    counting_ = true;
    if (countUp_.total > 0) {
        // One timeline of ticks, 0.02 s apart on the game clock whatever the frame rate: a fresh
        // delay per step would round every step up to whole frames and stretch the count.
        auto* tick = eng::Sequence::create(eng::DelayTime::create(kCountUpStepSeconds),
                                           eng::Callback::create([this]() { drawAnimatedCoinsNextIteration(); }));
        auto* timeline = eng::Repeat::create(tick, static_cast<unsigned>(countUp_.total));
        timeline->setTag(kCountUpActionTag);
        runAction(timeline);
    }
    // This draws the starting value at once instead of after the first delay. When both amounts
    // are equal there is no timeline, and this call alone draws the target and ends the count.
    drawAnimatedCoinsNextIteration();
}

void RewardAmountNode::drawAnimatedCoinsNextIteration() {
    if (!counting_) {
        return; // the count has ended; the timeline's last ticks have nothing to draw
    }
    if (countUp_.index < countUp_.total) {
        UserMoney current = countUp_.target;
        if (countUp_.curve == Curve::EaseOut) {
            // Fast first, slowing into the target: ease-in's cubic run backwards.
            float const left = 1.0f - static_cast<float>(countUp_.index) / static_cast<float>(countUp_.total);
            // Halfway, at index 25 of 50, left is 0.5, its cube 0.125 and eased 0.875, so a count
            // from 0 to 1000 already shows 875.
            double const eased = 1.0 - static_cast<double>(eng::ease::in(left, 3.0f));
            current.amount = countUp_.start.amount +
                             static_cast<int64_t>(static_cast<double>(countUp_.target.amount - countUp_.start.amount) *
                                                  eased);
        } else {
            UserMoney const stepped = countUp_.step * static_cast<float>(countUp_.index);
            current = countUp_.start + stepped;
            current.shortFormatAllowed = true;
        }
        drawAmount(coinsText(current), true);
        // When the value has reached the target, or the target lies below the start, control falls
        // through to the final draw, so this counts upwards only.
        if (countUp_.target > current) {
            ++countUp_.index; // the next tick of the timeline draws the next value
            return;
        }
    }
    drawAmount(coinsText(countUp_.target), true);
    counting_ = false;
}

void RewardAmountNode::setOpacity(uint8_t opacity) {
    if (glyphNode_ == nullptr) {
        return;
    }
    // Only the glyphs present now are changed; drawAmount() puts new sprites in their place, so
    // the opacity has to be set again after a redraw.
    for (eng::Node* glyph : glyphNode_->children()) {
        glyph->setOpacity(opacity);
    }
}
