// SDL2_image decoding of image files and PNG writing of RGBA pixel buffers.
#include "engine/sdl/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/Log.h"
#include "engine/sdl/PngEncoder.h"

namespace eng {

namespace {

struct SurfaceDeleter {
    // Lets every early return in loadImageFile free its surfaces.
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

void initOnce() {
    // The static's initialiser runs on the first call only. A missing format is logged but stops
    // nothing, since the other format may still load.
    static bool const done = [] {
        int const wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((IMG_Init(wanted) & wanted) != wanted) log("IMAGE: not every image format is available (%s)", IMG_GetError());
        return true;
    }();
    (void)done;
}

} // namespace

bool looksLikeJpeg(std::string_view bytes) {
    // The casts matter: where char is signed, a 0xFF byte would read as -1 and never match.
    return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
}

bool jpegIsComplete(std::string_view bytes) {
    auto at = [&](size_t i) { return uint8_t(bytes[i]); };
    size_t const size = bytes.size();
    if (!looksLikeJpeg(bytes)) return false;
    // Starts just past the two-byte start marker. From here `i` stands on a marker at the top of
    // each round, and the loop condition guarantees that both its bytes can be read.
    size_t i = 2;
    while (i + 1 < size) {
        if (at(i) != 0xFF) return false; // a marker was due here
        uint8_t const marker = at(i + 1);
        if (marker == 0xFF) { // fill byte before a marker
            ++i;
            continue;
        }
        i += 2;
        // Whatever follows the end marker is ignored.
        if (marker == 0xD9) return true; // end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue; // markers without a length
        if (marker == 0x00 || i + 1 >= size) return false;
        // The length is big-endian and counts its own two bytes: 0x00 0x10 is 16, so adding 16
        // from here lands on the next marker. Less than 2 is impossible, and more than what
        // remains means the file was cut.
        size_t const length = size_t(at(i)) << 8 | at(i + 1);
        if (length < 2 || length > size - i) return false;
        i += length;
        // The scan header has a length but the data after it has none, so it is searched byte by
        // byte. The outer loop then carries on, which handles progressive files with several
        // scans.
        if (marker == 0xDA) {
            // Entropy-coded data runs to the next marker; 0xFF 0x00 is a stuffed byte
            // and restart markers sit inside the data.
            while (i + 1 < size &&
                   !(at(i) == 0xFF && at(i + 1) != 0x00 && !(at(i + 1) >= 0xD0 && at(i + 1) <= 0xD7)))
                ++i;
        }
    }
    // The bytes ran out before an end marker.
    return false;
}

std::optional<RgbaImage> loadImageFile(std::string const& path) {
    initOnce();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("IMAGE: cannot load %s (cannot open the file)", path.c_str());
        return std::nullopt;
    }
    // SDL reads straight from this buffer without copying it, so it must outlive the decoding
    // below.
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (looksLikeJpeg(bytes) && !jpegIsComplete(bytes)) {
        log("IMAGE: cannot load %s (the JPEG data is cut short or damaged)", path.c_str());
        return std::nullopt;
    }
    SurfacePtr const loaded(IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
    if (!loaded) {
        log("IMAGE: cannot load %s (%s)", path.c_str(), IMG_GetError());
        return std::nullopt;
    }
    // RGBA32 means the bytes lie in the order R, G, B, A on any processor.
    SurfacePtr const rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        log("IMAGE: cannot convert %s (%s)", path.c_str(), SDL_GetError());
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    image.pixels.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    // Copied row by row because a surface's pitch can be wider than its pixels, while RgbaImage
    // rows are packed.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&image.pixels[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<uint8_t const*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    return image;
}

bool saveImagePng(RgbaImage const& image, std::string const& path) {
    std::string const png = encodePng(image);
    // Encoding comes before the file is opened, so an image that cannot be encoded leaves an
    // existing file at this path untouched.
    if (png.empty()) {
        log("IMAGE: cannot write %s (an image of %d x %d with %zu bytes of pixels)", path.c_str(), image.width,
            image.height, image.pixels.size());
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), std::streamsize(png.size()));
    // Closing flushes the last bytes, so testing the stream afterwards also catches a write that
    // fails only then, such as on a full disk.
    file.close();
    if (!file) {
        log("IMAGE: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace eng
