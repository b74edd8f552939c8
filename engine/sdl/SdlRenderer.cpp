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
    // The test is relative to both axis lengths, so scale does not matter: it passes while the
    // cosine of the angle is at most 1e-4. Axes (1,0) and (0.001,1) give dot² = 1e-6, above 1e-8,
    // and count as skewed. A zero-length axis passes too, so drawTexture checks for that
    // afterwards.
    float const dot = k1x * k2x + k1y * k2y;
    return dot * dot <= 1e-8f * (k1x * k1x + k1y * k1y) * (k2x * k2x + k2y * k2y);
}

SDL_Color sdlColor(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

} // namespace

// A null owner_ means the renderer went first and already destroyed the handle. Otherwise the
// derived copies must go now: they are keyed by this address, which a later texture could be
// given.
SdlTexture::~SdlTexture() {
    if (owner_) {
        owner_->forgetDerivedCopiesOf(this);
        owner_->textures_.erase(this);
    }
    if (handle_) SDL_DestroyTexture(handle_);
}

int SdlTexture::opaqueInset(SDL_Rect const& r) const {
    // Four 16-bit fields in one key: x=1, y=2, w=3, h=4 gives 0x0004000300020001. Keys are
    // distinct only while each value fits in 16 bits.
    uint64_t const key = uint64_t(uint16_t(r.x)) | uint64_t(uint16_t(r.y)) << 16 | uint64_t(uint16_t(r.w)) << 32 |
                         uint64_t(uint16_t(r.h)) << 48;
    // The opacity data is set once, at construction, so a remembered inset does not go stale. Only
    // the first request for a rectangle computes it.
    auto [it, fresh] = insets_.try_emplace(key, 0);
    if (fresh) it->second = opacity_.opaqueInset(r.x, r.y, r.w, r.h);
    return it->second;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int frameWidth, int frameHeight)
    : renderer_(renderer), frameWidth_(frameWidth), frameHeight_(frameHeight) {
    SDL_RendererInfo info;
    // If the query fails, the defaults stand: RGBA32 textures and no shortcuts.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        // Textures in the renderer's first format skip a conversion on every blit.
        if (info.num_texture_formats > 0 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
            textureFormat_ = info.texture_formats[0];
        // Render targets are required as well, because derived copies are made by drawing into a
        // texture.
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    }
    shortcuts_ = software_;
}

// Textures may outlive the renderer through references held elsewhere. Each is left with a null
// handle and owner, so drawTexture ignores it and its destructor neither calls back here nor
// destroys the handle twice.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, copy] : derived_)
        if (copy.handle) SDL_DestroyTexture(copy.handle);
    derived_.clear();
    for (SdlTexture* t : textures_) {
        if (t->handle_) SDL_DestroyTexture(t->handle_);
        t->handle_ = nullptr;
        t->owner_ = nullptr;
    }
}

// The height is what every y flip is measured against, so change it between frames: a clip already
// handed to SDL was computed from the old height and stays until setClip or beginFrame.
void SdlRenderer::setFrameSize(int width, int height) {
    frameWidth_ = width;
    frameHeight_ = height;
}

RefPtr<SdlTexture> SdlRenderer::createTexture(RgbaImage const& image, std::string const& name) {
    // The buffer must hold exactly four bytes per pixel, 24 for a 2x3 image. The product is taken
    // in size_t so that large sizes do not overflow int.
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
    // The upload runs only if the conversion succeeded. Either failure destroys the handle here,
    // as no SdlTexture owns it yet.
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(), image.width * 4,
                          textureFormat_, converted.data(), pitch) != 0 ||
        SDL_UpdateTexture(handle, nullptr, converted.data(), pitch) != 0) {
        log("TEXTURE: %s: cannot upload pixels (%s)", name.c_str(), SDL_GetError());
        SDL_DestroyTexture(handle);
        return nullptr;
    }
    // This matches the starting value of TextureState, which applyState trusts when it decides
    // what to skip.
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    auto* texture = new SdlTexture(this, handle, image.width, image.height, TexelOpacity(image));
    // Registered so that the renderer's destructor can detach the texture; the texture's own
    // destructor takes it out again.
    textures_.insert(texture);
    RefPtr<SdlTexture> owned(texture);
    texture->release(); // the RefPtr holds the only reference now
    return owned;
}

void SdlRenderer::setShortcutsEnabled(bool enabled) { shortcuts_ = enabled && software_; }

// Entries without a handle are requests still waiting for a second frame, and are not counted.
size_t SdlRenderer::derivedCopyCount() const {
    size_t n = 0;
    for (auto const& [key, copy] : derived_) n += copy.handle ? 1 : 0;
    return n;
}

