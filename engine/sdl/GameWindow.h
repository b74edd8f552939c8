// The desktop window: an SDL2 window with a hardware renderer when one is
// available, else SDL's software renderer. The frame keeps the size the
// window had at start-up; SDL scales it to the window (letterboxed) when the
// window is resized, and maps mouse positions back into it. The window is
// never smaller than kMinimumWindowWidth x kMinimumWindowHeight, and can go to
// desktop full screen and back (letterboxed the same way).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/WindowPlacement.h"

namespace eng {

// Whether SDL's video `driver` draws into no window anyone sees (its off-screen and dummy
// drivers, its fallbacks when there is no display), unless SDL_VIDEODRIVER (`asked`) chose it.
bool showsNoWindow(char const* driver, char const* asked);

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(GameWindow const&) = delete;
    GameWindow& operator=(GameWindow const&) = delete;

    // Opens the window; false (logged "WINDOW: ...") when there is no display.
    bool open(std::string const& title, int width, int height);
    // Opens it at `placement` (fitted to the displays first), full screen when it says so.
    bool open(std::string const& title, WindowPlacement const& placement);
    // Opened, renderer and all.
    bool isOpen() const { return renderer_ != nullptr; }
    void setTitle(std::string const& title);
    // Desktop full screen on or off; false when the system refused.
    bool setFullScreen(bool on);
    bool isFullScreen() const;
    // The windowed size and place (kept from before full screen while in it) and the full-screen state.
    WindowPlacement placement() const;
    // The usable area of every display.
    static std::vector<Rect> displayAreas();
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
    WindowPlacement windowed_; // the window's place before it went full screen
};

} // namespace eng
