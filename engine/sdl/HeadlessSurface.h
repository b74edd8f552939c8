// The headless frame: SDL's software renderer drawing into an off-screen
// surface. Needs no display (and no video subsystem) and reads back its pixels.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/sdl/SdlRenderer.h"

namespace eng {

class HeadlessSurface {
public:
    // A frame of the given pixel size; check ok() (a failure is logged).
    HeadlessSurface(int width, int height);
    ~HeadlessSurface();
    HeadlessSurface(HeadlessSurface const&) = delete;
    HeadlessSurface& operator=(HeadlessSurface const&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SdlRenderer& renderer() { return *renderer_; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }

    // The frame drawn so far as straight RGBA, rows top to bottom.
    RgbaImage capture();

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

} // namespace eng
