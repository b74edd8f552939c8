// The focus ring's picture (a rounded outline by its distance field) and its nine-piece drawing.
#include "engine/sdl/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/Renderer.h"
#include "engine/sdl/TextureCache.h"

namespace eng {
namespace {

constexpr char kTextureKey[] = "focus-ring";
// The outline's edge lies this far outside the button; the glow reaches the picture's edge beyond it.
constexpr float kGap = 6.0f;
constexpr float kGlow = FocusRingNode::kReach - kGap;
constexpr float kRadius = 14.0f;

struct Rgba {
    float r, g, b, a;
};

// Straight-alpha "over".
Rgba over(Rgba top, Rgba below) {
    float const a = top.a + below.a * (1 - top.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto mix = [&](float t, float b) { return (t * top.a + b * below.a * (1 - top.a)) / a; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), a};
}

float smooth(float edge0, float edge1, float x) {
    float const t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

RgbaImage FocusRingNode::picture() {
    int const n = kPictureSize;
    RgbaImage image;
    image.width = n;
    image.height = n;
    image.pixels.assign(size_t(n) * size_t(n) * 4, 0);
    float const half = float(n) / 2 - kGlow; // the outline's half size
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Signed distance to the rounded outline (negative inside), at the pixel's centre.
            float const px = std::abs(float(x) + 0.5f - float(n) / 2) - (half - kRadius);
            float const py = std::abs(float(y) + 0.5f - float(n) / 2) - (half - kRadius);
            float const outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            float const d = outside + std::min(std::max(px, py), 0.0f) - kRadius;

            Rgba c{0, 0, 0, 0};
            // The glow outside, fading to nothing at the picture's edge.
            if (d > 0) {
                float const t = 1 - std::clamp(d / kGlow, 0.0f, 1.0f);
                c = over({1.0f, 0.82f, 0.32f, 0.7f * t * t}, c);
            }
            // Thin dark lines on both sides of the gold, so it stands out on the gold art as on the dark panels.
            float const darkIn = 1 - smooth(0.6f, 1.5f, std::abs(d + 3.6f));
            float const darkOut = 1 - smooth(0.5f, 1.3f, std::abs(d - 3.3f));
            c = over({0.18f, 0.08f, 0.0f, 0.6f * darkIn + 0.45f * darkOut}, c);
            // The gold line, about 5 pixels: deep gold at its edges, nearly white along its middle.
            float const line = 1 - smooth(2.0f, 2.8f, std::abs(d));
            float const shine = 1 - smooth(0.0f, 2.0f, std::abs(d));
            c = over({1.0f, 0.74f + 0.22f * shine, 0.18f + 0.6f * shine, line}, c);

            uint8_t* p = &image.pixels[(size_t(y) * size_t(n) + size_t(x)) * 4];
            p[0] = uint8_t(std::lround(c.r * 255));
            p[1] = uint8_t(std::lround(c.g * 255));
            p[2] = uint8_t(std::lround(c.b * 255));
            p[3] = uint8_t(std::lround(c.a * 255));
        }
    }
    return image;
}

void FocusRingNode::draw(Renderer& renderer, DrawState const& state) {
    TextureCache& cache = TextureCache::instance();
    Texture const* texture = cache.getTextureForKey(kTextureKey);
    if (texture == nullptr) texture = cache.addImage(picture(), kTextureKey);
    if (texture == nullptr) return;
    Size const box = contentSize();
    float const w = box.width + 2 * kReach;
    float const h = box.height + 2 * kReach;
    // The corners keep their size; on a box too small for them they share what there is.
    float const corner = std::min({float(kCorner), w / 2, h / 2});
    float const n = float(kPictureSize);
    float const c = float(kCorner);
    // Columns and rows of the nine pieces: on screen (from the bottom-left) and in the picture (from the top-left).
    float const xs[4] = {-kReach, -kReach + corner, -kReach + w - corner, -kReach + w};
    float const ys[4] = {-kReach, -kReach + corner, -kReach + h - corner, -kReach + h};
    float const us[4] = {0, c, n - c, n};
    float const vs[4] = {n, n - c, c, 0}; // texel rows for the screen rows above
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Size const size(xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
            if (size.width <= 0 || size.height <= 0) continue;
            Rect const source(us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]);
            AffineTransform const at = state.transform * AffineTransform::translation(xs[col], ys[row]);
            renderer.drawTexture(*texture, source, at, size, state.color, false, false);
        }
    }
}

void installFocusRing() { Director::instance().keyboardFocus().setRing(FocusRingNode::create()); }

} // namespace eng
