// The frame loop of the game, windowed and headless.
//
// One windowed frame:
//   1. SDL events become engine input: the left mouse button drives the single
//      touch (began / moved / ended); the mouse's motion (the last of the
//      frame's) and its wheel (gathered into whole notches) go to the pointer,
//      which picks the arrow or the hand cursor; Escape is the back key, F11 toggles full
//      screen, other keys (and a game controller's buttons, GameControllers.h) go to the keyboard
//      focus and the key listeners; minimising the window sends the game to the
//      background, restoring it brings it back; closing it ends the loop when
//      the delegate lets it (applicationMayEnd), and SIGTERM, SIGINT and SIGHUP
//      (a closed terminal) end it without asking: the game ends as from its
//      own exit, saving on the way out.
//   2. The director runs one frame with the time since the last one (actions,
//      scheduled callbacks, transitions, scene changes, drawing).
//   3. The frame is presented (steps 1 to 3 are stepFrame()); then the desktop
//      loop sleeps out the rest of the animation interval (1/60 s unless the
//      game sets another), while a web page waits for the browser's next
//      animation frame.
// Headless, the same director frames run back to back on a stepped clock into
// an off-screen frame, with no display and no audio device, and the last frame
// can be saved as a PNG.
#include "engine/sdl/Application.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/AudioEngine.h"
#include "engine/sdl/FocusRing.h"
#include "engine/sdl/GameControllers.h"
#include "engine/sdl/GameWindow.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"

namespace eng {

namespace {

Application* gApplication = nullptr;

constexpr double kLongestFrame = 0.25; // a stall (a debugger, a slow disk) must not fling animations

// SIGTERM, SIGINT and SIGHUP (the terminal the game was started from closed)
// end the loop like a close, without asking: the one caught last.
volatile std::sig_atomic_t gEndSignal = 0;

extern "C" void noteEndSignal(int signal) { gEndSignal = signal; }

// Catches the signals that end the game while the window is open, each unless
// it is ignored (nohup, a background job); the earlier handling comes back
// after. SDL is told to leave them alone: it would make them a close, which
// the game could not tell from the player's.
class SignalsAsClose {
public:
    SignalsAsClose() {
        gEndSignal = 0;
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        struct sigaction wanted {};
        wanted.sa_handler = noteEndSignal;
        // Once: a second signal takes its default course, so a game stuck in a frame or in its last save still ends.
        wanted.sa_flags = SA_RESETHAND | SA_RESTART;
        sigemptyset(&wanted.sa_mask);
        for (Caught& caught : caught_) {
            if (sigaction(caught.signal, nullptr, &caught.earlier) == 0 && caught.earlier.sa_handler == SIG_DFL &&
                (caught.earlier.sa_flags & SA_SIGINFO) == 0) {
                caught.installed = sigaction(caught.signal, &wanted, nullptr) == 0;
            }
        }
    }
    ~SignalsAsClose() {
        for (Caught& caught : caught_) {
            if (caught.installed) sigaction(caught.signal, &caught.earlier, nullptr);
        }
    }
    SignalsAsClose(SignalsAsClose const&) = delete;
    SignalsAsClose& operator=(SignalsAsClose const&) = delete;

private:
    struct Caught {
        int signal;
        struct sigaction earlier {};
        bool installed = false;
    };
    Caught caught_[3] = {{SIGHUP}, {SIGTERM}, {SIGINT}};
};

char const* signalName(int signal) {
    switch (signal) {
    case SIGHUP: return "hang-up";
    case SIGTERM: return "terminate";
    case SIGINT: return "interrupt";
    default: return "end";
    }
}

KeyCode keyCodeOf(SDL_Keysym const& keysym) {
    switch (keysym.sym) {
    case SDLK_TAB: return (keysym.mod & KMOD_SHIFT) != 0 ? KeyCode::BackTab : KeyCode::Tab;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_a: return KeyCode::A;
    case SDLK_d: return KeyCode::D;
    case SDLK_h: return KeyCode::H;
    case SDLK_m: return KeyCode::M;
    case SDLK_t: return KeyCode::T;
    case SDLK_F11: return KeyCode::F11;
    default: return KeyCode::Unknown;
    }
}

bool parseInt(char const* text, int& out) {
    std::optional<int64_t> const v = parseWholeNumber(text, 0, 1000000);
    if (v) out = int(*v);
    return v.has_value();
}

} // namespace

std::string launchOptionsUsage() {
    return "  --headless             run without a window, on a stepped clock\n"
           "  --frames N             headless: how many 1/60 s frames to run (0 to 1000000)\n"
           "  --screenshot FILE      headless: save the last frame as a PNG\n"
           "  --size WxH             window or frame size in pixels, 16 to 8192 (default 1136x640)\n"
           "  --help                 show this text\n";
}

bool parseLaunchOptions(int argc, char** argv, LaunchOptions& options, std::string& error,
                        std::vector<std::string>* others) {
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        bool const hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!hasValue || !parseInt(argv[++i], options.frames)) {
                error = "--frames needs a whole number of frames";
                return false;
            }
        } else if (arg == "--screenshot") {
            if (!hasValue) {
                error = "--screenshot needs a file name";
                return false;
            }
            options.screenshot = argv[++i];
        } else if (arg == "--size") {
            std::optional<SizeText> const size = hasValue ? parseSizeText(argv[++i], 16, 8192) : std::nullopt;
            if (!size) {
                error = "--size needs WIDTHxHEIGHT, e.g. 1136x640";
                return false;
            }
            options.width = size->width;
            options.height = size->height;
        } else if (others != nullptr) {
            others->push_back(arg);
        }
    }
    return true;
}

