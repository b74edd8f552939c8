// The frame loop: the headless run with its screenshot, and the windowed loop
// on SDL's dummy video driver fed with pushed events (mouse, keys, minimise,
// restore, close), the signals that end it, and the window that is not opened
// when SDL has no display to show it on.
#include "engine/sdl/Application.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/GameWindow.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/Menu.h"
#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TempFolder.h"

namespace {

// Records what the loop tells it; its scene is a green frame with a button
// covering the lower-left quarter, and a key listener.
class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        events += "launch;";
        eng::Scene* scene = eng::Scene::create();
        eng::Size const frame = eng::Director::instance().frameSize();
        scene->addChild(eng::LayerColor::create({0, 255, 0, 255}));
        eng::Node* face = eng::LayerColor::create({0, 0, 255, 255}, {frame.width / 2, frame.height / 2});
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(face, [this](eng::MenuItem*) { events += "click;"; });
        item->setAnchorPoint({0, 0});
        eng::Menu* menu = eng::Menu::createWithItems(item);
        scene->addChild(menu);
        eng::KeyListener* keys = eng::KeyListener::create();
        keys->onPressed = [this](eng::KeyCode k) { events += k == eng::KeyCode::Back ? "back;" : "key;"; };
        scene->addKeyListener(keys);
        eng::TouchListener* wheel = eng::TouchListener::create();
        wheel->onWheel = [this](eng::Vec2, int steps) {
            events += "wheel " + std::to_string(steps) + ";";
            return true;
        };
        scene->addTouchListener(wheel);
        scene->schedule([this](float) { ++frames; if (onFrame) onFrame(frames); }, 0, "count");
        eng::Director::instance().runWithScene(scene);
        return launchResult;
    }
    void applicationDidEnterBackground() override {
        events += "background;";
        eng::Director::instance().stopAnimation();
    }
    void applicationWillEnterForeground() override {
        events += "foreground;";
        eng::Director::instance().startAnimation();
    }
    void applicationWillTerminate() override { events += "terminate;"; }
    bool applicationMayEnd() override {
        ++endAsks;
        return mayEnd;
    }

    std::string events;
    bool mayEnd = true; // the answer when the player asks to end
    int endAsks = 0;
    int frames = 0;
    bool launchResult = true;
    std::function<void(int)> onFrame;
};

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 1;
    SDL_PushEvent(&e);
}

void pushMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.windowID = 1;
    SDL_PushEvent(&e);
}

void pushWheel(float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = preciseY;
    e.wheel.y = int(preciseY);
    e.wheel.direction = direction;
    e.wheel.windowID = 1;
    SDL_PushEvent(&e);
}

void pushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
}

} // namespace

TEST(ApplicationHeadless, RunsTheFramesAndSavesTheLastOne) {
    std::filesystem::path const shot = uniqueTempFolder("app").string() + ".png";
    RecordingApp app;
    eng::LaunchOptions options;
    options.headless = true;
    options.frames = 7;
    options.width = 200;
    options.height = 100;
    options.screenshot = shot.string();
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frames, 7);
    EXPECT_EQ(app.events, "launch;terminate;");
    std::optional<eng::RgbaImage> const image = eng::loadImageFile(shot.string());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 200);
    EXPECT_EQ(image->height, 100);
    auto at = [&](int x, int y) { return image->pixels[(size_t(y) * 200 + size_t(x)) * 4 + 1]; };
    EXPECT_EQ(at(150, 20), 255) << "green above the button";
    EXPECT_EQ(at(20, 80), 0) << "the blue button in the lower-left quarter";
    std::filesystem::remove(shot);
    EXPECT_EQ(eng::Director::instance().runningScene(), nullptr) << "the engine is shut down after the run";
}

TEST(ApplicationHeadless, AFailedLaunchEndsWithStatusOne) {
    RecordingApp app;
    app.launchResult = false;
    eng::LaunchOptions options;
    options.headless = true;
    EXPECT_EQ(app.run(options), 1);
    EXPECT_EQ(app.frames, 0);
}

