// The amount display: texts, glyph layout, scales and the count-up.
#include "widgets/amount/RewardAmountNode.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/sdl/Sprite.h"
#include "tests/widgets/support/HudTestSupport.h"

namespace {

using Type = RewardAmountNode::kType;

// One row for buildText: the five inputs in the order of its parameters, then the expected text.
// The name becomes the test's suffix, so it must be unique in the table and hold only characters
// that googletest accepts in a test name.
struct TextCase {
    char const* name;
    UserMoney coins;
    int times;
    int number;
    int experience;
    Type type;
    char const* text;
};

class RewardAmountTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RewardAmountTextTest, BuildsTheRowText) {
    TextCase const& c = GetParam();
    EXPECT_EQ(RewardAmountNode::buildText(c.coins, c.times, c.number, c.experience, c.type), c.text);
}

// Coins that are not zero win over the requested type and over the other values, and times win
// over number. Coins together with times give both, as in c1'500 x3, whereas times alone put the x
// behind the number. A zero gets its c or x when that type is asked for by name. The float amount
// 1234567.0f is abbreviated to c1.23M, while the integer 1234567 is written in full.
INSTANTIATE_TEST_SUITE_P(
    Texts, RewardAmountTextTest,
    ::testing::Values(
        TextCase{"NothingAuto", UserMoney::ZERO, 0, 0, 0, RewardAmountNode::kTypeAuto, "0"},
        TextCase{"NothingNone", UserMoney::ZERO, 0, 0, 0, RewardAmountNode::kTypeNone, ""},
        TextCase{"CoinsAbbreviated", UserMoney(1234567.0f), 0, 0, 0, RewardAmountNode::kTypeCoins, "c1.23M"},
        TextCase{"CoinsInFull", UserMoney(1234567), 0, 0, 0, RewardAmountNode::kTypeCoins, "c1'234'567"},
        TextCase{"ZeroCoinsAsked", UserMoney::ZERO, 0, 0, 0, RewardAmountNode::kTypeCoins, "c0"},
        TextCase{"CoinsWithTimes", UserMoney(1500), 3, 0, 0, RewardAmountNode::kTypeAuto, "c1'500 x3"},
        TextCase{"Times", UserMoney::ZERO, 10, 0, 0, RewardAmountNode::kTypeAuto, "10x"},
        TextCase{"TimesGrouped", UserMoney::ZERO, 1000, 0, 0, RewardAmountNode::kTypeAuto, "1'000x"},
        TextCase{"ZeroTimesAsked", UserMoney::ZERO, 0, 0, 0, RewardAmountNode::kTypeTimes, "0x"},
        TextCase{"Number", UserMoney::ZERO, 0, 25, 0, RewardAmountNode::kTypeAuto, "25"},
        TextCase{"TimesBeforeNumber", UserMoney::ZERO, 2, 25, 0, RewardAmountNode::kTypeAuto, "2x"},
        TextCase{"Experience", UserMoney::ZERO, 0, 0, 40, RewardAmountNode::kTypeExperience, "s40"},
        TextCase{"ExperienceAuto", UserMoney::ZERO, 0, 0, 1234, RewardAmountNode::kTypeAuto, "s1'234"},
        TextCase{"CoinsWinOverType", UserMoney(7), 0, 0, 0, RewardAmountNode::kTypeNumber, "c7"}),
    [](auto const& info) { return std::string(info.param.name); });

// The separator and the point map to spelled-out names, and the capital unit letters to lower-case
// ones; digits and the small letters c and x go into the frame name unchanged.
TEST(RewardAmountGlyphs, SpecialCharactersUseTheirGlyphNames) {
    EXPECT_EQ(RewardAmountNode::glyphFrameName('\''), "reward/char-1000sep.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('.'), "reward/char-point.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('M'), "reward/char-m.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('G'), "reward/char-g.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('T'), "reward/char-t.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('7'), "reward/char-7.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('c'), "reward/char-c.png");
    EXPECT_EQ(RewardAmountNode::glyphFrameName('x'), "reward/char-x.png");
}

