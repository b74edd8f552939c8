// The keyboard focus on the headless driver: Tab order, the arrows' neighbours, layers that trap the focus,
// Enter and Space pressing, a click hiding the ring, the ring drawn, and a game controller's buttons as keys.
#include "engine/base/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/FocusRing.h"
#include "engine/sdl/GameControllers.h"
#include "engine/sdl/Menu.h"
#include "tests/engine/sdl/EngineFixture.h"

namespace {

// Red is 70 here and 20 in the background, far below what the ring test takes for gold, so neither
// can be mistaken for the ring.
constexpr eng::Color4B kFocusButton{70, 90, 160, 255};
constexpr eng::Color4B kFocusBackground{20, 20, 30, 255};

// A popup over the scene: a layer of buttons of its own, with a policy a test sets.
class FocusPopup : public eng::Node, public eng::FocusScope {
public:
    // The overrides below read these flags whenever the focus asks, so a test may flip one on a
    // popup that is already up and see the effect without another frame.
    bool captures = true;
    bool ready = true;
    bool arrows = true;
    bool space = true;
    // Points at one of the popup's own buttons. Null leaves the choice to the focus, which takes
    // the first in reading order.
    eng::Node* preferred = nullptr;

    bool capturesFocus() const override { return captures; }
    bool focusReady() const override { return ready; }
    bool arrowsMoveFocus() const override { return arrows; }
    bool spacePressesFocus() const override { return space; }
    eng::Node* preferredFocus() const override { return preferred; }
};

// A key outside the table becomes "?", so an unexpected key still shows up in the recorded lists
// instead of vanishing.
std::string focusKeyName(eng::KeyCode key) {
    static std::map<eng::KeyCode, std::string> const names{
        {eng::KeyCode::Back, "Back"}, {eng::KeyCode::Enter, "Enter"}, {eng::KeyCode::Space, "Space"},
        {eng::KeyCode::Left, "Left"}, {eng::KeyCode::Right, "Right"}, {eng::KeyCode::Up, "Up"},
        {eng::KeyCode::Down, "Down"}, {eng::KeyCode::A, "A"},         {eng::KeyCode::T, "T"},
        {eng::KeyCode::Tab, "Tab"},   {eng::KeyCode::BackTab, "BackTab"}};
    auto const it = names.find(key);
    return it != names.end() ? it->second : "?";
}

} // namespace

class KeyboardFocusTest : public EngineFixture {
protected:
    // The size fixes the geometry the tests rely on: in a height of 320, a button centred at y 260
    // lies at y 60 in frame pixels, which count downwards.
    KeyboardFocusTest() : EngineFixture(568, 320) {}

    // Seven 80 x 40 buttons at these centres (a second row slightly uneven), a key listener on the scene.
    //   A(80,260)  B(200,260)  C(320,260)
    //   D(80,160)  E(200,165)             F(440,160)
    //              G(200,60)
    void SetUp() override {
        // The base goes first, since `runScene` and `driver()` depend on what it sets up.
        EngineFixture::SetUp();
        scene_ = runScene();
        scene_->addChild(eng::LayerColor::create(kFocusBackground, {568, 320}), -10);
        menu_ = eng::Menu::create();
        scene_->addChild(menu_);
        struct Place {
            char name;
            float x, y;
        };
        for (Place const p : {Place{'A', 80, 260}, Place{'B', 200, 260}, Place{'C', 320, 260}, Place{'D', 80, 160},
                              Place{'E', 200, 165}, Place{'F', 440, 160}, Place{'G', 200, 60}}) {
            buttons_[p.name] = addButton(menu_, p.name, {p.x, p.y});
        }
        auto* keys = eng::KeyListener::create();
        // This listener stands for the screen's own keys. A key the focus takes never arrives
        // here, so an empty `heard_` proves that the focus kept it.
        keys->onPressed = [this](eng::KeyCode key) { heard_.push_back("down:" + focusKeyName(key)); };
        keys->onReleased = [this](eng::KeyCode key) { heard_.push_back("up:" + focusKeyName(key)); };
        scene_->addKeyListener(keys);
        // One frame passes before the first key, so the tests start from a scene that is already
        // running.
        driver().step();
    }

