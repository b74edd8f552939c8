// The pieces of a shown win: plates, frames, value boxes and the connector.
#include "slotmachine/SMWinLineNodes.h"

#include "core/LinesManager.h"
#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "tests/slotmachine/support/MachineTestSupport.h"

namespace {

// Checks each piece of a shown win on its own: the tests create the nodes directly and hand them
// the model of a stage that is on screen, so no spin has to run first. The model pointer is
// borrowed from that stage and is valid only while the stage lives.
class WinLineGraphicsTest : public MachineTest {
protected:
    // The base set-up has to come first, because putStageOnScreen steps the headless driver
    // created there. It also sets stage, which the last line reads.
    void SetUp() override {
        MachineTest::SetUp();
        putStageOnScreen();
        model = stage->objModel();
    }
    // Copies the three channels into the engine's colour type, so that a node's colour can be
    // compared directly with the colour of its line.
    static eng::Color3B colourOfLine(int lineNumber) {
        LineColor const c = LinesManager::getColorByLineNumber(lineNumber);
        return eng::Color3B{c.r, c.g, c.b};
    }
    static eng::SpriteFrame* frame(std::string const& name) {
        return eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    }
    ModelLevel* model = nullptr;
};

// Columns come first, then rows. The same tag ends the size-specific image names expected further
// down.
TEST_F(WinLineGraphicsTest, GridTagNamesTheMachineSize) { EXPECT_EQ(winLineGridTag(model), "5x3"); }

TEST_F(WinLineGraphicsTest, ValueBoxIsSizedToItsText) {
    SMWinLineWinValueNode* box = SMWinLineWinValueNode::create();
    box->initialize(model, 7, UserMoney(1234));
    std::string const text = UserMoney(1234).toString(true);
    // The widths below hold for a text of seven characters, so a change in the money format stops
    // the test here instead of showing up as a wrong width.
    ASSERT_EQ(text.size(), 7u) << text;
    EXPECT_FLOAT_EQ(SMWinLineWinValueNode::boxWidthForText(text), 92.5f);
    ASSERT_NE(box->objOuterBox(), nullptr);
    ASSERT_NE(box->objInnerBox(), nullptr);
    // The boxes carry their size in their scale. The outer one is 8 larger each way, 92.5 to 100.5
    // and 30 to 38, and that surplus is the coloured border.
    EXPECT_FLOAT_EQ(box->objOuterBox()->scaleX(), 100.5f);
    EXPECT_FLOAT_EQ(box->objOuterBox()->scaleY(), 38.0f);
    EXPECT_FLOAT_EQ(box->objInnerBox()->scaleX(), 92.5f);
    EXPECT_FLOAT_EQ(box->objInnerBox()->scaleY(), 30.0f);
    EXPECT_EQ(box->objOuterBox()->color(), colourOfLine(7));
    EXPECT_EQ(box->objInnerBox()->color(), (eng::Color3B{0, 0, 0}));
    eng::Label* label = nullptr;
    // Keeps the first label found. With a second label behind it, the check on the last child
    // would fail.
    for (eng::Node* child : box->children()) {
        label = label != nullptr ? label : dynamic_cast<eng::Label*>(child);
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->localZOrder(), 0);
    // Drawn in that order: border, black inside, text on top.
    EXPECT_EQ(box->children().back(), label);
}

TEST_F(WinLineGraphicsTest, SegmentsFollowTheRowsBetweenNeighbouringReels) {
    std::vector<SMWinLineConnectorNode::PointPair> points;
    // The steps are level, one down, two up and level. The size of each step picks edge0, edge1 or
    // edge2, and only the climb from row 0 to row 2 is flipped vertically.
    int const rows[] = {1, 1, 0, 2, 2};
    for (int c = 0; c < 5; ++c) {
        points.push_back({eng::Vec2(100.0f * static_cast<float>(c), 50.0f * static_cast<float>(rows[c])), rows[c]});
    }
    auto const pieces = SMWinLineConnectorNode::piecesForPoints(points, "5x3");
    // Five points give four segments, each placed at its left point, plus a cap at either end. The
    // caps reuse the level image at 0.66 of its width, and the left one is mirrored.
    ASSERT_EQ(pieces.size(), 6u);
    struct Expected {
        std::string frame;
        std::string alternative;
        size_t point;
        float scaleX;
        bool flippedX;
        bool flippedY;
    };
    Expected const expected[] = {
        {"gameplay/winline-edge0.png", "gameplay/winline-edge0-5x3.png", 0, 0.66f, true, false},
        {"gameplay/winline-edge0.png", "gameplay/winline-edge0-5x3.png", 0, 1.0f, false, false},
        {"gameplay/winline-edge1.png", "gameplay/winline-edge1-5x3.png", 1, 1.0f, false, false},
        {"gameplay/winline-edge2.png", "gameplay/winline-edge2-5x3.png", 2, 1.0f, false, true},
        {"gameplay/winline-edge0.png", "gameplay/winline-edge0-5x3.png", 3, 1.0f, false, false},
        {"gameplay/winline-edge0.png", "gameplay/winline-edge0-5x3.png", 4, 0.66f, false, false},
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].frameName, expected[i].frame) << "piece " << i;
        EXPECT_EQ(pieces[i].alternativeName, expected[i].alternative) << "piece " << i;
        EXPECT_EQ(pieces[i].centre, points[expected[i].point].point) << "piece " << i;
        EXPECT_FLOAT_EQ(pieces[i].scaleX, expected[i].scaleX) << "piece " << i;
        EXPECT_EQ(pieces[i].flippedX, expected[i].flippedX) << "piece " << i;
        EXPECT_EQ(pieces[i].flippedY, expected[i].flippedY) << "piece " << i;
    }
}

