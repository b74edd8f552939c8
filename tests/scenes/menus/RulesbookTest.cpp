// The rules book: page clamps, the page-turn buttons and the ways to close it.
#include "widgets/rulesbook/RulesbookBarNode.h"

#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "tests/scenes/menus/MenusTestSupport.h"
#include "widgets/buttons/NodedSprite.h"
#include "widgets/topbar/TopBarNode.h"

namespace {

// Opens the rules book on a plain stage with a top bar and checks its page limits, its page-turn
// buttons and each way of closing it. The fixture keeps its own reference to the book, so a test
// can still ask it questions after it has left the stage. Closing has two visible effects that the
// tests check together: the book loses its parent, and the close button it put in the top bar goes
// away. Sounds are recorded from the end of SetUp on, which tells silent closings from those with
// a click.
class RulesbookTest : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        addFrame("box100black.png", 100, 100);
        addFrame("paytable/button-prev.png", 450, 96);
        addFrame("paytable/button-next.png", 450, 96);
        addFrame("paytable/button-close.png", 64, 64);
        addFrame("basic/topbar-back.png", 1280, 100);
        addFrame("basic/topbar-button-close.png", 48, 48);
        stage = putStageOnScreen();
        // The top bar has to exist before the book, which adds its close button there.
        stage->createTopBar(stage, stage, 8000);
        book = RulesbookBarNode::create();
        book->initialize(stage, 1);
        // 568 is half of the screen's 1136 points, so the book is centred across.
        book->setPosition(568, 280);
        book->openWithAnimation();
        stage->addChild(book.get(), 10000);
        driver->step();
        // Drops whatever opening the book played, so that tests can count sounds from zero.
        audio.played.clear();
    }
    bool bookIsOpen() const { return book->parent() != nullptr; }
    // Counts the bar's NodedSprite children other than the sound button: 1 while the book is open,
    // 0 once it has closed.
    int topBarCloseButtons() const {
        int count = 0;
        for (eng::Node* child : stage->objTopBar()->children()) {
            if (dynamic_cast<NodedSprite*>(child) != nullptr && child != stage->objTopBar()->soundButton()) {
                ++count;
            }
        }
        return count;
    }

    StageScene* stage = nullptr;
    eng::RefPtr<RulesbookBarNode> book;
};

struct PageCase {
    int asked;
    int shown;
};

class RulesbookPages : public RulesbookTest, public ::testing::WithParamInterface<PageCase> {};