size_t SdlRenderer::DerivedKeyHash::operator()(DerivedKey const& k) const {
    // Each field is mixed in turn, so that the same numbers in another order, such as 4x8 and 8x4,
    // tend to land in different buckets. Collisions are settled by the key's equality.
    size_t h = std::hash<void const*>()(k.texture);
    for (uint32_t v : {uint32_t(k.x), uint32_t(k.y), uint32_t(k.w), uint32_t(k.h), uint32_t(k.drawnW), uint32_t(k.drawnH),
                       k.tintAndFlip})
        h = (h ^ v) * 0x100000001b3ull;
    return h;
}

// `known` must be the record kept for this same handle. Skipping calls is right only as long as
// every change of mod or blend mode goes through here or updates the record too; a direct SDL call
// would leave later draws with stale state.
void SdlRenderer::applyState(SDL_Texture* handle, TextureState& known, Color4B mod, SDL_BlendMode blend) {
    if (mod.r != known.mod.r || mod.g != known.mod.g || mod.b != known.mod.b)
        SDL_SetTextureColorMod(handle, mod.r, mod.g, mod.b);
    if (mod.a != known.mod.a) SDL_SetTextureAlphaMod(handle, mod.a);
    if (blend != known.blend) SDL_SetTextureBlendMode(handle, blend);
    known = {mod, blend};
}

SdlRenderer::Derived* SdlRenderer::derivedCopy(SdlTexture const& tex, SDL_Rect const& src, int w, int h, Color4B color,
                                               int flip) {
    // Alpha is left out of the key because it is applied when the copy is drawn, so a fading
    // sprite keeps using one copy. Tint (255,128,0) with flip 1 packs to 0x010080FF.
    DerivedKey const key{&tex, src.x, src.y, src.w, src.h, w, h,
                         uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(flip) << 24};
    auto [it, fresh] = derived_.try_emplace(key);
    Derived& copy = it->second;
    // A key first asked for in frame 10 returns null all through that frame; if asked for again in
    // frame 11, it gets its copy then.
    if (fresh) copy.firstFrame = frame_;
    copy.lastFrame = frame_;
    if (copy.handle) return &copy;
    // A tint that changes every frame is never copied: only one asked for again in a later frame.
    if (copy.firstFrame == frame_) return nullptr;
    size_t const texels = size_t(w) * size_t(h);
    // One copy may take at most a quarter of the budget, 1572864 texels: 1280x720 fits, 1920x1080
    // does not. A quad truncated to no width or height has nothing to copy.
    if (texels == 0 || texels > kMaxDerivedTexels / 4) return nullptr;
    copy.handle = makeDerivedCopy(tex, src, w, h, color, flip);
    // The entry stays without a handle, so the next request tries again.
    if (!copy.handle) return nullptr;
    // Inset 0 means wholly opaque, so the copy can be drawn without blending. With -1 there is no
    // opaque core, and copy.inset keeps its default of -1.
    int const inset = tex.opaqueInset(src);
    copy.state.blend = inset == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (inset > 0) {
        // Scaled, the core's edge may take in a texel of the border: one more to be safe.
        float const scale = std::max(float(w) / float(src.w), float(h) / float(src.h));
        // The larger of the two scales covers both axes. An inset of 3 in a 10x10 source drawn at
        // 15x20 gives scale 2, so 6 + 1 = 7.
        copy.inset = int(std::ceil(float(inset) * scale)) + 1;
    }
    SDL_SetTextureBlendMode(copy.handle, copy.state.blend);
    // Counted before evicting, so that the new copy weighs against the limit. Its key is passed as
    // the one to keep; map elements do not move when others are erased, so `copy` stays valid for
    // the caller.
    derivedTexels_ += texels;
    evictDerivedCopies(&it->first);
    return &copy;
}

SDL_Texture* SdlRenderer::makeDerivedCopy(SdlTexture const& tex, SDL_Rect const& src, int w, int h, Color4B color,
                                          int flip) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // Copies are made in the middle of a frame, so the target in use is remembered and put back
    // afterwards.
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The texels scaled, tinted exactly as the colour mod would and mirrored, alpha kept.
    applyState(tex.handle_, tex.state_, {color.r, color.g, color.b, 255}, SDL_BLENDMODE_NONE);
    // The null destination stretches the source rectangle over the whole copy, which is where the
    // scaling happens.
    SDL_RenderCopyEx(renderer_, tex.handle_, &src, nullptr, 0, nullptr, SDL_RendererFlip(flip));
    SDL_SetRenderTarget(renderer_, previous);
    // The clip is applied again only once the old target is back, since it belongs to the frame
    // and not to the copy. The argument is clip_ itself, so the assignment in setClip changes
    // nothing.
    setClip(clip_);
    return copy;
}

