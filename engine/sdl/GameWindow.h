// The desktop window: an SDL2 window with a hardware renderer when one is
// available, else SDL's software renderer. The frame keeps the size the
// window had at start-up; SDL scales it to the window (letterboxed) when the
// window is resized, and maps mouse positions back into it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/sdl/SdlRenderer.h"

namespace eng {

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(GameWindow const&) = delete;
    GameWindow& operator=(GameWindow const&) = delete;

    // Opens the window; false (logged "WINDOW: ...") when there is no display.
    bool open(std::string const& title, int width, int height);
    void setTitle(std::string const& title);
    void present();

    SdlRenderer& renderer() { return *renderer_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    bool isSoftware() const { return software_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool software_ = false;
};

} // namespace eng
