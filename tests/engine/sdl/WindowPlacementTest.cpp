// The window's saved place: the store keys, the fitting to the displays, and
// the windowed loop on SDL's dummy driver (minimum size, F11, saved at the end).
#include "engine/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/GameWindow.h"

namespace {

// Checks the saved window place in layers: written to and read from a store, fitted to made-up
// display lists, held by an open window, and carried from one application run to the next. This
// helper builds both the inputs and the expected values, so a whole placement is compared at once.
// The application tests go through the process-wide settings store, so each puts in an empty
// memory store before its run. In them a scene callback, called with a running frame number,
// presses keys, takes readings and ends the loop.
eng::WindowPlacement place(int x, int y, int w, int h, bool full = false) {
    eng::WindowPlacement p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.fullScreen = full;
    return p;
}

TEST(WindowPlacement, IsSavedUnderItsKeysAndReadBackWithTheFallbackForWhatIsMissing) {
    eng::MemorySettingsStore store;
    eng::WindowPlacement const fallback = place(eng::WindowPlacement::kCentred, eng::WindowPlacement::kCentred, 1136, 640);
    // With nothing saved, each field has to come from the fallback, the centred position included.
    EXPECT_EQ(eng::loadWindowPlacement(store, fallback), fallback);

    eng::saveWindowPlacement(store, place(40, 60, 1400, 800, true));
    // The default of 0 differs from all five saved values, so a key that was never written fails
    // here instead of passing by chance.
    EXPECT_EQ(store.getIntegerForKey("Window:width", 0), 1400);
    EXPECT_EQ(store.getIntegerForKey("Window:height", 0), 800);
    EXPECT_EQ(store.getIntegerForKey("Window:x", 0), 40);
    EXPECT_EQ(store.getIntegerForKey("Window:y", 0), 60);
    EXPECT_EQ(store.getIntegerForKey("Window:fullscreen", 0), 1);
    // Each field saved here differs from the fallback, so one that was wrongly taken from the
    // fallback would show.
    EXPECT_EQ(eng::loadWindowPlacement(store, fallback), place(40, 60, 1400, 800, true));
}

TEST(WindowPlacement, IsFittedToTheDisplaysThereAreNow) {
    int const C = eng::WindowPlacement::kCentred;
    std::vector<eng::Rect> const one = {{0, 0, 1920, 1080}};
    // The second display lies right of the first and covers x from 1920 to 3199.
    std::vector<eng::Rect> const two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        char const* what;
        eng::WindowPlacement saved;
        std::vector<eng::Rect> displays;
        eng::WindowPlacement fitted;
    };
    // Position and size are fitted separately. 320x180 grows to 568x320 and stays at 10,10. A
    // window at x 2000 is on the second display, but with only the first, which ends at 1920, both
    // coordinates become centred while the size stays. One at y -200 is centred too, although its
    // lower 440 rows would still be on the display.
    Case const cases[] = {
        {"a good place stays", place(100, 50, 1136, 640), one, place(100, 50, 1136, 640)},
        {"too small grows to the minimum", place(10, 10, 320, 180), one, place(10, 10, 568, 320)},
        {"larger than any display shrinks", place(0, 0, 4000, 3000), one, place(0, 0, 1920, 1080)},
        {"on the second display stays", place(2000, 100, 1136, 640), two, place(2000, 100, 1136, 640)},
        {"on a display gone is centred", place(2000, 100, 1136, 640), one, place(C, C, 1136, 640)},
        {"above the top is centred", place(100, -200, 1136, 640), one, place(C, C, 1136, 640)},
        {"centred stays centred", place(C, C, 800, 600), one, place(C, C, 800, 600)},
        {"full screen is kept", place(100, 50, 1136, 640, true), one, place(100, 50, 1136, 640, true)},
        {"no display known: only the minimum", place(-5000, 0, 100, 100), {}, place(-5000, 0, 568, 320)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(eng::fitWindowPlacement(c.saved, c.displays), c.fitted);
    }
}

TEST(GameWindowOnTheDummyDriver, IsNeverSmallerThanTheMinimumAndGoesFullScreenAndBack) {
    eng::GameWindow window;
    // The size asked for is below the minimum both ways, so open() has to raise it.
    ASSERT_TRUE(window.open("test", 320, 180));
    eng::WindowPlacement const opened = window.placement();
    EXPECT_EQ(opened.width, eng::kMinimumWindowWidth);
    EXPECT_EQ(opened.height, eng::kMinimumWindowHeight);
    EXPECT_EQ(window.frameWidth(), eng::kMinimumWindowWidth);
    EXPECT_FALSE(window.isFullScreen());

    ASSERT_TRUE(window.setFullScreen(true));
    EXPECT_TRUE(window.isFullScreen());
    eng::WindowPlacement const full = window.placement();
    EXPECT_TRUE(full.fullScreen);
    EXPECT_EQ(full.width, opened.width) << "the windowed size is what is kept";
    EXPECT_EQ(window.frameWidth(), eng::kMinimumWindowWidth) << "the frame stays: full screen is letterboxed";

    ASSERT_TRUE(window.setFullScreen(false));
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_FALSE(window.placement().fullScreen);
}

// A scene that counts frames and runs a callback on each.
class CountingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        eng::Scene* scene = eng::Scene::create();
        // The frame number goes up before the call, so the callback sees 1 first. An empty
        // std::function throws when called, hence the test; without a callback the frames are not
        // counted.
        scene->schedule([this](float) { if (onFrame) onFrame(++frames); }, 0, "count");
        eng::Director::instance().runWithScene(scene);
        return true;
    }
    int frames = 0;
    std::function<void(int)> onFrame;
};

