// Menus on the headless driver: taps reach the item under them in a scaled
// scene, the menu swallows what it claims, and images follow the item's state;
// the mouse pointer lights up the enabled item under it.
#include "engine/sdl/Menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/Scene.h"
#include "engine/sdl/Sprite.h"
#include "tests/engine/sdl/EngineFixture.h"

namespace {

// Drives menus with simulated taps, drags, pointer moves and wheel turns, and checks which
// callbacks run, how the items look and what gets through to a node behind them. The fixture's
// item callbacks append a letter to clicks_ while the listener behind counts its touches, so the
// two together tell who received a touch. Positions given to the driver are work-area points,
// twice the frame's pixels. Where a look or hover must change without input, the test steps the
// driver first.
eng::Node* box(float w, float h) {
    eng::Node* n = eng::LayerColor::create({200, 200, 200, 255}, {w, h});
    return n;
}

} // namespace

class MenuTest : public EngineFixture {
protected:
    // Half of 1136 x 640, to match the scene scale of 0.5.
    MenuTest() : EngineFixture(568, 320) {}

    // A scene at half scale (a 1136 x 640 work area) with two 100 x 50 items
    // side by side around (500, 300) and a listener behind everything.
    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = runScene(0.5f);
        behind_ = eng::make<eng::Node>();
        eng::TouchListener* listener = eng::TouchListener::create();
        listener->onBegan = [this](eng::Touch const&) {
            ++behindTouches_;
            // Claims the touch; the count rises only when the menu in front has let it through.
            return true;
        };
        behind_->addTouchListener(listener);
        // Below the menu's order, so the menu is asked first.
        scene_->addChild(behind_, -1);

        left_ = eng::MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50),
                                            [this](eng::MenuItem*) { clicks_ += "L"; });
        right_ = eng::MenuItemSprite::create(box(100, 50), [this](eng::MenuItem*) { clicks_ += "R"; });
        menu_ = eng::Menu::createWithItems(left_, right_);
        // Without padding the items touch at the menu origin. At (500, 300) the left one covers x
        // 400..500 and the right one 500..600, both y 275..325.
        menu_->alignItemsHorizontallyWithPadding(0);
        menu_->setPosition(500, 300);
        scene_->addChild(menu_);
        driver().step();
    }

    eng::Scene* scene_ = nullptr;
    eng::Node* behind_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::MenuItemSprite* left_ = nullptr;
    eng::MenuItemSprite* right_ = nullptr;
    std::string clicks_;
    int behindTouches_ = 0;
};

TEST_F(MenuTest, ItemsAreLaidOutAroundTheMenuOrigin) {
    EXPECT_EQ(left_->position(), eng::Vec2(-50, 0));
    EXPECT_EQ(right_->position(), eng::Vec2(50, 0));
    menu_->alignItemsVerticallyWithPadding(10);
    // The column is 50 + 10 + 50 = 110 high, so the first item's centre lies at 55 - 25 = 30.
    EXPECT_EQ(left_->position(), eng::Vec2(0, 30));
    EXPECT_EQ(right_->position(), eng::Vec2(0, -30));
}