    eng::MenuItemSprite* addButton(eng::Menu* menu, char name, eng::Vec2 centre) {
        auto* item = eng::MenuItemSprite::create(eng::LayerColor::create(kFocusButton, {80, 40}),
                                                 [this, name](eng::MenuItem*) { pressed_ += name; });
        item->setPosition(centre);
        menu->addItem(item);
        // Popup buttons are recorded here too, so `focused()` can name them, while `buttons_`
        // holds only A to G. Assigning replaces an old entry should a new button get the address
        // of one that is gone.
        names_[item] = name;
        return item;
    }

    eng::KeyboardFocus& focus() { return eng::Director::instance().keyboardFocus(); }

    // The name of the focused button, or '-' for none.
    char focused() {
        // Null and nodes that `addButton` did not make are both absent from `names_`, so both read
        // as '-'. The pointers serve only as keys and are not followed.
        eng::Node* node = focus().focusedIn(scene_);
        auto const it = names_.find(node);
        return it != names_.end() ? it->second : '-';
    }

    // Presses each key and answers the focused button after each.
    std::string walk(std::vector<eng::KeyCode> const& keys) {
        std::string out;
        for (eng::KeyCode key : keys) {
            // A full press, down and then up, so a focused button is also activated by Enter or
            // Space here.
            driver().pressKey(key);
            out += focused();
        }
        return out;
    }

    // Shows the ring and brings the focus to a button with the arrows/Tab (by Tab from the start).
    void focusOn(char name) {
        // With the ring hidden, the first Tab only shows it where the focus already is; the loop
        // below does the moving.
        if (!focus().isRingShown()) driver().pressKey(eng::KeyCode::Tab);
        // Ten Tabs are more than enough: seven buttons need at most six to reach any other. A name
        // that cannot take the focus ends the loop and fails the check below.
        for (int i = 0; i < 10 && focused() != name; ++i) driver().pressKey(eng::KeyCode::Tab);
        ASSERT_EQ(focused(), name);
    }

    // A popup with these buttons; `configure` sets its policy before its first frame.
    FocusPopup* addPopup(std::vector<std::pair<char, eng::Vec2>> const& places,
                    std::function<void(FocusPopup*, std::vector<eng::MenuItemSprite*> const&)> const& configure = {}) {
        auto* popup = eng::make<FocusPopup>();
        popup->setContentSize({568, 320});
        auto* menu = eng::Menu::create();
        popup->addChild(menu);
        std::vector<eng::MenuItemSprite*> items;
        // The items keep the order of `places`, so `configure` can pick a button by its index
        // there.
        for (auto const& [name, centre] : places) items.push_back(addButton(menu, name, centre));
        if (configure) configure(popup, items);
        // Placed at 100, in front of the menu, which was added at the default order.
        scene_->addChild(popup, 100);
        driver().step();
        return popup;
    }

    eng::Scene* scene_ = nullptr;
    eng::Menu* menu_ = nullptr;
    std::map<char, eng::MenuItemSprite*> buttons_;
    std::map<eng::Node*, char> names_;
    std::string pressed_;
    std::vector<std::string> heard_;
};

TEST_F(KeyboardFocusTest, TabGoesInReadingOrderAndAroundAndTheFirstKeyOnlyShowsTheRing) {
    EXPECT_FALSE(focus().isRingShown());
    using K = eng::KeyCode;
    EXPECT_EQ(walk({K::Tab}), "A") << "the first Tab shows the ring on the first button";
    EXPECT_TRUE(focus().isRingShown());
    // Seven Tabs visit the other six and come round to A. D comes before E although E sits 5
    // higher, so a slightly uneven row still counts as one row.
    EXPECT_EQ(walk({K::Tab, K::Tab, K::Tab, K::Tab, K::Tab, K::Tab, K::Tab}), "BCDEFGA");
    EXPECT_EQ(walk({K::BackTab, K::BackTab, K::BackTab}), "GFE");
    EXPECT_TRUE(heard_.empty()) << "Tab is the focus's own key";
}

