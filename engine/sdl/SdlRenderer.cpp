// SDL2 drawing of textured and solid quads with clip rectangles.
#include "engine/sdl/SdlRenderer.h"

#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// Whether the screen images of the quad's x and y axes stay at right angles,
// so that SDL's rotated copy can draw it exactly.
bool keepsRightAngles(float k1x, float k1y, float k2x, float k2y) {
    float const dot = k1x * k2x + k1y * k2y;
    return dot * dot <= 1e-8f * (k1x * k1x + k1y * k1y) * (k2x * k2x + k2y * k2y);
}

SDL_Color sdlColor(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

} // namespace

SdlTexture::~SdlTexture() {
    if (owner_) owner_->textures_.erase(this);
    if (handle_) SDL_DestroyTexture(handle_);
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight)
    : renderer_(renderer), frameWidth_(frameWidth), frameHeight_(frameHeight) {
    SDL_RendererInfo info;
    // Textures in the renderer's first format skip a conversion on every blit.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
        SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
        textureFormat_ = info.texture_formats[0];
}

SdlRenderer::~SdlRenderer() {
    for (SdlTexture* t : textures_) {
        if (t->handle_) SDL_DestroyTexture(t->handle_);
        t->handle_ = nullptr;
        t->owner_ = nullptr;
    }
}

void SdlRenderer::setFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

RefPtr<SdlTexture> SdlRenderer::createTexture(RgbaImage const& image, std::string const& name) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        log("TEXTURE: %s: no pixels to make a texture of", name.c_str());
        return nullptr;
    }
    SDL_Texture* handle =
        SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!handle) {
        log("TEXTURE: %s: cannot create a %dx%d texture (%s)", name.c_str(), image.width, image.height,
            SDL_GetError());
        return nullptr;
    }
    int const pitch = image.width * SDL_BYTESPERPIXEL(textureFormat_);
    std::vector<uint8_t> converted(size_t(pitch) * size_t(image.height));
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                          textureFormat_, converted.data(), pitch) != 0 ||
        SDL_UpdateTexture(handle, nullptr, converted.data(), pitch) != 0) {
        log("TEXTURE: %s: cannot upload pixels (%s)", name.c_str(), SDL_GetError());
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    auto* texture = new SdlTexture(this, handle, image.width, image.height);
    textures_.insert(texture);
    RefPtr<SdlTexture> owned(texture);
    texture->release(); // the RefPtr holds the only reference now
    return owned;
}

void SdlRenderer::beginFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipEmpty_ = false;
    geometryDraws_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexture(Texture const& texture, Rect const& source, AffineTransform const& t, Size const& size,
                              Color4B color, bool flipX, bool flipY) {
    auto const& tex = static_cast<SdlTexture const&>(texture);
    if (clipEmpty_ || color.a == 0 || !tex.handle_ || tex.owner_ != this) return;
    // Screen (y down) images of the texture's x and y axes.
    float const k1x = t.a, k1y = -t.b, k2x = -t.c, k2y = t.d;
    if (!keepsRightAngles(k1x, k1y, k2x, k2y)) {
        drawTextureAsTriangles(tex, source, t, size, color, flipX, flipY);
        return;
    }
    float const sx = std::sqrt(k1x * k1x + k1y * k1y), sy = std::sqrt(k2x * k2x + k2y * k2y);
    if (sx == 0 || sy == 0) return;
    // The quad's top-left corner on screen, where the source's top-left texel goes.
    float ox = t.tx + t.c * size.height, oy = float(frameHeight_) - (t.ty + t.d * size.height);
    bool mirrored = flipY;
    if (t.a * t.d - t.b * t.c < 0) {
        // A reflection: draw vertically flipped, from the bottom-left corner.
        ox = t.tx;
        oy = float(frameHeight_) - t.ty;
        mirrored = !mirrored;
    }
    SDL_Rect const src{int(source.origin.x), int(source.origin.y), int(source.size.width), int(source.size.height)};
    SDL_FRect const dst{ox, oy, size.width * sx, size.height * sy};
    SDL_SetTextureColorMod(tex.handle_, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex.handle_, color.a);
    int const flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (mirrored ? SDL_FLIP_VERTICAL : 0);
    if (k1y == 0 && k1x > 0 && flip == 0) {
        SDL_RenderCopyF(renderer_, tex.handle_, &src, &dst);
        return;
    }
    SDL_FPoint const corner{0, 0};
    SDL_RenderCopyExF(renderer_, tex.handle_, &src, &dst, double(std::atan2(k1y, k1x) * kRadToDeg), &corner,
                      SDL_RendererFlip(flip));
}

void SdlRenderer::drawTextureAsTriangles(SdlTexture const& tex, Rect const& source, AffineTransform const& t,
                                         Size const& size, Color4B color, bool flipX, bool flipY) {
    ++geometryDraws_;
    float const H = float(frameHeight_);
    float u0 = source.minX() / float(tex.width_), u1 = source.maxX() / float(tex.width_);
    float v0 = source.minY() / float(tex.height_), v1 = source.maxY() / float(tex.height_);
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    Vec2 const corners[4] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    SDL_FPoint const uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 const p = t.apply(corners[i]);
        vertices[i] = SDL_Vertex{{p.x, H - p.y}, sdlColor(color), uv[i]};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex.handle_, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex.handle_, 255);
    SDL_RenderGeometry(renderer_, tex.handle_, vertices, 4, kIndices, 6);
}

void SdlRenderer::fillQuad(AffineTransform const& t, Size const& size, Color4B color) {
    if (clipEmpty_ || color.a == 0) return;
    float const H = float(frameHeight_);
    if (t.b == 0 && t.c == 0) {
        float const x0 = std::min(t.tx, t.tx + t.a * size.width), x1 = std::max(t.tx, t.tx + t.a * size.width);
        float const y0 = std::min(t.ty, t.ty + t.d * size.height), y1 = std::max(t.ty, t.ty + t.d * size.height);
        SDL_FRect const rect{x0, H - y1, x1 - x0, y1 - y0};
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    ++geometryDraws_;
    Vec2 const corners[4] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 const p = t.apply(corners[i]);
        vertices[i] = SDL_Vertex{{p.x, H - p.y}, sdlColor(color), {0, 0}};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kIndices, 6);
}

void SdlRenderer::setClip(std::optional<Rect> const& worldRect) {
    clipEmpty_ = false;
    if (!worldRect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    float const H = float(frameHeight_);
    int const x0 = int(std::lround(worldRect->minX())), x1 = int(std::lround(worldRect->maxX()));
    int const y0 = int(std::lround(H - worldRect->maxY())), y1 = int(std::lround(H - worldRect->minY()));
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true; // SDL would read an empty rectangle as "no clip"
        return;
    }
    SDL_Rect const rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

} // namespace eng