TEST(ApplicationHeadless, QuitEndsTheRunEarly) {
    RecordingApp app;
    app.onFrame = [&](int n) {
        if (n == 3) app.quit();
    };
    eng::LaunchOptions options;
    options.headless = true;
    options.frames = 100;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frames, 3);
}

TEST(ApplicationWindowed, AFrameStepNeedsAnOpenWindow) {
    RecordingApp app;
    EXPECT_FALSE(app.stepFrame()) << "before run()";
    eng::LaunchOptions options;
    options.headless = true;
    options.frames = 2;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_FALSE(app.stepFrame()) << "a headless run opens no window";
    EXPECT_EQ(app.frames, 2) << "the steps ran no frame of their own";
}

TEST(ApplicationWindowed, EventsBecomeTouchesKeysAndLifecycleCalls) {
    RecordingApp app;
    app.onFrame = [&](int n) {
        switch (n) {
        case 2: // a click inside the button (lower-left quarter, screen y down), one outside
            pushMouse(SDL_MOUSEBUTTONDOWN, 100, 500);
            pushMouse(SDL_MOUSEBUTTONUP, 100, 500);
            pushMouse(SDL_MOUSEBUTTONDOWN, 900, 100);
            pushMouse(SDL_MOUSEBUTTONUP, 900, 100);
            break;
        case 3:
            pushKey(SDLK_ESCAPE);
            pushKey(SDLK_SPACE);
            break;
        case 4:
            pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
            pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
            break;
        case 6: {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            break;
        }
        default:
            if (n > 600) app.quit(); // never hang, whatever the video driver does with events
            break;
        }
    };
    eng::LaunchOptions options; // 1136 x 640 window on the dummy driver
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.events, "launch;click;back;key;background;foreground;terminate;");
    EXPECT_EQ(app.frames, 6) << "the close ends the loop before another frame";
}

// The mouse without a button: its motion picks the cursor (the hand over the
// button), its wheel arrives in whole notches, a finger's motion moves no
// pointer, and leaving the window puts the arrow back.
TEST(ApplicationWindowed, TheMouseMovesThePointerAndTheWheelComesInWholeNotches) {
    RecordingApp app;
    std::string cursors;
    auto note = [&cursors] {
        cursors += eng::Director::instance().eventDispatcher().cursor() == eng::Cursor::Hand ? "hand;" : "arrow;";
    };
    app.onFrame = [&](int n) {
        switch (n) {
        case 2: pushMotion(900, 100); break;            // over the green frame
        case 3: note(); pushMotion(600, 100); pushMotion(100, 500); break; // two in one frame: onto the button
        case 4: note(); pushMotion(900, 100, SDL_TOUCH_MOUSEID); break; // a finger: the pointer stays
        case 5:
            note();
            pushWheel(0.5f);
            pushWheel(0.5f); // a trackpad's two halves: one notch up
            pushWheel(-1.0f, SDL_MOUSEWHEEL_FLIPPED); // a flipped notch down is one up
            pushWheel(-3.0f);
            break;
        case 6: pushWindowEvent(SDL_WINDOWEVENT_LEAVE); break;
        case 7: note(); app.quit(); break;
        default:
            if (n > 600) app.quit();
            break;
        }
    };
    eng::LaunchOptions options;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(cursors, "arrow;hand;hand;arrow;");
    EXPECT_EQ(app.events, "launch;wheel 1;wheel 1;wheel -3;terminate;") << "the pointer pressed nothing";
}

// The player's close and the game's exit ask the delegate first: while it says
// no the game plays on; once it agrees the next close ends it.
TEST(ApplicationWindowed, AClosingThePlayerAsksForWaitsForTheDelegate) {
    RecordingApp app;
    app.mayEnd = false;
    app.onFrame = [&](int n) {
        SDL_Event close{};
        close.type = SDL_QUIT;
        if (n == 3) SDL_PushEvent(&close);
        if (n == 6) {
            app.quit();
            EXPECT_FALSE(app.isEnding());
        }
        if (n == 8) {
            app.mayEnd = true;
            SDL_PushEvent(&close);
        }
        if (n > 600) app.quitWithoutAsking(); // never hang
    };
    eng::LaunchOptions options;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frames, 8) << "the refused close and exit left the game running; the agreed close ended it";
    EXPECT_EQ(app.endAsks, 3);
    EXPECT_EQ(app.events, "launch;terminate;");
}

