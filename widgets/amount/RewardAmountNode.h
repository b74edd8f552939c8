// A prominent amount drawn as a row of glyph images, with a coin count-up.
//
// The row ("c1'500 x3", "10x", "s40", ...) is made of sheet frames
// "reward/char-<glyph>.png" centred on the node's origin. Neighbouring glyphs
// overlap by the 16-point transparent margin of the glyph art. A count-up
// redraws the coin amount every 0.02 s of game time and always ends on the
// exact target.
// Used by the reward notification, the reward tiles, the top bar's counters,
// the wins over symbols, the bonus wheel and the main menu's balance.
#pragma once

#include <cstdint>
#include <string>

#include "core/UserMoney.h"
#include "engine/base/Node.h"

class RewardAmountNode : public eng::Node {
public:
    enum kType : int {
        kTypeAuto = 0,       // chosen by which value is positive
        kTypeCoins = 1,      // coin glyph, then the amount
        kTypeTimes = 2,      // a count followed by "x"
        kTypeNumber = 3,     // a plain number
        kTypeExperience = 4, // experience glyph, then the value
        kTypeNone = 5,       // an empty row
    };

    static RewardAmountNode* create(UserMoney const& coins, int times, int number, int experience, kType type);
    static RewardAmountNode* createWithCoins(UserMoney const& coins);
    static RewardAmountNode* createWithExperience(int experience);

    void initialize(UserMoney const& coins, int times, int number, int experience, kType type);
    // Replaces every glyph by those of `text`; with `resize` the content size follows the row.
    void drawAmount(std::string const& text, bool resize);
    // How a count-up moves: in equal steps, or fast at first and settling on the target.
    enum class Curve { Steps, EaseOut };
    // Counts the coins up from `from` to `to` over about `duration` seconds (1 s when not above 0).
    void drawAnimatedCoins(UserMoney const& from, UserMoney const& to, float duration, Curve curve = Curve::Steps);
    void drawAnimatedCoinsNextIteration();

    // Dims every glyph of the row; the node's own opacity stays.
    void setOpacity(uint8_t opacity) override;

    // The text the row shows for these values.
    static std::string buildText(UserMoney const& coins, int times, int number, int experience, kType type);
    // The glyph node's scale: very large amounts are shrunk to fit.
    static float glyphScaleForCoins(UserMoney const& coins);
    // The sheet frame of one character of the text.
    static std::string glyphFrameName(char character);
    // The text of a coin amount during and at the end of a count-up.
    static std::string coinsText(UserMoney const& coins);

    // The steps of a count-up, computed by drawAnimatedCoins.
    struct CountUp {
        UserMoney start;
        UserMoney target;
        UserMoney step;
        int32_t index = 0;
        int32_t total = 0;
        Curve curve = Curve::Steps;
    };
    CountUp const& countUp() const { return countUp_; }
    eng::Node* glyphNode() const { return glyphNode_; }
    // The text last drawn (for tests and tools that read the row back).
    std::string const& drawnText() const { return drawnText_; }

    // Whether a count-up is still drawing values.
    bool isCountingUp() const { return counting_; }

    // Seconds between two values of a count-up.
    static constexpr float kCountUpStepSeconds = 0.02f;
    static constexpr int kCountUpActionTag = 0x6a7c;

private:
    eng::Node* glyphNode_ = nullptr;
    CountUp countUp_;
    bool counting_ = false;
    std::string drawnText_;
};