TEST_F(KeyboardFocusTest, ArrowsGoToTheNearestButtonThatWay) {
    using K = eng::KeyCode;
    struct Case {
        char from;
        K key;
        char to;
    };
    // The nearest is not simply the smallest step along the arrow. From D, Up goes to A, 100
    // straight above, and not to E, which is only 5 higher but 120 to the side. From C, Right has
    // nothing in its own row and goes down to F, the one button further right.
    Case const cases[] = {
        {'A', K::Right, 'B'}, {'B', K::Right, 'C'}, {'C', K::Right, 'F'}, {'D', K::Right, 'E'}, {'E', K::Right, 'F'},
        {'F', K::Left, 'E'},  {'E', K::Left, 'D'},  {'A', K::Down, 'D'},  {'B', K::Down, 'E'},  {'E', K::Down, 'G'},
        {'G', K::Up, 'E'},    {'D', K::Up, 'A'},    {'F', K::Up, 'C'},    {'D', K::Down, 'G'},
        // Nothing that way: the focus stays.
        {'A', K::Up, 'A'},    {'A', K::Left, 'A'},  {'G', K::Down, 'G'},  {'F', K::Right, 'F'},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(1, c.from) + " " + focusKeyName(c.key));
        // The focus is not reset between cases; this walks on by Tab from wherever the last one
        // ended.
        focusOn(c.from);
        driver().pressKey(c.key);
        EXPECT_EQ(focused(), c.to);
    }
    EXPECT_TRUE(heard_.empty()) << "the arrows were the focus's";

    // With the ring hidden the first arrow only shows it.
    driver().tap({10, 10});
    driver().pressKey(K::Down);
    EXPECT_TRUE(focus().isRingShown());
    // The last case left the focus on F. Down from F would lead to G, the only button below, so
    // staying on F shows that this key moved nothing.
    EXPECT_EQ(focused(), 'F');
}

TEST_F(KeyboardFocusTest, EnterAndSpacePressTheFocusedButtonOnTheirRelease) {
    for (eng::KeyCode key : {eng::KeyCode::Enter, eng::KeyCode::Space}) {
        SCOPED_TRACE(focusKeyName(key));
        pressed_.clear();
        // In the second round the ring is still on B, so this presses no key.
        focusOn('B');
        // Down and up are sent apart here to see the state between them: the button looks pressed,
        // but its action waits for the release.
        driver().keyDown(key);
        EXPECT_TRUE(buttons_['B']->isSelected()) << "held: the button's pressed look";
        EXPECT_EQ(pressed_, "");
        driver().keyUp(key);
        EXPECT_FALSE(buttons_['B']->isSelected());
        EXPECT_EQ(pressed_, "B");
    }
    EXPECT_TRUE(heard_.empty()) << "neither the press nor the release reached the screen's keys";

    // A button disabled while the key is down is not pressed by its release.
    pressed_.clear();
    driver().keyDown(eng::KeyCode::Enter);
    // Disabled between the two halves of the press, so what counts is the button's state at the
    // release and not at the press.
    buttons_['B']->setEnabled(false);
    driver().keyUp(eng::KeyCode::Enter);
    EXPECT_EQ(pressed_, "");
    // The pressed look must end even though the action did not run.
    EXPECT_FALSE(buttons_['B']->isSelected());
}

// A key let go during a fade (when nothing takes input) still ends its press: the next
// press of that key is the next screen's, not swallowed as the end of the old one.
TEST_F(KeyboardFocusTest, AKeyLetGoDuringAFadeEndsItsPress) {
    focusOn('B');
    driver().keyDown(eng::KeyCode::Enter);
    eng::Scene* next = eng::Scene::create();
    // Kept apart from `heard_`, which belongs to the old scene's listener.
    std::vector<std::string> heardNext;
    auto* keys = eng::KeyListener::create();
    keys->onPressed = [&heardNext](eng::KeyCode key) { heardNext.push_back("down:" + focusKeyName(key)); };
    next->addKeyListener(keys);
    eng::Director::instance().pushScene(next, eng::FadeTransition{0.5f});
    // One step enters the half-second fade without finishing it; the 60 steps further down carry
    // it to the end.
    driver().step();
    ASSERT_TRUE(eng::Director::instance().isInTransition());
    // The release arrives while no scene takes input, yet it has to clear the key's held state.
    driver().keyUp(eng::KeyCode::Enter);
    EXPECT_EQ(pressed_, "") << "let go off the screen it went down on";
    EXPECT_FALSE(buttons_['B']->isSelected());
    driver().step(60);
    ASSERT_FALSE(eng::Director::instance().isInTransition());
    driver().keyDown(eng::KeyCode::Enter);
    // The new scene has no buttons, so Enter belongs to its listener. Were the old press still
    // open, this list would be empty.
    EXPECT_EQ(heardNext, std::vector<std::string>{"down:" + focusKeyName(eng::KeyCode::Enter)});
    driver().keyUp(eng::KeyCode::Enter);
}