// Pages run from 1 to 3: asking for 0 or -4 shows page 1, and asking for 9 shows page 3.
TEST_P(RulesbookPages, AreClampedToTheBook) {
    book->showPage(GetParam().asked);
    EXPECT_EQ(book->currentPage(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, RulesbookPages,
                         ::testing::Values(PageCase{0, 1}, PageCase{-4, 1}, PageCase{1, 1}, PageCase{2, 2},
                                           PageCase{3, 3}, PageCase{9, 3}));

TEST_F(RulesbookTest, OpensOnPageOneOfThreeAboveABackdropThatCoversTheScreen) {
    EXPECT_EQ(book->pagesCount(), 3);
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_EQ(topBarCloseButtons(), 1);
    eng::Rect const covered = book->backdropItem()->boundingBox();
    // Twice the screen each way, 2272 by 1280 points, so the backdrop reaches past the edges
    // although the book is not at the screen's centre.
    EXPECT_GE(covered.size.width, 1136.0f * 2);
    EXPECT_GE(covered.size.height, 640.0f * 2);
}

TEST_F(RulesbookTest, TheBackdropIsNoLargerThanCoveringTheScreenNeeds) {
    // The software renderer pays for a scaled copy's whole size every frame when it reaches past the
    // frame: a backdrop 10000 points wide cost half a second a frame.
    eng::Rect const covered = book->backdropItem()->boundingBox();
    // Together with the lower limit of the test above this leaves a narrow range: 2272 to about
    // 2499 points wide and 1280 to 1408 high.
    EXPECT_LE(covered.size.width, 1136.0f * 2.2f);
    EXPECT_LE(covered.size.height, 640.0f * 2.2f);
}

TEST_F(RulesbookTest, TheUnusableDirectionIsAllButInvisibleAndDoesNothing) {
    // Opacity runs to 255, so 1 is practically unseen, but the item is still there to be tapped.
    EXPECT_EQ(book->prevItem()->opacity(), 1);
    EXPECT_EQ(book->nextItem()->opacity(), 255);
    tapNode(book->prevItem());
    EXPECT_EQ(book->currentPage(), 1);
    EXPECT_TRUE(audio.played.empty());
    // The tap on the unusable button must not fall through to the backdrop, which would close the
    // book.
    EXPECT_TRUE(bookIsOpen());

    tapNode(book->nextItem());
    EXPECT_EQ(book->currentPage(), 2);
    EXPECT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(book->prevItem()->opacity(), 255);
    tapNode(book->nextItem());
    EXPECT_EQ(book->currentPage(), 3);
    EXPECT_EQ(book->nextItem()->opacity(), 1);
    tapNode(book->nextItem());
    EXPECT_EQ(book->currentPage(), 3);
    // Two sounds for three taps on "next": 1 to 2 and 2 to 3 each played one, while the tap on the
    // last page was silent.
    EXPECT_EQ(audio.played.size(), 2u);
    tapNode(book->prevItem());
    EXPECT_EQ(book->currentPage(), 2);
}

TEST_F(RulesbookTest, ABookOfOnePageHasNoPageTurns) {
    book->setPagesCount(1);
    // The page is shown again after the count has changed, and the buttons are looked at after
    // that.
    book->showPage(1);
    EXPECT_EQ(book->prevItem(), nullptr);
    EXPECT_EQ(book->nextItem(), nullptr);
    EXPECT_NE(book->closeItem(), nullptr);
}

TEST_F(RulesbookTest, ATapOnTheBackdropClosesWithoutASoundAndTakesTheTopBarButtonAway) {
    // A point near the lower left corner, away from the page, so the tap meets the backdrop.
    driver->tap(eng::Vec2(30, 30));
    driver->step();
    EXPECT_FALSE(bookIsOpen());
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(topBarCloseButtons(), 0);
}

TEST_F(RulesbookTest, ATapOnTheTopBarAreaClosesTheBookToo) {
    // y grows upwards, so 630 of 640 lies at the top edge, inside the top bar's area; the backdrop
    // takes the tap there as well.
    driver->tap(eng::Vec2(568, 630));
    driver->step();
    EXPECT_FALSE(bookIsOpen());
    EXPECT_EQ(topBarCloseButtons(), 0);
}

TEST_F(RulesbookTest, ItsOwnCloseButtonClosesWithoutASound) {
    tapNode(book->closeItem());
    EXPECT_FALSE(bookIsOpen());
    EXPECT_TRUE(audio.played.empty());
    EXPECT_EQ(topBarCloseButtons(), 0);
}

TEST_F(RulesbookTest, EscapeClosesTheBookAndTheNextEscapeLeavesTheMenuAsItIs) {
    driver->pressKey(eng::KeyCode::Back);
    EXPECT_FALSE(bookIsOpen());
    EXPECT_EQ(topBarCloseButtons(), 0);
    // The book is gone by now, so this key press reaches the stage, which must neither ask about
    // leaving nor change the scene.
    driver->pressKey(eng::KeyCode::Back);
    runFor(0.5f);
    EXPECT_TRUE(host.alerts.empty());
    EXPECT_EQ(eng::Director::instance().sceneCount(), 1u);
}

TEST_F(RulesbookTest, TheTopBarCloseButtonClosesWithAClick) {
    NodedSprite* button = book->topBarCloseButton();
    ASSERT_NE(button, nullptr);
    // The handler is called directly because a tap in the bar's area lands on the backdrop, as the
    // test above shows, and would close the book without a sound.
    button->onSpriteClick();
    driver->step();
    EXPECT_FALSE(bookIsOpen());
    EXPECT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(topBarCloseButtons(), 0);
}

} // namespace

TEST_F(RulesbookTest, TheKeysAreListedUnderTheLastPageOnly) {
    for (int page = 1; page <= book->pagesCount(); ++page) {
        // Adds the page number to any failure message from this round of the loop.
        SCOPED_TRACE(page);
        book->showPage(page);
        bool const last = page == book->pagesCount();
        // The label must be null on every page but the last. ASSERT stops the test before a
        // missing label would be read below.
        ASSERT_EQ(book->keysLabel() != nullptr, last);
        if (last) {
            std::string const keys = book->keysLabel()->getString();
            // Each entry is looked for as a piece of the text, so the order and the line breaks
            // may change freely, but the wording of these pieces may not.
            for (char const* key : {"Space", "Enter", "A auto-spin", "T turbo", "Up / Down bet", "Left / Right lines",
                                    "M max bet", "D double-up", "H history", "F11 full screen", "Escape back",
                                    "Tab / Shift-Tab", "Controller: A Enter", "Start spin", "LB / RB bet",
                                    "land the running reels"}) {
                EXPECT_NE(keys.find(key), std::string::npos) << key;
            }
        }
    }
}
