// Images of the asset generator: straight-alpha RGBA pixels and a Cairo canvas
// to draw them, plus the few pixel operations the art needs (blur, tint, trim).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) RGBA, 8 bits per channel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    uint8_t const* at(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// A Cairo ARGB32 surface with its context; owns both.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas const&) = delete;
    Canvas& operator=(Canvas const&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixels drawn so far, converted to straight alpha.
    Image image();
    // Draws a straight-alpha image with its top-left corner at (x, y).
    void paintImage(Image const& img, double x, double y, double alpha = 1.0);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A Cairo surface holding the image's pixels (premultiplied); the caller destroys it.
cairo_surface_t* surfaceFromImage(Image const& img);

// Box blur of all four channels, three passes (close to a Gaussian of the radius).
void blurImage(Image& img, int radius);
// Blur along y only over `length` pixels: the smear of a fast-moving reel.
Image verticalMotionBlur(Image const& img, int length);

} // namespace assetgen