// The limits are inclusive: 100'000'000 already shrinks to 0.88 and 1'000'000'000 to 0.75, while
// one coin less than the first limit keeps full size.
TEST(RewardAmountGlyphs, GlyphNodeScaleShrinksVeryLargeAmounts) {
    struct Case {
        long long coins;
        float scale;
    };
    for (Case c : {Case{99999999, 1.0f}, Case{100000000, 0.88f}, Case{150000000, 0.88f}, Case{999999999, 0.88f},
                   Case{1000000000, 0.75f}, Case{2000000000, 0.75f}}) {
        EXPECT_FLOAT_EQ(RewardAmountNode::glyphScaleForCoins(UserMoney(c.coins)), c.scale) << c.coins;
    }
}

// Adds a stage to the HUD fixture. Glyph frames are registered by the tests that need them, since
// a row can also be laid out without its art.
class RewardAmountNodeTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        stage = putStageOnScreen();
    }
    // Glyphs 60 wide and 80 high: each advances the pen by 44.
    void addGlyphs(std::string const& characters) {
        for (char character : characters) {
            addFrame(RewardAmountNode::glyphFrameName(character), 60, 80);
        }
    }
    // Puts the node on the running stage so its count-up runs.
    RewardAmountNode* onStage(RewardAmountNode* node) {
        stage->addChild(node);
        return node;
    }
    StageScene* stage = nullptr;
};

TEST_F(RewardAmountNodeTest, LaysGlyphsOutOverlappingAndCentred) {
    addGlyphs("c0123456789'");
    RewardAmountNode* node = RewardAmountNode::createWithCoins(UserMoney(1500));
    ASSERT_EQ(node->drawnText(), "c1'500");
    auto const& glyphs = node->glyphNode()->children();
    ASSERT_EQ(glyphs.size(), 6u);
    float const width = 6 * 44.0f;
    EXPECT_EQ(node->contentSize(), eng::Size(width, 80));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // A glyph 60 wide is centred at 30 and shifted left by an overlap of 8, and the whole row
        // is then moved back by half its width. With a width of 264 the first centre is 30 - 8 -
        // 132 = -110 and the sixth is 220 - 110 = 110, so the row is symmetric around x = 0.
        EXPECT_FLOAT_EQ(glyphs[i]->position().x, 44.0f * static_cast<float>(i) + 30 - 8 - width / 2) << i;
        EXPECT_FLOAT_EQ(glyphs[i]->position().y, 0);
    }
    // Index 2 of c1'500 is the separator, which proves that the sprites follow the order of the
    // characters.
    auto* separator = static_cast<eng::Sprite*>(glyphs[2]);
    EXPECT_EQ(separator->spriteFrame(), eng::SpriteFrameCache::instance().getSpriteFrameByName("reward/char-1000sep.png"));
}

// The text has nine characters, but the space creates no sprite, leaving eight children. The width
// is 8 * 44 + 50 = 402.
TEST_F(RewardAmountNodeTest, ASpaceAdvancesFiftyAndDrawsNothing) {
    addGlyphs("c0123456789'x");
    RewardAmountNode* node = RewardAmountNode::create(UserMoney(1500), 3, 0, 0, RewardAmountNode::kTypeAuto);
    ASSERT_EQ(node->drawnText(), "c1'500 x3");
    EXPECT_EQ(node->glyphNode()->children().size(), 8u);
    EXPECT_FLOAT_EQ(node->contentSize().width, 8 * 44.0f + 50);
}

TEST_F(RewardAmountNodeTest, NoneIsAnEmptyRowOfWidthZero) {
    RewardAmountNode* node = RewardAmountNode::create(UserMoney::ZERO, 0, 0, 0, RewardAmountNode::kTypeNone);
    EXPECT_TRUE(node->glyphNode()->children().empty());
    EXPECT_FLOAT_EQ(node->contentSize().width, 0);
}

TEST_F(RewardAmountNodeTest, MissingGlyphArtStillLaysOutOneSpritePerCharacter) {
    // No glyph frames are registered in this test, yet c42 must still give three children.
    RewardAmountNode* node = RewardAmountNode::createWithCoins(UserMoney(42));
    EXPECT_EQ(node->glyphNode()->children().size(), 3u);
}