struct CursorDeleter {
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
};
using CursorPtr = std::unique_ptr<SDL_Cursor, CursorDeleter>;

struct Application::WindowedRun {
    SignalsAsClose signals;
    GameWindow window;
    GameControllers controllers; // closed before the window
    bool rememberWindow = false;
    bool inBackground = false;
    bool mouseDown = false;
    // The mouse as a pointer (touch screens send mouse events too: those are left to the touch).
    Vec2 pointer;
    bool pointerMoved = false; // since it was last handed on
    bool pointerKnown = false; // a motion has told where it is
    WheelSteps wheel;
    CursorPtr handCursor; // made once the window is open (null when the system has none: the arrow stays)
    Cursor shownCursor = Cursor::Arrow;
    Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    Uint64 last = 0;       // when the last director frame began
    bool drawing = false;  // whether that frame was drawn (the game was not in the background)
};

Application::Application() { gApplication = this; }

Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::instance() { return gApplication; }

void Application::quit() {
    if (!quitRequested_ && applicationMayEnd()) quitRequested_ = true;
}

GameWindow* Application::openWindow() const {
    return windowed_ != nullptr && windowed_->window.isOpen() ? &windowed_->window : nullptr;
}

void Application::setWindowTitle(std::string const& title) {
    if (GameWindow* window = openWindow()) window->setTitle(title);
}

bool Application::toggleFullScreen() {
    GameWindow* window = openWindow();
    return window != nullptr && window->setFullScreen(!window->isFullScreen());
}

bool Application::isFullScreen() const {
    GameWindow const* window = openWindow();
    return window != nullptr && window->isFullScreen();
}

int Application::run(LaunchOptions const& options) {
    headless_ = options.headless;
    quitRequested_ = false;
    return headless_ ? runHeadless(options) : runWindowed(options);
}

int Application::runHeadless(LaunchOptions const& options) {
    HeadlessDriver driver(options.width, options.height); // no audio device is opened: effects are silent
    ShutdownOnReturn const shutdown{this};
    if (!driver.ok()) return 1;
    if (!applicationDidFinishLaunching()) return 1;
    for (int i = 0; i < options.frames && !quitRequested_; ++i) driver.step(1, options.frameTime);
    applicationWillTerminate();
    if (!options.screenshot.empty() && !driver.saveScreenshot(options.screenshot)) return 1;
    return 0;
}

int Application::runWindowed(LaunchOptions const& options) {
    windowed_ = std::make_unique<WindowedRun>();
    WindowedRun& run = *windowed_;
    run.rememberWindow = options.rememberWindow;
    WindowPlacement placement;
    placement.width = options.width;
    placement.height = options.height;
    if (options.rememberWindow) placement = loadWindowPlacement(settingsStore(), placement);
    if (!run.window.open(options.title, placement)) {
        endWindowed(false);
        return 1;
    }
    run.handCursor.reset(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND));
    Director& director = Director::instance();
    director.setFrameSize(Size(float(run.window.frameWidth()), float(run.window.frameHeight())));
    director.setRenderer(&run.window.renderer());
    TextureCache::instance().setRenderer(&run.window.renderer());
    installFocusRing();
    run.controllers.open();
    AudioEngine::instance().init();
    if (!applicationDidFinishLaunching()) {
        endWindowed(false);
        return 1;
    }
    run.last = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
    // The page's animation frames run the game from here on; this call does not return.
    emscripten_set_main_loop_arg(stepInBrowser, this, 0, 1);
#endif
    while (stepFrame()) waitForNextFrame();
    endWindowed(true);
    return 0;
}

