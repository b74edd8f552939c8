// Window and renderer creation, with the software fallback.
#include "engine/sdl/GameWindow.h"

#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Whether `renderer` is OpenGL running on the processor (Mesa's llvmpipe or softpipe, a software rasteriser).
bool isSoftwareOpenGl(SDL_Renderer* renderer) {
    // Only SDL's OpenGL renderers go on to the driver query, and "opengles2" matches the same
    // search. Direct3D, Metal or SDL's own software renderer answers false here.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::string_view(info.name).find("opengl") == std::string_view::npos) {
        return false;
    }
    using GetString = unsigned char const* (*)(unsigned int);
    // The function is looked up at run time through SDL, so the program needs no link to an OpenGL
    // library. The query reads the current context, which is why it runs right after the renderer
    // is created.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    unsigned char const* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    // With no name to judge by, the renderer is kept as a hardware one.
    if (name == nullptr) {
        return false;
    }
    std::string_view const text(reinterpret_cast<char const*>(name));
    // Searched as a substring, because drivers add details such as the processor's features after
    // the name.
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"}) {
        if (text.find(soft) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool showsNoWindow(char const* driver, char const* asked) {
    // An explicit request wins: driver "dummy" with nothing asked gives true, with "dummy" asked
    // gives false. An empty SDL_VIDEODRIVER counts as not asked.
    if (driver == nullptr || (asked != nullptr && *asked != '\0')) {
        return false;
    }
    std::string_view const name(driver);
    return name == "offscreen" || name == "dummy";
}

// Tears down in reverse order of creation: the wrapper, the SDL renderer, the window, the video
// subsystem. The subsystem is quit only when a window exists, because the paths in open() that
// fail before that have already quit it; a second quit would unbalance SDL's count.
GameWindow::~GameWindow() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::open(std::string const& title, int width, int height) {
    WindowPlacement placement;
    placement.width = width;
    placement.height = height;
    return open(title, placement);
}

// Goes from video subsystem to window to renderer to the SdlRenderer wrapper. The wrapper is made
// last and is what isOpen() tests, so a failure at any step leaves the window reported as not
// open.
bool GameWindow::open(std::string const& title, WindowPlacement const& wanted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("WINDOW: no display (%s)", SDL_GetError());
        return false;
    }
    // With no display at all SDL falls back to drawing off screen: a game nobody sees that never ends.
    if (showsNoWindow(SDL_GetCurrentVideoDriver(), std::getenv("SDL_VIDEODRIVER"))) {
        log("WINDOW: no display to show the game on (DISPLAY and WAYLAND_DISPLAY name none); "
            "start it on the desktop, or see slotgame --help for the headless modes");
        // The destructor skips the quit while window_ is null, so it has to happen here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The displays can be listed only once the video subsystem is up, so the fitting cannot move
    // above the initialisation.
    WindowPlacement const placement = fitWindowPlacement(wanted, displayAreas());
    int const x = placement.x == WindowPlacement::kCentred ? int(SDL_WINDOWPOS_CENTERED) : placement.x;
    int const y = placement.y == WindowPlacement::kCentred ? int(SDL_WINDOWPOS_CENTERED) : placement.y;
    window_ = SDL_CreateWindow(title.c_str(), x, y, placement.width, placement.height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        log("WINDOW: cannot open a %dx%d window (%s)", placement.width, placement.height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);
    // SDL textures take their filtering from this hint when they are created, so it has to be set
    // before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Accelerated drawing waits for the display's refresh; software drawing keeps the loop's own pace.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (sdlRenderer_ && isSoftwareOpenGl(sdlRenderer_)) {
        // OpenGL drawn on the processor (no graphics driver) costs many times SDL's own software renderer.
        log("WINDOW: the OpenGL renderer draws on the processor; drawing with SDL's software renderer instead");
        // An SDL window holds one renderer at a time, so this one must go before the software one
        // can be created. The null pointer then leads into the same fallback as a failed creation.
        SDL_DestroyRenderer(sdlRenderer_);
        sdlRenderer_ = nullptr;
    } else if (!sdlRenderer_) {
        log("WINDOW: no hardware renderer (%s); drawing in software", SDL_GetError());
    }
    if (!sdlRenderer_) {
        // The window's own pixels, shown as they are (not through an OpenGL texture).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!sdlRenderer_) {
        log("WINDOW: cannot create a renderer (%s)", SDL_GetError());
        // The window and the subsystem stay up here; window_ is set, so the destructor releases
        // both.
        return false;
    }
    // The frame is the window's drawable size at start-up, fixed from then on.
    SDL_GetRendererOutputSize(sdlRenderer_, &frameWidth_, &frameHeight_);
    // From here on drawing uses frame coordinates, whatever the window's size. A 1136x640 frame in
    // a 1704x1000 window is scaled by 1.5 to 1704x960, with 20 pixels of bar above and below.
    SDL_RenderSetLogicalSize(sdlRenderer_, frameWidth_, frameHeight_);
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, frameWidth_, frameHeight_);
    windowed_ = placement;
    if (placement.fullScreen) {
        // The result is not passed on: if full screen is refused, the game still opens, in its
        // window.
        setFullScreen(true);
    }
    return true;
}

bool GameWindow::isFullScreen() const {
    // The desktop flag contains the plain full-screen bit, so either kind of full screen counts.
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool GameWindow::setFullScreen(bool on) {
    if (window_ == nullptr) return false;
    if (on == isFullScreen()) return true;
    if (on) {
        // Has to be read before the switch: once in full screen, placement() answers from
        // windowed_ itself.
        WindowPlacement const now = placement(); // remember the windowed place to come back to
        windowed_ = now;
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("WINDOW: cannot %s full screen (%s)", on ? "go" : "leave", SDL_GetError());
        return false;
    }
    if (!on) {
        bool const centred = windowed_.x == WindowPlacement::kCentred;
        // The size goes first, because SDL works out a centred position from the window's current
        // size.
        SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
        SDL_SetWindowPosition(window_, centred ? int(SDL_WINDOWPOS_CENTERED) : windowed_.x,
                              centred ? int(SDL_WINDOWPOS_CENTERED) : windowed_.y);
    }
    log("WINDOW: full screen %s", on ? "on" : "off");
    return true;
}

WindowPlacement GameWindow::placement() const {
    if (window_ == nullptr) return windowed_;
    if (isFullScreen()) {
        // The live size would be the whole desktop's, so the remembered windowed place is given
        // with the flag set. Saved and passed to open() again, it restores both.
        WindowPlacement kept = windowed_;
        kept.fullScreen = true;
        return kept;
    }
    WindowPlacement now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.width, &now.height);
    now.fullScreen = false;
    return now;
}

std::vector<Rect> GameWindow::displayAreas() {
    std::vector<Rect> areas;
    // A negative count, SDL's error answer, skips the loop and gives an empty list. A display with
    // neither usable nor full bounds is left out, so positions in the list need not match SDL's
    // display numbers.
    int const count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) {
            areas.emplace_back(float(r.x), float(r.y), float(r.w), float(r.h));
        }
    }
    return areas;
}

void GameWindow::setTitle(std::string const& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void GameWindow::present() { SDL_RenderPresent(sdlRenderer_); }

} // namespace eng
