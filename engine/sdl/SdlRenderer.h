// The SDL2 renderer behind eng::Renderer, for the window and the headless frame.
//
//  [x] Textured quads: SDL_RenderCopyF / SDL_RenderCopyExF when the node's
//      transform keeps right angles (rotation, scale, flips: nearly always),
//      SDL_RenderGeometry triangles when it skews.
//  [x] Solid quads: SDL_RenderFillRectF when axis-aligned, else triangles.
//  [x] Clip rectangles through SDL_RenderSetClipRect (an empty clip draws nothing).
//  [x] Straight-alpha blending; tint and opacity through colour and alpha mod.
//  [x] Textures in the renderer's own pixel format, made from RGBA pixels.
//  [x] On SDL's software renderer, where every blended, tinted or flipped
//      texel is paid for on the CPU: source rectangles without transparency
//      drawn at full opacity are copied without blending; scales, tints and
//      flips that stay the same from one frame to the next are drawn from a
//      pre-scaled, pre-tinted, pre-flipped copy of the rectangle (made on the second frame
//      it is asked for, bounded, dropped with its texture); quads wholly
//      outside the clip or the frame are skipped; texture state is set only
//      when it changes.
//  [x] Additive drawing (a glow) with SDL_BLENDMODE_ADD, drawn the plain way
//      (no shortcut copies); skewed quads draw blended as usual.
//
// World coordinates are frame pixels with y up; SDL's are y down, so every
// point is flipped against the frame height here and nowhere else.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/base/Renderer.h"
#include "engine/sdl/TexelOpacity.h"
#include "engine/sdl/TextureArchive.h"

namespace eng {

class SdlRenderer;

// The SDL state of one texture as last set, so that unchanged state is not set again.
struct TextureState {
    Color4B mod{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
};

class SdlTexture : public Texture {
public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    SDL_Texture* handle() const { return handle_; }
    SdlRenderer const* owner() const { return owner_; }
    // Whether every texel of the rectangle is fully opaque.
    bool isOpaque(SDL_Rect const& rect) const { return opaqueInset(rect) == 0; }
    // The inset from every edge inside which the rectangle is opaque (-1: nowhere); remembered per rectangle.
    int opaqueInset(SDL_Rect const& rect) const;

private:
    friend class SdlRenderer;
    SdlTexture(SdlRenderer* owner, SDL_Texture* handle, int w, int h, TexelOpacity opacity)
        : owner_(owner), handle_(handle), width_(w), height_(h), opacity_(std::move(opacity)) {}
    ~SdlTexture() override;

    SdlRenderer* owner_;
    SDL_Texture* handle_;
    int width_, height_;
    TexelOpacity opacity_;
    mutable std::unordered_map<uint64_t, int> insets_;
    mutable TextureState state_;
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
    // The software renderer's shortcuts (on by default there, never elsewhere); off draws every
    // quad the plain way (tests compare the two).
    void setShortcutsEnabled(bool enabled);
    bool shortcutsEnabled() const { return shortcuts_; }
    // Copies made of scaled, tinted or flipped rectangles and kept now; quads skipped this frame.
    size_t derivedCopyCount() const;
    // The rectangles remembered for copying: the copies and the requests seen once, lately.
    size_t derivedEntryCount() const { return derived_.size(); }
    int culledDrawCount() const { return culledDraws_; }

    // At most this many copies, of at most this many texels together, are kept.
    static constexpr size_t kMaxDerivedCopies = 512;
    static constexpr size_t kMaxDerivedTexels = size_t(6) << 20;

protected:
    void setClip(std::optional<Rect> const& worldRect) override;
    void applyAdditive(bool additive) override { adding_ = additive; }

private:
    friend class SdlTexture;
    // A rectangle of a texture as drawn at a size, with a tint and a flip.
    struct DerivedKey {
        SdlTexture const* texture;
        int x, y, w, h;
        int drawnW, drawnH;
        uint32_t tintAndFlip; // r, g, b and the SDL flip bits
        bool operator==(DerivedKey const&) const = default;
    };
    struct DerivedKeyHash {
        size_t operator()(DerivedKey const& k) const;
    };
    struct Derived {
        SDL_Texture* handle = nullptr; // null while only asked for once
        uint64_t firstFrame = 0, lastFrame = 0;
        TextureState state;
        int inset = -1; // of the opaque core, in the copy's texels
    };

    void applyState(SDL_Texture* handle, TextureState& known, Color4B mod, SDL_BlendMode blend);
    // The copy for the key, made now if it was asked for in an earlier frame too; null otherwise.
    Derived* derivedCopy(SdlTexture const& texture, SDL_Rect const& source, int w, int h, Color4B color, int flip);
    SDL_Texture* makeDerivedCopy(SdlTexture const& texture, SDL_Rect const& source, int w, int h, Color4B color,
                                 int flip);
    void evictDerivedCopies(DerivedKey const* keep);
    void forgetDerivedCopiesOf(SdlTexture const* texture);
    bool outsideClip(AffineTransform const& t, Size const& size) const;
    // An unscaled copy at full opacity: the opaque core without blending, the border around it blended.
    void copyWithOpaqueCore(SDL_Texture* handle, TextureState& state, SDL_Rect const& src, SDL_FRect const& dst,
                            int inset);
    void drawTextureAsTriangles(SdlTexture const& texture, Rect const& source, AffineTransform const& transform,
                                Size const& size, Color4B color, bool flipX, bool flipY);

    SDL_Renderer* renderer_;
    int frameWidth_, frameHeight_;
    Uint32 textureFormat_ = SDL_PIXELFORMAT_RGBA32;
    Color4B clear_{0, 0, 0, 255};
    bool clipEmpty_ = false;
    bool adding_ = false; // additive drawing is on
    int geometryDraws_ = 0;
    int culledDraws_ = 0;
    bool software_ = false;
    bool shortcuts_ = false;
    bool unitScale_ = true; // SDL draws one frame pixel per output pixel
    uint64_t frame_ = 0;
    std::optional<Rect> clip_;
    std::unordered_set<SdlTexture*> textures_; // live textures, released with the renderer
    std::unordered_map<DerivedKey, Derived, DerivedKeyHash> derived_;
    size_t derivedTexels_ = 0;
};

} // namespace eng
