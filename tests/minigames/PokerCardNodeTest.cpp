// A double-up card: its face frame and its flip.
#include "minigames/doubleup/PokerCardNode.h"

#include "engine/sdl/Sprite.h"
#include "tests/minigames/support/MiniGamesTestSupport.h"

namespace {

struct FaceCase {
    PokerCard card;
    char const* frame;
};

TEST(PokerCardFace, NamesTheSuitAndValueFrame) {
    // Suits 0 and 5 lie just outside the range 1 to 4 on either side and give an empty name, even
    // with a value that is in range.
    FaceCase const cases[] = {
        {{1, 2}, "cards/hearts2.png"},     {{2, 10}, "cards/diamonds10.png"}, {{3, 14}, "cards/clubs14.png"},
        {{4, 12}, "cards/spades12.png"},   {{0, 5}, ""},                      {{5, 5}, ""},
    };
    for (FaceCase const& c : cases) {
        EXPECT_EQ(PokerCardNode::frameNameForCard(c.card), c.frame) << c.card.suit << "/" << c.card.value;
    }
}

class PokerCardNodeTest : public MiniGamesTest {
protected:
    void SetUp() override {
        MiniGamesTest::SetUp();
        addTableFrames();
        // addTableFrames() registers the back of a card but no faces, so the one face used here is
        // added.
        addFrame("cards/spades12.png", 240, 340);
    }
    PokerCardNode* putCard(PokerCard const& card, bool faceUp) {
        PokerCardNode* node = PokerCardNode::create(card, faceUp, &machine);
        gameplay->addChild(node);
        return node;
    }
};

TEST_F(PokerCardNodeTest, ACardShowsItsBackUntilTurnedAndACardWithoutSuitHasNoFace) {
    PokerCardNode* down = putCard({4, 12}, false);
    EXPECT_FALSE(down->isFrontSideNow());
    EXPECT_TRUE(down->backSide()->isVisible());
    EXPECT_FALSE(down->frontSide()->isVisible());
    ASSERT_EQ(down->frontSide()->children().size(), 1u);
    auto* face = dynamic_cast<eng::Sprite*>(down->frontSide()->children().front());
    ASSERT_NE(face, nullptr);
    // The width is that of the registered frame, which shows that the face was found.
    EXPECT_FLOAT_EQ(face->contentSize().width, 240.0f);

    PokerCardNode* up = putCard({4, 12}, true);
    EXPECT_TRUE(up->isFrontSideNow());
    EXPECT_FALSE(up->backSide()->isVisible());

    EXPECT_TRUE(putCard({0, 0}, false)->frontSide()->children().empty());
}

TEST_F(PokerCardNodeTest, TheFlipRunsItsCallbackOnceAfterTheFaceHasGrown) {
    PokerCardNode* card = putCard({4, 12}, false);
    int shown = 0;
    card->showFrontSide([&shown] { ++shown; }, true);
    EXPECT_TRUE(card->isFrontSideNow()); // at once, so a second turn is refused
    EXPECT_EQ(audio.played.back(), "snd/card-flip.ogg");
    // Adds 100 instead of 1, so a second turn that was wrongly accepted would show up in the count
    // as more than 1.
    card->showFrontSide([&shown] { shown += 100; }, true);

    runFor(0.2f);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(card->frontSide()->isVisible());
    EXPECT_LT(card->frontSide()->scaleX(), 1.0f);
    runFor(0.1f);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(card->backSide()->isVisible());
    EXPECT_FLOAT_EQ(card->frontSide()->scaleX(), 1.0f);
    EXPECT_EQ(card->frontSide()->position(), eng::Vec2(0, 0));
    runFor(0.5f);
    EXPECT_EQ(shown, 1);
}

} // namespace