TEST(ApplicationHeadless, QuitWithoutAskingEndsWhatTheDelegateRefuses) {
    RecordingApp app;
    app.mayEnd = false;
    app.onFrame = [&](int n) {
        if (n == 3) app.quit();
        if (n == 5) app.quitWithoutAsking();
    };
    eng::LaunchOptions options;
    options.headless = true;
    options.frames = 100;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frames, 5);
    EXPECT_EQ(app.endAsks, 1);
}

// A signal from outside ends the windowed game as its own exit does: the frame
// loop stops and the delegate saves on the way out. SIGHUP is the terminal the
// game was started from closing.
class SignalEndsTheGame : public ::testing::TestWithParam<int> {};

TEST_P(SignalEndsTheGame, AsAClose) {
    RecordingApp app;
    app.mayEnd = false; // a signal cannot wait for the player: it is not asked
    app.onFrame = [&](int n) {
        if (n == 3) std::raise(GetParam());
        if (n > 600) app.quitWithoutAsking(); // never hang
    };
    eng::LaunchOptions options;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.events, "launch;terminate;");
    EXPECT_EQ(app.frames, 3) << "the signal ends the loop before another frame";
    EXPECT_EQ(app.endAsks, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalEndsTheGame, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](auto const& info) {
                             return std::string(info.param == SIGHUP ? "Hangup"
                                                : info.param == SIGTERM ? "Terminate" : "Interrupt");
                         });

TEST(SignalEndsTheGame, AnIgnoredHangUpStaysIgnored) {
    // Started with nohup: the game plays on, and the handling is the same after the run.
    struct sigaction ignore {};
    struct sigaction earlier {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGHUP, &ignore, &earlier), 0);
    RecordingApp app;
    app.onFrame = [&](int n) {
        if (n == 3) std::raise(SIGHUP);
        if (n == 6) app.quit();
    };
    eng::LaunchOptions options;
    EXPECT_EQ(app.run(options), 0);
    EXPECT_EQ(app.frames, 6);
    struct sigaction after {};
    ASSERT_EQ(sigaction(SIGHUP, &earlier, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST(NoDisplay, OnlyAnAskedForOffScreenDriverCountsAsAWindow) {
    struct Case {
        char const* driver;
        char const* asked; // SDL_VIDEODRIVER
        bool noWindow;
    };
    Case const cases[] = {
        {"x11", nullptr, false},        {"wayland", nullptr, false},  {"KMSDRM", nullptr, false},
        {"offscreen", nullptr, true},   {"offscreen", "", true},      {"dummy", nullptr, true},
        {"offscreen", "offscreen", false}, {"dummy", "dummy", false}, {nullptr, nullptr, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "none") + " asked " + (c.asked ? c.asked : "none"));
        EXPECT_EQ(eng::showsNoWindow(c.driver, c.asked), c.noWindow);
    }
}

// SDL with no display falls back to its off-screen driver; the hint stands in
// for that choice here, so no real display is ever reached.
TEST(NoDisplay, TheWindowIsNotOpenedOffScreenUnlessAskedFor) {
    char const* env = std::getenv("SDL_VIDEODRIVER");
    std::optional<std::string> const saved = env ? std::optional<std::string>(env) : std::nullopt;
    unsetenv("SDL_VIDEODRIVER");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    {
        LogCapture log;
        eng::GameWindow window;
        EXPECT_FALSE(window.open("test", 320, 200)) << "a game nobody sees, with no end";
        EXPECT_TRUE(log.contains("WINDOW: no display to show the game on"));
        EXPECT_FALSE(window.isOpen());
    }
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1); // asked for, as these tests and off-screen runs do
        eng::GameWindow window;
        EXPECT_TRUE(window.open("test", 320, 200));
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (saved) {
        setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
}