TEST_F(MenuTest, TapsReachTheItemUnderThemAndAreSwallowed) {
    struct Case {
        eng::Vec2 at; // work-area point
        char const* clicks;
        int behind;
    };
    // (402, 276) and (598, 324) lie just inside opposite corners of the row; (500, 340) is 15
    // above it and (380, 300) is 20 to its left.
    Case const cases[] = {
        {{460, 300}, "L", 0}, {{540, 310}, "R", 0}, {{402, 276}, "L", 0}, {{598, 324}, "R", 0},
        {{500, 340}, "", 1},  {{380, 300}, "", 1},  {{100, 100}, "", 1},
    };
    for (Case const& c : cases) {
        clicks_.clear();
        behindTouches_ = 0;
        driver().tap(c.at);
        EXPECT_EQ(clicks_, c.clicks) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(behindTouches_, c.behind) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(MenuTest, TheItemUnderTheFingerAtTheEndIsActivated) {
    driver().touchDown({460, 300});
    EXPECT_TRUE(left_->isSelected());
    // The drag stays with the menu, which moves the selection to the item now under the finger.
    driver().touchMove({540, 300});
    EXPECT_FALSE(left_->isSelected());
    EXPECT_TRUE(right_->isSelected());
    driver().touchMove({500, 400}); // off every item
    EXPECT_FALSE(right_->isSelected());
    driver().touchUp({500, 400});
    EXPECT_EQ(clicks_, "") << "released outside every item";

    // The press starts on the left item, yet only the item under the release runs its callback.
    driver().swipe({460, 300}, {540, 300});
    EXPECT_EQ(clicks_, "R");
}

TEST_F(MenuTest, ImagesFollowTheItemState) {
    // Spells the visible images as letters, so comparing with "s" also proves that the other two
    // are hidden.
    auto shown = [](eng::MenuItemSprite* item) {
        return std::string(item->normalImage()->isVisible() ? "n" : "") +
               (item->selectedImage()->isVisible() ? "s" : "") + (item->disabledImage()->isVisible() ? "d" : "");
    };
    EXPECT_EQ(shown(left_), "n");
    driver().touchDown({460, 300});
    EXPECT_EQ(shown(left_), "s");
    driver().touchUp({460, 300});
    EXPECT_EQ(shown(left_), "n");
    EXPECT_EQ(clicks_, "L");
    clicks_.clear();
    left_->setEnabled(false);
    EXPECT_EQ(shown(left_), "d");
    driver().tap({460, 300});
    EXPECT_EQ(clicks_, "") << "a disabled item does not react";
    EXPECT_EQ(behindTouches_, 1) << "and does not claim the touch";
}

TEST_F(MenuTest, HiddenOrDisabledMenusLetTouchesThrough) {
    menu_->setEnabled(false);
    driver().tap({460, 300});
    // Enabled again before hiding, so the second tap tests visibility alone.
    menu_->setEnabled(true);
    menu_->setVisible(false);
    driver().tap({460, 300});
    EXPECT_EQ(clicks_, "");
    EXPECT_EQ(behindTouches_, 2);
}

TEST_F(MenuTest, FrontMostItemWinsAndScaledItemsCoverTheirScaledArea) {
    // A backdrop item scaled by 100 covers the screen behind the buttons.
    eng::MenuItemSprite* backdrop = eng::MenuItemSprite::create(box(10, 10), [this](eng::MenuItem*) { clicks_ += "B"; });
    // 10 x 10 becomes 1000 x 1000 around (568, 320), that is x 68..1068, so both taps below fall
    // on it.
    backdrop->setScale(100);
    eng::Menu* backMenu = eng::Menu::createWithItems(backdrop);
    backMenu->setPosition(568, 320);
    // The same order as the listener node but added later, which puts it in front of that node and
    // still behind the two items.
    scene_->addChild(backMenu, -1);
    driver().tap({460, 300});
    driver().tap({100, 100});
    EXPECT_EQ(clicks_, "LB");
    EXPECT_EQ(behindTouches_, 0);
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    // The menu leaves the scene while it is still handling the touch, so menu, item and callback
    // must outlive the call: the callback goes on to use its captured state after the removal.
    right_->setCallback([this](eng::MenuItem*) {
        menu_->removeFromParent();
        clicks_ += "gone";
    });
    driver().tap({540, 300});
    driver().step();
    EXPECT_EQ(clicks_, "gone");
    driver().tap({540, 300});
    // The first tap was swallowed by the menu; the second finds it gone and reaches the listener.
    EXPECT_EQ(behindTouches_, 1);
}

TEST_F(MenuTest, ThePointerLightsTheEnabledItemUnderItWithTheHandCursor) {
    struct Case {
        eng::Vec2 at; // work-area point
        eng::MenuItem* lit;
        eng::Cursor cursor;
    };
    Case const cases[] = {
        {{460, 300}, left_, eng::Cursor::Hand},
        {{540, 310}, right_, eng::Cursor::Hand},
        {{500, 340}, nullptr, eng::Cursor::Arrow}, // above both
        {{100, 100}, nullptr, eng::Cursor::Arrow},
    };
    for (Case const& c : cases) {
        driver().moveMouse(c.at);
        EXPECT_EQ(eng::Director::instance().eventDispatcher().hoveredNode(), c.lit) << c.at.x;
        EXPECT_EQ(driver().cursor(), c.cursor) << c.at.x;
        // Compares two truths: the item is enlarged exactly when it is the lit one. Checking both
        // items in every row also shows that the light leaves the previous item.
        EXPECT_EQ(left_->lookScale() > 1.0f, c.lit == left_) << c.at.x;
        EXPECT_EQ(right_->lookScale() > 1.0f, c.lit == right_) << c.at.x;
    }
    EXPECT_EQ(clicks_, "") << "the pointer presses nothing";
    EXPECT_EQ(behindTouches_, 0);
}

TEST_F(MenuTest, ADisabledItemOrMenuUnderAStillPointerGoesDark) {
    struct Case {
        char const* name;
        std::function<void()> off;
        std::function<void()> on;
    };
    // Each pair undoes its own change, so the next row starts again from a lit item.
    Case const cases[] = {
        {"item", [this] { left_->setEnabled(false); }, [this] { left_->setEnabled(true); }},
        {"menu", [this] { menu_->setEnabled(false); }, [this] { menu_->setEnabled(true); }},
        {"hidden item", [this] { left_->setVisible(false); }, [this] { left_->setVisible(true); }},
    };
    for (Case const& c : cases) {
        driver().moveMouse({460, 300});
        ASSERT_GT(left_->lookScale(), 1.0f) << c.name;
        c.off();
        // The pointer has not moved; the step alone must notice that the item no longer qualifies.
        driver().step();
        EXPECT_EQ(left_->lookScale(), 1.0f) << c.name;
        EXPECT_EQ(driver().cursor(), eng::Cursor::Arrow) << c.name;
        c.on();
        driver().step();
        EXPECT_GT(left_->lookScale(), 1.0f) << c.name << ": lit again under the still pointer";
        EXPECT_EQ(driver().cursor(), eng::Cursor::Hand) << c.name;
    }
}

TEST_F(MenuTest, AnItemThatIsNoButtonCoversWithoutLightingUp) {
    eng::MenuItemSprite* backdrop = eng::MenuItemSprite::create(box(10, 10), [](eng::MenuItem*) {});
    // Takes away the lit look and the hand cursor, but the item still hides what lies under it
    // from the pointer.
    backdrop->setPointerButton(false);
    backdrop->setScale(100);
    eng::Menu* backMenu = eng::Menu::createWithItems(backdrop);
    backMenu->setPosition(568, 320);
    scene_->addChild(backMenu, 5); // over the two items
    int wheels = 0;
    auto* wheel = eng::TouchListener::create();
    // The count is raised before the comparison, so the result is true and the wheel is claimed.
    wheel->onWheel = [&wheels](eng::Vec2, int) { return ++wheels > 0; };
    behind_->addTouchListener(wheel);
    driver().step();
    driver().moveMouse({460, 300});
    EXPECT_EQ(eng::Director::instance().eventDispatcher().hoveredNode(), nullptr);
    EXPECT_EQ(left_->lookScale(), 1.0f);
    EXPECT_EQ(backdrop->lookScale(), 1.0f);
    EXPECT_EQ(driver().cursor(), eng::Cursor::Arrow);
    driver().wheel({460, 300}, 1);
    EXPECT_EQ(wheels, 0) << "the wheel does not reach what the backdrop covers";
    backMenu->removeFromParent();
    driver().step();
    EXPECT_GT(left_->lookScale(), 1.0f) << "the backdrop gone, the item under the still pointer lights up";
    driver().wheel({460, 300}, 1);
    EXPECT_EQ(wheels, 1);
}

TEST_F(MenuTest, TheHoverLookIsDrawnLargerAndBrighterAboutTheItemsCentre) {
    // The items are grey on the frame's black: their drawn width, at half scale, widens with the look.
    auto greyWidthOnRow = [this](int y) {
        eng::RgbaImage const frame = driver().capture();
        int count = 0;
        for (int x = 0; x < frame.width; ++x) {
            uint8_t const* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            // The red channel is enough for grey: a plain item has 200, a lit one more, the
            // background 0.
            count += p[0] >= 200 ? 1 : 0;
        }
        return count;
    };
    // Work-area y 300 is 150 pixels from the bottom at half scale; frame rows count from the top.
    int const row = 320 - 150; // the items' middle row in frame pixels
    driver().step();
    int const plain = greyWidthOnRow(row);
    driver().moveMouse({460, 300});
    driver().step();
    int const lit = greyWidthOnRow(row);
    EXPECT_EQ(plain, 100) << "two 100-wide items at half scale";
    EXPECT_GE(lit, plain + 2) << "the left one reaches out on both sides";
    EXPECT_LE(lit, plain + 6) << "a little larger, not a jump";
    // The item centres, work-area x 450 and 550, at half scale.
    eng::Color4B const left = driver().pixelAt(225, row);
    eng::Color4B const right = driver().pixelAt(275, row);
    EXPECT_EQ(right.r, 200) << "the other item as it was";
    EXPECT_GT(left.r, 220) << "lit: brighter";
    EXPECT_LT(left.r, 255) << "a little brighter, not white";
    EXPECT_EQ(left.r, left.g) << "its own colour, lighter";
    driver().mouseLeaves();
    driver().step();
    EXPECT_EQ(greyWidthOnRow(row), plain);
}