TEST_F(RewardAmountNodeTest, OpacityDimsEveryGlyphButNotTheNode) {
    RewardAmountNode* node = RewardAmountNode::createWithCoins(UserMoney(99));
    node->setOpacity(128);
    // The value is passed on to the glyphs, so the node's own opacity stays at 255 and cannot be
    // used to read back what was set.
    EXPECT_EQ(node->opacity(), 255);
    for (eng::Node* glyph : node->glyphNode()->children()) {
        EXPECT_EQ(glyph->opacity(), 128);
    }
}

// A new node for 2'000'000'000 coins would get a scale of 0.75. Counting up to that amount on a
// node created for 150'000'000 must keep 0.88, so the row does not change size while it runs.
TEST_F(RewardAmountNodeTest, GlyphScaleIsFixedByTheAmountAtCreation) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney(150000000)));
    EXPECT_FLOAT_EQ(node->glyphNode()->scale(), 0.88f);
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(2000000000), 0.1f);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(node->glyphNode()->scale(), 0.88f);
}

// One planned count-up. The total is the duration divided by 0.02 s, and the step is the span
// divided by that total, signed for the direction; both are checked before any frame runs.
struct CountUpCase {
    char const* name;
    long long from;
    long long to;
    float duration;
    int total;
    long long step;
};

// Takes the parameter through WithParamInterface because the node fixture already brings in the
// googletest base class, which TestWithParam would add a second time.
class RewardAmountCountUpTest : public RewardAmountNodeTest, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(RewardAmountCountUpTest, PlansItsStepsAndEndsOnTheTarget) {
    CountUpCase const& c = GetParam();
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney(c.from)));
    node->drawAnimatedCoins(UserMoney(c.from), UserMoney(c.to), c.duration);
    EXPECT_EQ(node->countUp().total, c.total);
    EXPECT_EQ(node->countUp().step.amount, c.step);
    // Three seconds outlast the longest plan in the table, 50 steps of 0.02 s.
    runFor(3.0f, 0.02f);
    EXPECT_EQ(node->drawnText(), RewardAmountNode::coinsText(UserMoney(c.to)));
    EXPECT_FALSE(node->isCountingUp());
}

// 0.5 s gives 25 steps, and 1000 / 25 = 40. A duration of zero or less counts as one second, hence
// 50 steps of 20. For a span of 10 the division 10 / 50 would give 0, so the step is raised to 1.
// Going from 500 to 100 gives -400 / 50 = -8, and equal ends plan no steps at all.
INSTANTIATE_TEST_SUITE_P(Steps, RewardAmountCountUpTest,
                         ::testing::Values(CountUpCase{"HalfSecond", 0, 1000, 0.5f, 25, 40},
                                           CountUpCase{"NoDurationMeansOneSecond", 0, 1000, 0.0f, 50, 20},
                                           CountUpCase{"NegativeDurationMeansOneSecond", 0, 1000, -2.0f, 50, 20},
                                           CountUpCase{"TinySpanStepsByOne", 0, 10, 1.0f, 50, 1},
                                           CountUpCase{"Downwards", 500, 100, 1.0f, 50, -8},
                                           CountUpCase{"Equal", 700, 700, 1.0f, 0, 0}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(RewardAmountNodeTest, CountUpDrawsAValueEveryStepUntilTheTarget) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney::ZERO));
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(1000), 0.5f);
    std::vector<std::string> drawn{node->drawnText()};
    for (int frame = 0; frame < 40; ++frame) {
        // One frame lasts exactly one count-up step, so no drawn value can be skipped between two
        // looks; 40 frames leave room after the 25 steps.
        driver->step(1, 0.02f);
        if (drawn.back() != node->drawnText()) {
            drawn.push_back(node->drawnText());
        }
    }
    ASSERT_EQ(drawn.size(), 26u); // 0, 40, ..., 960, then the exact target
    for (size_t i = 0; i + 1 < drawn.size(); ++i) {
        // Intermediate values are compared in the float form of UserMoney, the form the count-up
        // uses on its way.
        EXPECT_EQ(drawn[i], RewardAmountNode::coinsText(UserMoney(static_cast<float>(40 * i)))) << i;
    }
    EXPECT_EQ(drawn.back(), "c1'000");
}

