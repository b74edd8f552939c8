// Software rendering into an SDL_Surface, and reading the frame back.
#include "engine/sdl/HeadlessSurface.h"

#include "engine/base/Log.h"

namespace eng {

HeadlessSurface::HeadlessSurface(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdlRenderer_) {
        log("HEADLESS: cannot create a %dx%d software frame (%s)", width, height, SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_, width, height);
}

HeadlessSurface::~HeadlessSurface() {
    renderer_.reset(); // releases its textures before the SDL renderer goes
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

RgbaImage HeadlessSurface::capture() {
    RgbaImage image;
    if (!ok()) return image;
    SDL_RenderFlush(sdlRenderer_); // SDL batches draw calls until a flush
    image.width = surface_->w;
    image.height = surface_->h;
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
    SDL_ConvertPixels(image.width, image.height, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4);
    return image;
}

} // namespace eng