bool Application::stepFrame() {
    if (windowed_ == nullptr || quitRequested_) return false;
    WindowedRun& run = *windowed_;
    Director& director = Director::instance();

    // 1. Input and window events.
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: quit(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !run.mouseDown) {
                run.mouseDown = true;
                director.handlePress(Vec2(float(e.button.x), float(e.button.y)), PointerButton::Primary);
            } else if (e.button.button == SDL_BUTTON_RIGHT && !run.mouseDown) {
                director.handlePress(Vec2(float(e.button.x), float(e.button.y)), PointerButton::Secondary);
            }
            break;
        case SDL_MOUSEMOTION:
            if (run.mouseDown) director.handleTouchMoved(Vec2(float(e.motion.x), float(e.motion.y)));
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                run.pointer = Vec2(float(e.motion.x), float(e.motion.y));
                run.pointerMoved = true;
                run.pointerKnown = true;
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float const notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
                int const steps = run.wheel.add(notches);
                if (steps != 0 && run.pointerKnown) { // at the pointer's last place (it moves there first)
                    run.pointerMoved = false;
                    director.handleWheel(run.pointer, steps);
                }
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && run.mouseDown) {
                run.mouseDown = false;
                director.handleTouchEnded(Vec2(float(e.button.x), float(e.button.y)));
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_F11) {
                if (!e.key.repeat) toggleFullScreen();
            } else if (!e.key.repeat) {
                director.handleKeyPressed(keyCodeOf(e.key.keysym));
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_F11) director.handleKeyReleased(keyCodeOf(e.key.keysym));
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !run.inBackground) {
                run.inBackground = true;
                applicationDidEnterBackground();
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && run.inBackground) {
                run.inBackground = false;
                applicationWillEnterForeground();
                run.last = SDL_GetPerformanceCounter(); // the time away is not a frame
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && run.mouseDown) {
                run.mouseDown = false;
                director.handleTouchCancelled(Vec2());
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                run.pointerMoved = false;
                run.pointerKnown = false;
                run.wheel.reset();
                director.handlePointerLeft();
            }
            break;
        default: run.controllers.handleEvent(e); break;
        }
    }
    if (gEndSignal != 0) {
        log("WINDOW: %s signal; the game ends", signalName(gEndSignal));
        quitRequested_ = true;
    }
    if (quitRequested_) return false;
    if (run.pointerMoved) {
        run.pointerMoved = false;
        director.handlePointerMoved(run.pointer);
    }

    // 2. One director frame (it does nothing while the game is in the background).
    Uint64 const now = SDL_GetPerformanceCounter();
    double const dt = std::min(kLongestFrame, double(now - run.last) / double(run.ticksPerSecond));
    run.last = now;
    run.drawing = director.isAnimating();
    director.mainLoop(float(dt));

    // 3. Show it, under the cursor the pointer asks for.
    if (run.drawing) run.window.present();
    Cursor const cursor = director.eventDispatcher().cursor();
    if (cursor != run.shownCursor) {
        run.shownCursor = cursor;
        SDL_SetCursor(cursor == Cursor::Hand && run.handCursor ? run.handCursor.get() : SDL_GetDefaultCursor());
    }
    return true;
}

void Application::waitForNextFrame() {
    WindowedRun const& run = *windowed_;
    double const interval = Director::instance().animationInterval();
    double const spent = double(SDL_GetPerformanceCounter() - run.last) / double(run.ticksPerSecond);
    if (!run.drawing) SDL_WaitEventTimeout(nullptr, 100);
    else if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
}

void Application::endWindowed(bool ran) {
    if (ran) {
        if (windowed_->rememberWindow) saveWindowPlacement(settingsStore(), windowed_->window.placement());
        applicationWillTerminate();
    }
    // Nodes and caches let go of the window's renderer before the window closes.
    shutdownEngine();
    windowed_.reset();
}

#ifdef __EMSCRIPTEN__
void Application::stepInBrowser(void* application) {
    auto* app = static_cast<Application*>(application);
    if (app->stepFrame()) return;
    emscripten_cancel_main_loop();
    app->endWindowed(true);
}
#endif

Application::ShutdownOnReturn::~ShutdownOnReturn() { app->shutdownEngine(); }

void Application::shutdownEngine() {
    // Nodes and caches let go of their textures before the renderer that made them goes.
    Director::instance().reset();
    SpriteFrameCache::instance().removeSpriteFrames();
    FontCache::purge();
    TextureCache::instance().setRenderer(nullptr);
    AudioEngine::instance().shutdown();
}

} // namespace eng