// The plan holds 50 steps, but with the step raised to 1 the target of 10 is reached after ten.
// The count must end there and not run through the remaining 40.
TEST_F(RewardAmountNodeTest, CountUpByOneStopsOnReachingTheTarget) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney::ZERO));
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(10), 1.0f);
    driver->step(9, 0.02f);
    EXPECT_EQ(node->drawnText(), "c9");
    driver->step(1, 0.02f);
    EXPECT_EQ(node->drawnText(), "c10");
    EXPECT_FALSE(node->isCountingUp());
}

// The plan for this span is 50 steps of -8, yet no frame is run here: the target is drawn at once
// and nothing is left counting.
TEST_F(RewardAmountNodeTest, CountingDownDrawsTheTargetInTheSameCall) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney(500)));
    node->drawAnimatedCoins(UserMoney(500), UserMoney(100), 1.0f);
    EXPECT_EQ(node->drawnText(), "c100");
    EXPECT_FALSE(node->isCountingUp());
}

TEST_F(RewardAmountNodeTest, CountUpKeepsItsPaceAtAnyFrameRate) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney::ZERO));
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(1000), 1.0f);
    // Frames of 1/60 s are shorter than a step of 0.02 s, so leftover time has to carry over. If
    // it were dropped, a step would fall on every second frame, about 15 in half a second, and the
    // text would read c300.
    runFor(0.51f, 1.0f / 60.0f);
    EXPECT_EQ(node->drawnText(), "c500"); // 25 steps of 20 in half a second, not one per two frames
    runFor(0.52f, 1.0f / 60.0f);
    EXPECT_EQ(node->drawnText(), "c1'000");
    EXPECT_FALSE(node->isCountingUp());
}

// The eased count-up rises fast and slows into the target: at each step the cubic ease-out of
// its share of the time (to the coin), never going back, then the target exactly.
TEST_F(RewardAmountNodeTest, AnEasedCountUpFollowsTheCubicEaseOut) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney::ZERO));
    // The curve changes the values drawn, not the plan: 0.5 s still gives 25 steps.
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(100000), 0.5f, RewardAmountNode::Curve::EaseOut);
    int const total = node->countUp().total;
    ASSERT_EQ(total, 25);
    // Keeps only the digits, so c11'526 reads as 11526. This works while the text is in full; an
    // abbreviated c2.50M would read as 250, so the target must stay small enough not to be
    // shortened.
    auto shown = [&] {
        std::string digits;
        for (char c : node->drawnText()) {
            if (c >= '0' && c <= '9') {
                digits += c;
            }
        }
        return std::stoll(digits);
    };
    std::vector<long long> drawn{shown()};
    for (int frame = 0; frame < 40; ++frame) {
        driver->step(1, 0.02f);
        if (drawn.back() != shown()) {
            drawn.push_back(shown());
        }
    }
    // The size also shows that neighbouring values differ, since a repeated value is not recorded.
    // Even at the slow end they do: step 24 is about 99'993, and the target follows.
    ASSERT_EQ(drawn.size(), static_cast<size_t>(total) + 1); // a value per step, then the exact target
    for (int step = 0; step < total; ++step) {
        double const left = 1.0 - static_cast<double>(step) / total;
        // For step 1, left is 0.96 and its cube 0.884736, which gives 11526.4 and, cut to whole
        // coins, 11526. The linear count would be at 4000 there.
        long long const expected = static_cast<long long>(100000.0 * (1.0 - left * left * left));
        // One coin of tolerance absorbs rounding differences between this double calculation and
        // the drawn value.
        EXPECT_LE(std::llabs(drawn[static_cast<size_t>(step)] - expected), 1) << "step " << step;
    }
    EXPECT_EQ(node->drawnText(), "c100'000");
    EXPECT_FALSE(node->isCountingUp());
}

TEST_F(RewardAmountNodeTest, CountUpShowsLargeIntermediateValuesAbbreviated) {
    RewardAmountNode* node = onStage(RewardAmountNode::createWithCoins(UserMoney::ZERO));
    node->drawAnimatedCoins(UserMoney::ZERO, UserMoney(5000000), 1.0f);
    // 5'000'000 over 50 steps is 100'000 a step, so 25 steps stand at 2'500'000, halfway.
    driver->step(25, 0.02f);
    EXPECT_EQ(node->drawnText(), "c2.50M");
    runFor(1.0f, 0.02f);
    EXPECT_EQ(node->drawnText(), "c5'000'000"); // the target keeps its own text form
}

} // namespace
