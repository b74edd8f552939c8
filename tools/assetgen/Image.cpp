// Canvas set-up, pixel conversion between Cairo and straight alpha, and blurs.
#include "tools/assetgen/Image.h"

#include <algorithm>
#include <cstring>

namespace assetgen {

// Moves pixels between two forms: Image holds straight alpha in bytes, while Cairo's ARGB32
// surfaces hold colour multiplied by alpha. Canvas owns a surface and its context, paints images
// in through surfaceFromImage and reads the result back with image(). The blurs bypass Cairo:
// boxLine averages a premultiplied float copy line by line, then storeStraight turns it back into
// bytes. surface_ must be initialised before cr_, which is created from it.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() {
    // Cairo may hold back drawing; the flush completes it before the memory is read.
    cairo_surface_flush(surface_);
    Image out(width_, height_);
    unsigned char const* data = cairo_image_surface_get_data(surface_);
    int const stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // The stride counts bytes and can exceed width * 4, so rows are found through it.
        auto const* row = reinterpret_cast<uint32_t const*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            uint32_t const p = row[x];
            uint32_t const a = p >> 24;
            uint8_t* o = out.at(x, y);
            if (a == 0) continue;
            // Un-premultiply with rounding.
            o[0] = uint8_t(std::min<uint32_t>(255, (((p >> 16) & 255) * 255 + a / 2) / a));
            // A stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
            o[1] = uint8_t(std::min<uint32_t>(255, (((p >> 8) & 255) * 255 + a / 2) / a));
            o[2] = uint8_t(std::min<uint32_t>(255, ((p & 255) * 255 + a / 2) / a));
            o[3] = uint8_t(a);
        }
    }
    return out;
}

// The caller owns the surface and must destroy it. Adding 127 rounds to nearest: 200 at alpha 128
// is stored as 100.
cairo_surface_t* surfaceFromImage(Image const& img) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int const stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < img.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < img.width; ++x) {
            uint8_t const* p = img.at(x, y);
            uint32_t const a = p[3];
            uint32_t const r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void Canvas::paintImage(Image const& img, double x, double y, double alpha) {
    cairo_surface_t* s = surfaceFromImage(img);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, s, x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
    cairo_surface_destroy(s);
}

namespace {

// Premultiplied float copy, so that blurring never bleeds colour out of transparent pixels.
std::vector<float> premultiplied(Image const& img) {
    std::vector<float> v(img.rgba.size());
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        float const a = img.rgba[i + 3] / 255.0f;
        v[i] = img.rgba[i] * a; // premultiplied, 0..255
        v[i + 1] = img.rgba[i + 1] * a;
        v[i + 2] = img.rgba[i + 2] * a;
        v[i + 3] = img.rgba[i + 3];
    }
    return v;
}

void storeStraight(std::vector<float> const& v, Image& img) {
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        float const a = std::clamp(v[i + 3], 0.0f, 255.0f);
        uint8_t const a8 = uint8_t(a + 0.5f);
        img.rgba[i + 3] = a8;
        // Alpha below 0.5 rounds to 0 and clears the colour, so the division below never sees a
        // near-zero alpha.
        if (a8 == 0) {
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = 0;
            continue;
        }
        float const inv = 255.0f / a; // premultiplied 0..255 back to straight
        for (int c = 0; c < 3; ++c)
            img.rgba[i + size_t(c)] = uint8_t(std::clamp(v[i + size_t(c)] * inv, 0.0f, 255.0f) + 0.5f);
    }
}

// One box pass along a line of `count` pixels spaced `step` floats apart.
void boxLine(float* line, int count, size_t step, int radius, std::vector<float>& tmp) {
    // Results go to tmp first, since the window still needs the unblurred values behind it.
    tmp.assign(size_t(count) * 4, 0.0f);
    float sum[4] = {0, 0, 0, 0};
    int const window = 2 * radius + 1;
    // Positions past either end repeat the edge pixel, so the window always holds 2 * radius + 1
    // samples.
    auto px = [&](int i) -> float const* { return line + size_t(std::clamp(i, 0, count - 1)) * step; };
    for (int i = -radius; i <= radius; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += px(i)[c];
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 4; ++c) tmp[size_t(i) * 4 + size_t(c)] = sum[c] / float(window);
        // Slides the window by one pixel, so the cost per pixel does not grow with the radius.
        // With radius 1, 0 0 9 0 0 becomes 0 3 3 3 0.
        for (int c = 0; c < 4; ++c) sum[c] += px(i + radius + 1)[c] - px(i - radius)[c];
    }
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) line[size_t(i) * step + size_t(c)] = tmp[size_t(i) * 4 + size_t(c)];
}

} // namespace

// Three box passes come close to a Gaussian and reach 3 * radius pixels: 12 for a radius of 4.
// Values stay floats between passes, so rounding to bytes happens once.
void blurImage(Image& img, int radius) {
    if (radius <= 0 || img.width == 0) return;
    std::vector<float> v = premultiplied(img);
    std::vector<float> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < img.height; ++y) boxLine(v.data() + size_t(y) * size_t(img.width) * 4, img.width, 4, radius, tmp);
        for (int x = 0; x < img.width; ++x) boxLine(v.data() + size_t(x) * 4, img.height, size_t(img.width) * 4, radius, tmp);
    }
    storeStraight(v, img);
}

Image verticalMotionBlur(Image const& img, int length) {
    Image out = img;
    if (length <= 1) return out;
    std::vector<float> v = premultiplied(img);
    std::vector<float> tmp;
    // Two passes of a box of the given length: a smooth smear without hard steps.
    int const radius = std::max(1, length / 4);
    // A length of 20 gives radius 5, and two passes then reach 10 pixels up and down. Only columns
    // are blurred, so nothing smears sideways.
    for (int pass = 0; pass < 2; ++pass)
        for (int x = 0; x < img.width; ++x) boxLine(v.data() + size_t(x) * 4, img.height, size_t(img.width) * 4, radius, tmp);
    storeStraight(v, out);
    return out;
}

} // namespace assetgen