// Drops copies until both limits hold. Each round scans the whole map, which stays affordable
// because the number of copies is bounded.
void SdlRenderer::evictDerivedCopies(DerivedKey const* keep) {
    while (derivedTexels_ > kMaxDerivedTexels || derivedCopyCount() > kMaxDerivedCopies) {
        // The copy used longest ago goes first; never the one just made.
        auto oldest = derived_.end();
        for (auto it = derived_.begin(); it != derived_.end(); ++it) {
            // Waiting requests hold no texels, so erasing them would not help. `keep` is compared
            // by address, as it points at the key inside the map.
            if (!it->second.handle || &it->first == keep) continue;
            if (oldest == derived_.end() || it->second.lastFrame < oldest->second.lastFrame) oldest = it;
        }
        // Only the copy to keep is left, so the loop must end even if a limit is still exceeded.
        if (oldest == derived_.end()) return;
        if (oldest->second.handle) {
            SDL_DestroyTexture(oldest->second.handle);
            derivedTexels_ -= size_t(oldest->first.drawnW) * size_t(oldest->first.drawnH);
        }
        derived_.erase(oldest);
    }
}

// Requests without a handle go too, because their key also holds the texture's address. The texel
// total drops by the same width times height that derivedCopy added.
void SdlRenderer::forgetDerivedCopiesOf(SdlTexture const* texture) {
    for (auto it = derived_.begin(); it != derived_.end();) {
        if (it->first.texture != texture) {
            ++it;
            continue;
        }
        if (it->second.handle) {
            SDL_DestroyTexture(it->second.handle);
            derivedTexels_ -= size_t(it->first.drawnW) * size_t(it->first.drawnH);
        }
        it = derived_.erase(it);
    }
}

