// SDL2_image decoding and PNG encoding of RGBA pixel buffers.
#include "engine/sdl/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "engine/base/Log.h"

namespace eng {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

void initOnce() {
    static bool const done = [] {
        int const wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted) log("IMAGE: not every image format is available (%s)", IMG_GetError());
        return true;
    }();
    (void)done;
}

} // namespace

std::optional<RgbaImage> loadImageFile(std::string const& path) {
    initOnce();
    SurfacePtr const loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        log("IMAGE: cannot load %s (%s)", path.c_str(), IMG_GetError());
        return std::nullopt;
    }
    SurfacePtr const rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        log("IMAGE: cannot convert %s (%s)", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<uint8_t const*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    return image;
}

bool saveImagePng(RgbaImage const& image, std::string const& path) {
    initOnce();
    // The surface only borrows the pixels for the write.
    SurfacePtr const surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                                image.height, 32, image.width * 4,
                                                                SDL_PIXELFORMAT_RGBA32));
    if (!surface || IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        log("IMAGE: cannot write %s (%s)", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace eng
