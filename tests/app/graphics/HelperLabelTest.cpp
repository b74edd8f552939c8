// Labels made with the game's default font, scale and colour.
#include <gtest/gtest.h>

#include "app/graphics/HelperLabel.h"
#include "core/GameplayUI.h"
#include "engine/sdl/Label.h"
#include "tests/app/graphics/GraphicsFixture.h"

namespace {

// Checks that new labels take scale, alignment and colour from the shared GameplayUI record, and
// how later colour and scale changes behave. One test edits that record in place, so TearDown
// rebuilds its defaults; otherwise the edited colour would reach later tests.
class HelperLabelTest : public GraphicsFixture {
public:
    void TearDown() override {
        GameplayUI::initDefaults(true);
        GraphicsFixture::TearDown();
    }
};

TEST_F(HelperLabelTest, DefaultsComeFromTheUiRecord) {
    LogCapture log; // no font file here: the label still exists
    eng::Label* label = HelperLabel::create("Hello");
    EXPECT_FLOAT_EQ(label->scale(), GameplayUI::I().labelScale);
    EXPECT_EQ(label->alignment(), eng::TextHAlignment::Center);
    EXPECT_EQ(label->getString(), "Hello");
    EXPECT_EQ(label->color(), eng::Color3B::WHITE);
    EXPECT_FLOAT_EQ(HelperLabel::create("x", 0.5f)->scale(), 0.5f);
}

TEST_F(HelperLabelTest, NonWhiteDefaultColourIsGivenToNewLabels) {
    LogCapture log;
    GameplayUI::I().labelColor = {250, 200, 10};
    EXPECT_EQ(HelperLabel::create("x")->color(), (eng::Color3B{250, 200, 10}));
}

TEST_F(HelperLabelTest, SetColorIgnoresWhiteAndTheDefaultColour) {
    LogCapture log;
    eng::Label* label = HelperLabel::create("x");
    HelperLabel::setColor(label, {10, 20, 30});
    EXPECT_EQ(label->color(), (eng::Color3B{10, 20, 30}));
    // White leaves the earlier colour in place, so it cannot be used to reset a label.
    HelperLabel::setColor(label, eng::Color3B::WHITE);
    EXPECT_EQ(label->color(), (eng::Color3B{10, 20, 30}));
}

TEST_F(HelperLabelTest, ScaleAnimatedRestartsFromTheGivenScale) {
    LogCapture log;
    eng::Label* label = HelperLabel::create("x");
    scene->addChild(label);
    HelperLabel::scaleAnimated(label, 0.5f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(label->scale(), 2.0f);
    // 15 steps of 1/60 s are 0.25 s, half of the duration, so the scale is midway between 2 and 1.
    driver().step(15, 1.0f / 60);
    EXPECT_NEAR(label->scale(), 1.5f, 0.05f);
    // This call comes while the first animation still runs; the single running action below shows
    // that it replaces the old one.
    HelperLabel::scaleAnimated(label, 0.5f, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(label->scale(), 3.0f);
    EXPECT_EQ(label->numberOfRunningActions(), 1u);
    // 40 steps are about 0.67 s, past the 0.5 s duration, so the end scale is reached exactly.
    driver().step(40, 1.0f / 60);
    EXPECT_FLOAT_EQ(label->scale(), 1.0f);
}

} // namespace