void pushKey(SDL_Keycode key) {
    // Zeroed, so the key press carries no modifiers and is not marked as a repeat.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    // SDL copies the event into its queue, so the same variable can then be turned into the key
    // release.
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

TEST(ApplicationWindowPlace, F11TogglesFullScreenAndTheLastPlaceIsSavedAndOpenedAgain) {
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    std::vector<bool> fullScreen;
    CountingApp app;
    app.onFrame = [&](int n) {
        // A key pushed in one frame is handled before the next frame's callback, so the state is
        // read one frame later: pressed in 2, 4 and 6, read in 3, 5 and 7. The odd number of
        // presses ends the run in full screen, which the saved flag below relies on.
        if (n == 2 || n == 4 || n == 6) pushKey(SDLK_F11);
        if (n == 3 || n == 5 || n == 7) fullScreen.push_back(app.isFullScreen());
        if (n == 7 || n > 600) app.quit();
    };
    eng::LaunchOptions options;
    options.width = 900;
    options.height = 500;
    options.rememberWindow = true;
    ASSERT_EQ(app.run(options), 0);
    EXPECT_EQ(fullScreen, (std::vector<bool>{true, false, true}));
    eng::SettingsStore& store = eng::settingsStore();
    // The run ended in full screen, yet the windowed size is what has to be saved.
    EXPECT_EQ(store.getIntegerForKey("Window:width", 0), 900);
    EXPECT_EQ(store.getIntegerForKey("Window:height", 0), 500);
    EXPECT_EQ(store.getIntegerForKey("Window:fullscreen", 0), 1);

    // The next run opens as the last one ended, whatever size it asks for first.
    CountingApp again;
    bool fullAtStart = false;
    int frameWidth = 0;
    again.onFrame = [&](int n) {
        if (n == 1) {
            // Read in the first frame, with no key pressed, so full screen can only come from the
            // saved place.
            fullAtStart = again.isFullScreen();
            frameWidth = int(eng::Director::instance().frameSize().width);
            again.quit();
        }
    };
    // Differs from the saved 900x500, so a frame width of 900 shows that the saved place won.
    // rememberWindow is still set from the first run.
    options.width = 1136;
    options.height = 640;
    ASSERT_EQ(again.run(options), 0);
    EXPECT_TRUE(fullAtStart);
    EXPECT_EQ(frameWidth, 900);
    // Leaves an empty store, so the place saved here does not reach later tests.
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
}

TEST(ApplicationWindowPlace, WithoutRememberingNothingIsWritten) {
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    CountingApp app;
    app.onFrame = [&](int n) {
        if (n == 2) app.quit();
    };
    // Left at its defaults: the test relies on rememberWindow being off unless it is asked for.
    eng::LaunchOptions options;
    ASSERT_EQ(app.run(options), 0);
    // No window is -1 wide, so getting the default back means that the key is absent.
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("Window:width", -1), -1);
    EXPECT_FALSE(app.toggleFullScreen()) << "no window after the run";
}

} // namespace