TEST_F(WinLineGraphicsTest, ConnectorWithoutPointsDrawsNothing) {
    SMWinLineConnectorNode* connector = SMWinLineConnectorNode::create();
    connector->setModel(model);
    connector->drawConnection(3);
    // Not even the container that otherwise holds the segments is added.
    EXPECT_TRUE(connector->children().empty());
    EXPECT_TRUE(SMWinLineConnectorNode::piecesForPoints({}, "5x3").empty());
}

TEST_F(WinLineGraphicsTest, GenericImagesWinOverSizeTaggedOnes) {
    // Only the tagged image exists at this point, so it is the one used. Adding the generic image
    // later changes the choice for nodes initialised after that.
    addFrame("gameplay/winline-frame-5x3.png", 170, 170);
    SMWinLineBorderFrameNode* tagged = SMWinLineBorderFrameNode::create();
    tagged->initialize(model, 4);
    ASSERT_EQ(tagged->children().size(), 1u);
    auto* taggedSprite = static_cast<eng::Sprite*>(tagged->children()[0]);
    EXPECT_EQ(taggedSprite->spriteFrame(), frame("gameplay/winline-frame-5x3.png"));
    EXPECT_EQ(tagged->contentSize(), eng::Size(170, 170));
    EXPECT_EQ(taggedSprite->color(), colourOfLine(4));

    addFrame("gameplay/winline-frame.png", 168, 168);
    SMWinLineBorderFrameNode* generic = SMWinLineBorderFrameNode::create();
    generic->initialize(model, 4);
    EXPECT_EQ(static_cast<eng::Sprite*>(generic->children()[0])->spriteFrame(), frame("gameplay/winline-frame.png"));
}

TEST_F(WinLineGraphicsTest, PlateIsOptionalAndNeverColoured) {
    SMWinLineBorderBackNode* none = SMWinLineBorderBackNode::create();
    none->initialize(model, 2);
    // A missing image leaves the node empty and is not an error.
    EXPECT_TRUE(none->children().empty());

    addFrame("gameplay/slot-winback.png", 160, 160);
    SMWinLineBorderBackNode* plate = SMWinLineBorderBackNode::create();
    plate->initialize(model, 2);
    ASSERT_EQ(plate->children().size(), 1u);
    EXPECT_EQ(plate->contentSize(), eng::Size(160, 160));
    // White leaves the image as drawn, although the node was given line number 2.
    EXPECT_EQ(plate->children()[0]->color(), eng::Color3B::WHITE);
}

} // namespace
