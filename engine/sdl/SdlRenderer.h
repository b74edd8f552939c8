// The SDL2 renderer behind eng::Renderer, for the window and the headless frame.
//
//  [x] Textured quads: SDL_RenderCopyF / SDL_RenderCopyExF when the node's
//      transform keeps right angles (rotation, scale, flips: nearly always),
//      SDL_RenderGeometry triangles when it skews.
//  [x] Solid quads: SDL_RenderFillRectF when axis-aligned, else triangles.
//  [x] Clip rectangles through SDL_RenderSetClipRect (an empty clip draws nothing).
//  [x] Straight-alpha blending; tint and opacity through colour and alpha mod.
//  [x] Textures in the renderer's own pixel format, made from RGBA pixels.
//
// World coordinates are frame pixels with y up; SDL's are y down, so every
// point is flipped against the frame height here and nowhere else.
#pragma once

#include <SDL.h>

#include <string>
#include <unordered_set>

#include "engine/base/Renderer.h"
#include "engine/sdl/TextureArchive.h"

namespace eng {

class SdlRenderer;

class SdlTexture : public Texture {
public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* handle() const { return handle_; }
    SdlRenderer const* owner() const { return owner_; }

private:
    friend class SdlRenderer;
    SdlTexture(SdlRenderer* owner, SDL_Texture* handle, int w, int h)
        : owner_(owner), handle_(handle), width_(w), height_(h) {}
    ~SdlTexture() override;

    SdlRenderer* owner_;
    SDL_Texture* handle_;
    int width_, height_;
};

class SdlRenderer : public Renderer {
public:
    // Draws with `renderer` (not owned) into a frame of the given pixel size.
    SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight);
    ~SdlRenderer() override;
    SdlRenderer(SdlRenderer const&) = delete;
    SdlRenderer& operator=(SdlRenderer const&) = delete;

    SDL_Renderer* sdl() const { return renderer_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    void setFrameSize(int width, int height);
    void setClearColor(Color4B color) { clear_ = color; }

    // A texture from straight-alpha RGBA pixels (null, logged, on failure).
    // `name` only names it in warnings.
    RefPtr<SdlTexture> createTexture(RgbaImage const& image, std::string const& name);

    void beginFrame() override;
    void endFrame() override {}

    void drawTexture(Texture const& texture, Rect const& source, AffineTransform const& transform, Size const& size,
                     Color4B color, bool flipX, bool flipY) override;
    void fillQuad(AffineTransform const& transform, Size const& size, Color4B color) override;

    // How many quads went through triangles rather than copies (for tests).
    int geometryDrawCount() const { return geometryDraws_; }

protected:
    void setClip(std::optional<Rect> const& worldRect) override;

private:
    friend class SdlTexture;
    void drawTextureAsTriangles(SdlTexture const& texture, Rect const& source, AffineTransform const& transform,
                                Size const& size, Color4B color, bool flipX, bool flipY);

    SDL_Renderer* renderer_;
    int frameWidth_, frameHeight_;
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    Color4B clear_{0, 0, 0, 255};
    bool clipEmpty_ = false;
    int geometryDraws_ = 0;
    std::unordered_set<SdlTexture*> textures_; // live textures, released with the renderer
};

} // namespace eng