bool SdlRenderer::outsideClip(AffineTransform const& t, Size const& size) const {
    // The test uses the bounding box of the four corners, in world coordinates like the clip. A
    // rotated quad whose box touches the area is therefore still drawn, even if the quad itself
    // misses it.
    Vec2 const corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                             t.apply({size.width, size.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vec2 const& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    Rect const area = clip_ ? *clip_ : Rect(0, 0, float(frameWidth_), float(frameHeight_));
    // A pixel of slack: SDL rounds the edges of what it draws.
    return x1 < area.minX() - 1 || x0 > area.maxX() + 1 || y1 < area.minY() - 1 || y0 > area.maxY() + 1;
}

void SdlRenderer::beginFrame() {
    // Counted up before anything compares frame numbers. A request last seen in frame 5 survives
    // the start of frame 6 and is dropped at the start of frame 7.
    ++frame_;
    // A window scaled to another size: SDL scales every copy again, so pixel-exact copies do not pay.
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    unitScale_ = scaleX == 1 && scaleY == 1;
    // Requests not repeated since the last frame (tints that keep changing) are forgotten.
    std::erase_if(derived_, [this](auto const& e) { return !e.second.handle && e.second.lastFrame + 1 < frame_; });
    culledDraws_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Kept in step with SDL's clip: outsideClip now measures against the whole frame.
    clip_.reset();
    clipEmpty_ = false;
    geometryDraws_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::drawTexture(Texture const& texture, Rect const& source, AffineTransform const& t, Size const& size,
                              Color4B color, bool flipX, bool flipY) {
    auto const& tex = static_cast<SdlTexture const&>(texture);
    // The cast requires a texture of this backend. One made by another renderer, or whose renderer
    // is gone, draws nothing.
    if (clipEmpty_ || color.a == 0 || !tex.handle_ || tex.owner_ != this) return;
    if (shortcuts_ && outsideClip(t, size)) {
        ++culledDraws_;
        return;
    }
    // Screen (y down) images of the texture's x and y axes.
    float const k1x = t.a, k1y = -t.b, k2x = -t.c, k2y = t.d;
    if (!keepsRightAngles(k1x, k1y, k2x, k2y)) {
        drawTextureAsTriangles(tex, source, t, size, color, flipX, flipY);
        return;
    }
    // The axis lengths are the scales: a=2, d=3 without rotation turns a 10x20 quad into 20x60
    // pixels.
    float const sx = std::sqrt(k1x * k1x + k1y * k1y), sy = std::sqrt(k2x * k2x + k2y * k2y);
    if (sx == 0 || sy == 0) return;
    // The quad's top-left corner on screen, where the source's top-left texel goes.
    float ox = t.tx + t.c * size.height, oy = float(frameHeight_) - (t.ty + t.d * size.height);
    bool mirrored = flipY;
    // A negative determinant means mirrored axes, which rotation alone cannot give. With d=-1,
    // ty=100, height 20 and frame height 600, the quad covers screen rows 500 to 520, so it starts
    // at 600-100=500 and is flipped. A horizontal mirror comes out as this flip plus a half turn.
    if (t.a * t.d - t.b * t.c < 0) {
        // A reflection: draw vertically flipped, from the bottom-left corner.
        ox = t.tx;
        oy = float(frameHeight_) - t.ty;
        mirrored = !mirrored;
    }
    SDL_Rect const src{int(source.origin.x), int(source.origin.y), int(source.size.width), int(source.size.height)};
    SDL_FRect const dst{ox, oy, size.width * sx, size.height * sy};
    int const flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (mirrored ? SDL_FLIP_VERTICAL : 0);
    bool const upright = k1y == 0 && k1x > 0;
    // Additive drawing comes before the shortcuts, since those choose between copying and blending
    // and would lose the addition.
    if (adding_) {
        applyState(tex.handle_, tex.state_, color, SDL_BLENDMODE_ADD);
        if (upright && flip == 0) {
            SDL_RenderCopyF(renderer_, tex.handle_, &src, &dst);
        } else {
            // The rotation turns about the destination's top-left corner, which is the point ox,
            // oy was computed for; a null centre would turn it about the middle.
            SDL_FPoint const corner{0, 0};
            SDL_RenderCopyExF(renderer_, tex.handle_, &src, &dst, double(std::atan2(k1y, k1x) * kRadToDeg), &corner,
                              SDL_RendererFlip(flip));
        }
        return;
    }
    bool const tinted = color.r != 255 || color.g != 255 || color.b != 255;
    // SDL's software renderer draws whole pixels: the size it truncates the quad to.
    int const drawnW = int(dst.w), drawnH = int(dst.h);
    // Compared after truncation: a 32-texel source drawn 32.9 wide counts as unscaled, at 48 wide
    // as scaled.
    bool const scaled = drawnW != src.w || drawnH != src.h;
    // Rotated quads have no copies, and a plain unscaled draw gains nothing from one. When SDL
    // scales the output, tinted or flipped copies are still used, but not resized ones.
    if (shortcuts_ && upright && (tinted || flip != 0 || scaled) && (unitScale_ || !scaled)) {
        if (Derived* copy = derivedCopy(tex, src, drawnW, drawnH, color, flip)) {
            SDL_FRect const whole{dst.x, dst.y, float(drawnW), float(drawnH)};
            if (color.a == 255 && copy->inset > 0 && unitScale_) {
                applyState(copy->handle, copy->state, {255, 255, 255, 255}, copy->state.blend);
                copyWithOpaqueCore(copy->handle, copy->state, {0, 0, drawnW, drawnH}, whole, copy->inset);
                return;
            }
            // Below full opacity even an opaque copy has to blend. The tint is already in its
            // texels, so the colour mod stays white.
            applyState(copy->handle, copy->state, {255, 255, 255, color.a},
                       color.a == 255 ? copy->state.blend : SDL_BLENDMODE_BLEND);
            SDL_RenderCopyF(renderer_, copy->handle, nullptr, &whole);
            return;
        }
    }
    // Fully opaque texels at full opacity need no blending.
    int const inset = shortcuts_ && color.a == 255 ? tex.opaqueInset(src) : -1;
    SDL_BlendMode const blend = inset == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    // The split draw sets a white mod and places its parts on whole pixels, so it suits only
    // upright, unscaled, untinted quads.
    if (inset > 0 && upright && flip == 0 && !scaled && !tinted && unitScale_) {
        copyWithOpaqueCore(tex.handle_, tex.state_, src, dst, inset);
        return;
    }
    applyState(tex.handle_, tex.state_, color, blend);
    if (upright && flip == 0) {
        SDL_RenderCopyF(renderer_, tex.handle_, &src, &dst);
        return;
    }
    SDL_FPoint const corner{0, 0};
    SDL_RenderCopyExF(renderer_, tex.handle_, &src, &dst, double(std::atan2(k1y, k1x) * kRadToDeg), &corner,
                      SDL_RendererFlip(flip));
}

void SdlRenderer::copyWithOpaqueCore(SDL_Texture* handle, TextureState& state, SDL_Rect const& src,
                                     SDL_FRect const& dst, int inset) {
    // A 100x50 source with inset 4 has a core of 92x42 = 3864 texels, over half of 5000, and is
    // split. A 20x20 source has 12x12 = 144 of 400 and is blended in one copy.
    int const coreW = src.w - 2 * inset, coreH = src.h - 2 * inset;
    // Worth two more copies only when the core is most of the rectangle.
    if (coreW <= 0 || coreH <= 0 || 2 * coreW * coreH < src.w * src.h) {
        applyState(handle, state, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(renderer_, handle, &src, &dst);
        return;
    }
    // The whole pixels SDL would place the copy at, so the parts join exactly.
    int const left = int(dst.x), top = int(dst.y);
    auto part = [&](int x, int y, int w, int h) {
        SDL_Rect const s{src.x + x, src.y + y, w, h};
        SDL_FRect const d{float(left + x), float(top + y), float(w), float(h)};
        SDL_RenderCopyF(renderer_, handle, &s, &d);
    };
    applyState(handle, state, {255, 255, 255, 255}, SDL_BLENDMODE_NONE);
    part(inset, inset, coreW, coreH);
    // The four border strips do not overlap each other or the core, as a translucent texel drawn
    // twice would come out too strong. Top and bottom take the corners; left and right span only
    // the core's height.
    applyState(handle, state, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    part(0, 0, src.w, inset);                    // top
    part(0, src.h - inset, src.w, inset);        // bottom
    part(0, inset, inset, coreH);                // left
    part(src.w - inset, inset, inset, coreH);    // right
}

void SdlRenderer::drawTextureAsTriangles(SdlTexture const& tex, Rect const& source, AffineTransform const& t,
                                         Size const& size, Color4B color, bool flipX, bool flipY) {
    ++geometryDraws_;
    float const H = float(frameHeight_);
    // SDL_RenderGeometry takes texture coordinates as fractions: texels 32 to 64 of a 128-wide
    // texture become 0.25 to 0.5.
    float u0 = source.minX() / float(tex.width_), u1 = source.maxX() / float(tex.width_);
    float v0 = source.minY() / float(tex.height_), v1 = source.maxY() / float(tex.height_);
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);
    // Top-left, top-right, bottom-right, bottom-left in y-up local space, matching the order of
    // uv. The indices split the quad along the diagonal from corner 0 to corner 2.
    Vec2 const corners[4] = {{0, size.height}, {size.width, size.height}, {size.width, 0}, {0, 0}};
    SDL_FPoint const uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 const p = t.apply(corners[i]);
        vertices[i] = SDL_Vertex{{p.x, H - p.y}, sdlColor(color), uv[i]};
    }
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    // The tint travels in the vertex colours, so the texture's mod has to be white or it would be
    // applied twice.
    applyState(tex.handle_, tex.state_, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex.handle_, vertices, 4, kIndices, 6);
}

void SdlRenderer::fillQuad(AffineTransform const& t, Size const& size, Color4B color) {
    if (clipEmpty_ || color.a == 0) return;
    float const H = float(frameHeight_);
    if (t.b == 0 && t.c == 0) {
        // A negative scale runs the quad backwards, so the edges are sorted: tx=50, a=-1, width 20
        // covers 30 to 50.
        float const x0 = std::min(t.tx, t.tx + t.a * size.width), x1 = std::max(t.tx, t.tx + t.a * size.width);
        float const y0 = std::min(t.ty, t.ty + t.d * size.height), y1 = std::max(t.ty, t.ty + t.d * size.height);
        // The world's upper edge becomes the screen's top: y 100 to 150 in a 600-high frame starts
        // at 450.
        SDL_FRect const rect{x0, H - y1, x1 - x0, y1 - y0};
        SDL_BlendMode const blend = adding_ ? SDL_BLENDMODE_ADD
                                    : color.a == 255 ? SDL_BLENDMODE_NONE
                                                     : SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawBlendMode(renderer_, blend);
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
    // The unrounded world rectangle is kept for outsideClip and for makeDerivedCopy, which applies
    // it again.
    clip_ = worldRect;
    clipEmpty_ = false;
    if (!worldRect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    float const H = float(frameHeight_);
    // Edges are rounded rather than the size, so clips that share an edge meet without a gap: 10.4
    // to 20.6 becomes 10 to 21.
    int const x0 = int(std::lround(worldRect->minX())), x1 = int(std::lround(worldRect->maxX()));
    int const y0 = int(std::lround(H - worldRect->maxY())), y1 = int(std::lround(H - worldRect->minY()));
    if (x1 <= x0 || y1 <= y0) {
        clipEmpty_ = true; // SDL would read an empty rectangle as "no clip"
        // SDL keeps its previous clip here; drawTexture and fillQuad check clipEmpty_ and return
        // before drawing.
        return;
    }
    SDL_Rect const rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

} // namespace eng
