// Menus on the headless driver: taps reach the item under them in a scaled
// scene, the menu swallows what it claims, and images follow the item's state.
#include "engine/sdl/Menu.h"

#include <gtest/gtest.h>

#include "engine/base/Scene.h"
#include "engine/sdl/Sprite.h"
#include "tests/engine/sdl/EngineFixture.h"

namespace {

eng::Node* box(float w, float h) {
    eng::Node* n = eng::LayerColor::create({200, 200, 200, 255}, {w, h});
    return n;
}

} // namespace

class MenuTest : public EngineFixture {
protected:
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
            return true;
        };
        behind_->addTouchListener(listener);
        scene_->addChild(behind_, -1);

        left_ = eng::MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50),
                                            [this](eng::MenuItem*) { clicks_ += "L"; });
        right_ = eng::MenuItemSprite::create(box(100, 50), [this](eng::MenuItem*) { clicks_ += "R"; });
        menu_ = eng::Menu::createWithItems(left_, right_);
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
    EXPECT_EQ(left_->position(), eng::Vec2(0, 30));
    EXPECT_EQ(right_->position(), eng::Vec2(0, -30));
}

TEST_F(MenuTest, TapsReachTheItemUnderThemAndAreSwallowed) {
    struct Case {
        eng::Vec2 at; // work-area point
        char const* clicks;
        int behind;
    };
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
    driver().touchMove({540, 300});
    EXPECT_FALSE(left_->isSelected());
    EXPECT_TRUE(right_->isSelected());
    driver().touchMove({500, 400}); // off every item
    EXPECT_FALSE(right_->isSelected());
    driver().touchUp({500, 400});
    EXPECT_EQ(clicks_, "") << "released outside every item";

    driver().swipe({460, 300}, {540, 300});
    EXPECT_EQ(clicks_, "R");
}

TEST_F(MenuTest, ImagesFollowTheItemState) {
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
    menu_->setEnabled(true);
    menu_->setVisible(false);
    driver().tap({460, 300});
    EXPECT_EQ(clicks_, "");
    EXPECT_EQ(behindTouches_, 2);
}

TEST_F(MenuTest, FrontMostItemWinsAndScaledItemsCoverTheirScaledArea) {
    // A backdrop item scaled by 100 covers the screen behind the buttons.
    eng::MenuItemSprite* backdrop = eng::MenuItemSprite::create(box(10, 10), [this](eng::MenuItem*) { clicks_ += "B"; });
    backdrop->setScale(100);
    eng::Menu* backMenu = eng::Menu::createWithItems(backdrop);
    backMenu->setPosition(568, 320);
    scene_->addChild(backMenu, -1);
    driver().tap({460, 300});
    driver().tap({100, 100});
    EXPECT_EQ(clicks_, "LB");
    EXPECT_EQ(behindTouches_, 0);
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    right_->setCallback([this](eng::MenuItem*) {
        menu_->removeFromParent();
        clicks_ += "gone";
    });
    driver().tap({540, 300});
    driver().step();
    EXPECT_EQ(clicks_, "gone");
    driver().tap({540, 300});
    EXPECT_EQ(behindTouches_, 1);
}
