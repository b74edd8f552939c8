// Window and renderer creation, with the software fallback.
#include "engine/sdl/GameWindow.h"

#include "engine/base/Log.h"

namespace eng {

GameWindow::~GameWindow() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::open(std::string const& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("WINDOW: no display (%s)", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        log("WINDOW: cannot open a %dx%d window (%s)", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_) {
        log("WINDOW: no hardware renderer (%s); drawing in software", SDL_GetError());
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        software_ = true;
    }
    if (!sdlRenderer_) {
        log("WINDOW: cannot create a renderer (%s)", SDL_GetError());
        return false;
    }
    // The frame is the window's drawable size at start-up, fixed from then on.
    SDL_GetRendererOutputSize(sdlRenderer_, &frameWidth_, &frameHeight_);
    SDL_RenderSetLogicalSize(sdlRenderer_, frameWidth_, frameHeight_);
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, frameWidth_, frameHeight_);
    return true;
}

void GameWindow::setTitle(std::string const& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void GameWindow::present() { SDL_RenderPresent(sdlRenderer_); }

} // namespace eng