TEST_F(KeyboardFocusTest, AClickHidesTheRingAndTheKeysGoBackToTheScreen) {
    focusOn('C');
    driver().step();
    // The point lies clear of all seven buttons, so the tap hides the ring without pressing one.
    driver().tap({10, 10});
    EXPECT_FALSE(focus().isRingShown());
    driver().pressKey(eng::KeyCode::Enter);
    driver().pressKey(eng::KeyCode::Space);
    EXPECT_EQ(pressed_, "") << "no ring, no press";
    // With the ring hidden both halves of each press go through to the scene, in order.
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Enter", "up:Enter", "down:Space", "up:Space"}));
    driver().pressKey(eng::KeyCode::Tab);
    // Hiding the ring does not forget the position: this Tab shows it on C again and does not go
    // on to D.
    EXPECT_EQ(focused(), 'C') << "the ring comes back where it was";
}

TEST_F(KeyboardFocusTest, OnlyEnabledShownButtonsWithAnActionTakeTheFocus) {
    buttons_['B']->setEnabled(false);
    buttons_['D']->setVisible(false);
    buttons_['F']->setTakesFocus(false);
    auto* decoration = eng::MenuItemSprite::create(eng::LayerColor::create(kFocusButton, {80, 40}), nullptr);
    // To the right of C in the top row: if it took the focus, it would appear between C and E in
    // the walk below.
    decoration->setPosition(440, 260);
    menu_->addItem(decoration);
    auto* off = eng::Menu::create();
    // H itself stays enabled; its menu alone keeps it out. At (440, 60) it would otherwise follow
    // G.
    off->setEnabled(false);
    scene_->addChild(off);
    addButton(off, 'H', {440, 60});
    driver().step();
    using K = eng::KeyCode;
    // The first Tab shows the ring on A, then come the three others still eligible, and the fifth
    // wraps round.
    EXPECT_EQ(walk({K::Tab, K::Tab, K::Tab, K::Tab, K::Tab}), "ACEGA");

    // The focused button going away hands the focus to its nearest neighbour, not back to the start.
    focusOn('G');
    buttons_['G']->setVisible(false);
    driver().step();
    // E is 105 straight above G, closer than A or C, the other two that can still take the focus.
    EXPECT_EQ(focused(), 'E');
}

TEST_F(KeyboardFocusTest, AFrontLayerTrapsTheFocusStartsOnItsPreferredButtonAndGivesItBack) {
    focusOn('C');
    FocusPopup* popup = addPopup({{'Y', {200, 160}}, {'N', {360, 160}}});
    EXPECT_EQ(focused(), 'Y') << "no preferred button: the first in reading order";
    // The scene's own focus was kept while the popup was up, so it is back on C once the popup has
    // gone.
    popup->removeFromParent();
    driver().step();
    EXPECT_EQ(focused(), 'C');

    // The preferred button is set through `configure` because it has to be known before the
    // popup's first frame.
    popup = addPopup({{'Y', {200, 160}}, {'N', {360, 160}}},
                     [](FocusPopup* p, auto const& items) { p->preferred = items[1]; }); // N, the safe answer
    EXPECT_EQ(focused(), 'N');
    using K = eng::KeyCode;
    // The ring already shows from `focusOn`, so the first Tab moves at once, from N round to Y.
    // The second Left, Up and Down find nothing in the popup and stay on Y, though the scene has
    // buttons that way.
    EXPECT_EQ(walk({K::Tab, K::Tab, K::Left, K::Left, K::Up, K::Down, K::Right}), "YNYYYYN")
        << "nothing below the popup can be reached";
    driver().pressKey(K::Enter);
    EXPECT_EQ(pressed_, "N");

    // A popup that does not capture (not up as a modal) leaves the focus below.
    popup->captures = false;
    // No frame is run in between: the answer follows the flag as it is now.
    EXPECT_EQ(focused(), 'C');
    popup->captures = true;
    // One whose buttons have not come in yet has no focus at all: Enter goes on to the screen.
    popup->ready = false;
    EXPECT_EQ(focused(), '-');
    heard_.clear();
    driver().pressKey(K::Enter);
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Enter", "up:Enter"}));
    // Still the single N from the earlier press, so this Enter activated nothing, neither in the
    // popup nor below it.
    EXPECT_EQ(pressed_, "N");
}

TEST_F(KeyboardFocusTest, ALayerMayKeepTheArrowsAndSpaceAsItsOwnKeys) {
    addPopup({{'Y', {200, 160}}, {'N', {360, 160}}}, [](FocusPopup* p, auto const&) {
        p->arrows = false;
        p->space = false;
    });
    // The ring has not been shown yet, so this also checks that a key the layer keeps does not
    // bring it up.
    driver().pressKey(eng::KeyCode::Right);
    EXPECT_FALSE(focus().isRingShown()) << "an arrow is the layer's key here";
    driver().pressKey(eng::KeyCode::Tab);
    // The first Tab showed the ring on Y; this one moves it to N.
    driver().pressKey(eng::KeyCode::Tab);
    EXPECT_EQ(focused(), 'N');
    // Left would lead to Y if the focus took it, so staying on N proves that it went to the layer.
    driver().pressKey(eng::KeyCode::Left);
    driver().pressKey(eng::KeyCode::Space);
    EXPECT_EQ(focused(), 'N');
    EXPECT_EQ(pressed_, "");
    // The three kept keys arrive as full presses even while the ring shows; the two Tabs are
    // absent because the focus takes them under this policy too.
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Right", "up:Right", "down:Left", "up:Left", "down:Space",
                                                "up:Space"}));
    driver().pressKey(eng::KeyCode::Enter);
    EXPECT_EQ(pressed_, "N") << "Enter presses the focused button while the ring shows";
}

TEST_F(KeyboardFocusTest, TheRingIsDrawnAroundTheFocusedButtonOnlyWhileItShows) {
    // Frame pixels (y down): the button B spans x 160..240 and y 40..80 on screen.
    auto ringPixel = [this] { return driver().pixelAt(154, 60); }; // the gold line, 6 pixels left of B's edge
    // Loose bounds instead of one exact colour leave room for blending at the ring's edge. Red has
    // to exceed blue by more than 40, which rules out white and grey.
    auto isGold = [](eng::Color4B c) { return c.r > 200 && c.g > 150 && c.r > c.b + 40; };
    driver().step();
    EXPECT_FALSE(isGold(ringPixel()));
    focusOn('B');
    // Moving the focus changes only state; the ring appears in the pixels once a frame has been
    // drawn.
    driver().step();
    eng::Color4B const ring = ringPixel();
    EXPECT_TRUE(isGold(ring)) << int(ring.r) << "," << int(ring.g) << "," << int(ring.b);
    eng::Color4B const inside = driver().pixelAt(200, 60);
    EXPECT_EQ(inside.r, kFocusButton.r) << "the button's own look is unchanged";
    EXPECT_EQ(inside.b, kFocusButton.b);
    // The same spot relative to A: its left edge is at 80 - 40 = 40, and 6 further left is 34.
    EXPECT_FALSE(isGold(driver().pixelAt(34, 60))) << "no ring on the other buttons";
#ifdef SLOTGAME_SCREENSHOT_DIR
    // Built only when the macro is defined, and it must be a string literal, because the path is
    // joined to it at compile time.
    std::filesystem::create_directories(SLOTGAME_SCREENSHOT_DIR "/focus");
    EXPECT_TRUE(driver().saveScreenshot(SLOTGAME_SCREENSHOT_DIR "/focus/ring-plain.png"));
#endif
    driver().tap({10, 10});
    driver().step();
    EXPECT_FALSE(isGold(ringPixel())) << "a click hides it";
}

// The picture comes from a static function, so this test needs no driver, scene or folder.
TEST(FocusRingPicture, IsATransparentMiddleInsideAGoldOutline) {
    eng::RgbaImage const image = eng::FocusRingNode::picture();
    ASSERT_EQ(image.width, eng::FocusRingNode::kPictureSize);
    // Points at the first of a pixel's four bytes, so [0] is red and [3] is alpha. Nothing checks
    // the range; x and y must lie inside the picture.
    auto at = [&](int x, int y) { return &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4]; };
    // Half the width also serves as the middle row, so the checks take the picture to be square.
    int const mid = image.width / 2;
    EXPECT_EQ(at(mid, mid)[3], 0) << "the button shows through";
    EXPECT_EQ(at(0, 0)[3], 0) << "the corner outside the rounding";
    // Along the middle row from the left: faint glow, then the opaque gold line, then the dark line, then nothing.
    int const line = int(eng::FocusRingNode::kReach - 6.0f); // the outline's edge
    EXPECT_LT(at(1, mid)[3], 60);
    EXPECT_GT(at(line, mid)[3], 240);
    EXPECT_GT(at(line, mid)[0], 240);
    EXPECT_GT(at(line, mid)[1], 190);
    // Red alone tells the lines apart: above 240 on the gold, below 120 just inside it and below
    // 200 just outside.
    EXPECT_LT(at(line + 4, mid)[0], 120) << "the dark line inside the gold";
    EXPECT_LT(at(line - 4, mid)[0], 200) << "and the darker line outside it";
    EXPECT_EQ(at(line + 9, mid)[3], 0);
}

// --- Game controllers ---

class GameControllerKeysTest : public EngineFixture {
protected:
    GameControllerKeysTest() : EngineFixture(320, 240) {}

    void SetUp() override {
        EngineFixture::SetUp();
        // The scene has a listener but no buttons, so nothing can hold the focus and the keys made
        // from pad buttons reach the listener.
        eng::Scene* scene = runScene();
        auto* keys = eng::KeyListener::create();
        keys->onPressed = [this](eng::KeyCode key) { heard_.push_back("down:" + focusKeyName(key)); };
        keys->onReleased = [this](eng::KeyCode key) { heard_.push_back("up:" + focusKeyName(key)); };
        scene->addKeyListener(keys);
        driver().step();
    }

    std::vector<std::string> heard_;
};

TEST_F(GameControllerKeysTest, EachButtonIsTheKeyTheGameKnows) {
    struct Case {
        SDL_GameControllerButton button;
        char const* key; // null: the button is no key
    };
    // Down and Up appear twice, on the d-pad and on the shoulder buttons, so two buttons can hold
    // one key; the next test covers that.
    Case const cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "Enter"},          {SDL_CONTROLLER_BUTTON_B, "Back"},
        {SDL_CONTROLLER_BUTTON_X, "A"},              {SDL_CONTROLLER_BUTTON_Y, "T"},
        {SDL_CONTROLLER_BUTTON_START, "Space"},      {SDL_CONTROLLER_BUTTON_DPAD_UP, "Up"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Down"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "Up"}, {SDL_CONTROLLER_BUTTON_BACK, nullptr},
        {SDL_CONTROLLER_BUTTON_GUIDE, nullptr},      {SDL_CONTROLLER_BUTTON_LEFTSTICK, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(int(c.button));
        heard_.clear();
        driver().padButtonDown(c.button);
        // Copied before the release, so a key sent down only when the button comes up would fail
        // the first check below.
        std::vector<std::string> const down = heard_;
        driver().padButtonUp(c.button);
        if (c.key == nullptr) {
            // `heard_` has gathered both halves by now, so this covers the press and the release
            // together.
            EXPECT_TRUE(heard_.empty());
        } else {
            EXPECT_EQ(down, (std::vector<std::string>{std::string("down:") + c.key}))
                << "the key goes down with the button (a hold is a hold)";
            EXPECT_EQ(heard_, (std::vector<std::string>{std::string("down:") + c.key, std::string("up:") + c.key}));
        }
    }
}

TEST_F(GameControllerKeysTest, TwoButtonsForOneKeyAreOnePressAndAPulledPadLetsGo) {
    // Three buttons hold Down: the shoulder, this pad's d-pad and the second pad's. The key goes
    // down with the first, and letting go of two changes nothing while the third is held.
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1); // a second pad
    driver().padButtonUp(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    driver().padButtonUp(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Down"}));
    // The last holder lets go, and only now does the key come up.
    driver().padButtonUp(SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1);
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Down", "up:Down"}));

    heard_.clear();
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_A);
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_A); // a repeated down changes nothing
    // Removing the pad releases what it held, so Enter cannot stay down with no button left to end
    // it.
    driver().padRemoved();
    driver().padButtonUp(SDL_CONTROLLER_BUTTON_A); // after the pad has gone: already released
    // One down and one up in all: neither the repeated press nor the late release adds another.
    EXPECT_EQ(heard_, (std::vector<std::string>{"down:Enter", "up:Enter"}));
}

TEST_F(KeyboardFocusTest, TheDPadMovesTheFocusAndAPressesIt) {
    // As with the keyboard, the first direction only shows the ring, here on A. The next two go
    // right to B and down to E.
    driver().padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), 'A');
    driver().padButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    driver().padButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), 'E');
    // This button stands for Enter, so holding it gives E its pressed look and the action runs on
    // the release.
    driver().padButtonDown(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(buttons_['E']->isSelected());
    driver().padButtonUp(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(pressed_, "E");
    // The pad's keys pass through the same focus as the keyboard's, so the screen hears none of
    // them.
    EXPECT_TRUE(heard_.empty());
}
