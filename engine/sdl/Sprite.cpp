// Sprite creation with the placeholder fallback, and its one textured quad.
#include "engine/sdl/Sprite.h"

#include "engine/base/Log.h"
#include "engine/sdl/TextureCache.h"

namespace eng {

// Builds sprites and draws each as one textured quad placed by its frame's trim. The factories
// that take art end in setSpriteFrame, which stores the frame and sets the content size, with the
// cache's placeholder standing in for missing art. draw reads the stored frame and the flip flags
// afresh on each call, so either can change at any time without further updates.
Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

Sprite* Sprite::create() { return make<Sprite>(); }

Sprite* Sprite::create(std::string const& imageFile) {
    Sprite* sprite = make<Sprite>();
    if (SdlTexture* texture = TextureCache::instance().addImage(imageFile)) {
        sprite->setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, float(texture->width()), float(texture->height()))));
    } else {
        log("SPRITE: image %s cannot be loaded; showing the placeholder", imageFile.c_str());
        sprite->setSpriteFrame(SpriteFrameCache::instance().placeholderFrame());
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(std::string const& frameName) {
    Sprite* sprite = make<Sprite>();
    sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = make<Sprite>();
    sprite->setSpriteFrame(frame ? frame : SpriteFrameCache::instance().placeholderFrame());
    return sprite;
}

// A null texture is passed on as a null frame, which createWithSpriteFrame turns into the
// placeholder.
Sprite* Sprite::createWithTexture(Texture* texture, Rect const& rect) {
    return createWithSpriteFrame(texture ? SpriteFrame::create(texture, rect) : nullptr);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    frame_ = frame;
    setContentSize(frame ? frame->originalSize() : Size());
}

void Sprite::setSpriteFrame(std::string const& frameName) {
    SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName);
    if (!frame) {
        log("SPRITE: frame %s is in no loaded sheet; showing the placeholder", frameName.c_str());
        frame = SpriteFrameCache::instance().placeholderFrame();
    }
    setSpriteFrame(frame);
}

void Sprite::draw(Renderer& renderer, DrawState const& state) {
    // A placeholder made without a renderer has a frame but no texture, so both are tested.
    if (!frame_ || !frame_->texture()) return;
    Rect const& rect = frame_->rect();
    Size const original = frame_->originalSize();
    // The trimmed rectangle inside the untrimmed image; a flip mirrors its place too.
    Vec2 origin = frame_->trimmedOrigin();
    // The margins swap sides: in a source 100 wide, a rect 40 wide at 10 moves to 100 - 10 - 40 =
    // 50.
    if (flippedX_) origin.x = original.width - origin.x - rect.size.width;
    if (flippedY_) origin.y = original.height - origin.y - rect.size.height;
    AffineTransform transform = state.transform;
    // The origin is in the sprite's own units, so it passes through a, b, c and d before joining
    // the translation; added raw, it would misplace trimmed frames of scaled or rotated sprites.
    // With a = 2, b = c = 0 and origin.x = 10, tx grows by 20.
    transform.tx += transform.a * origin.x + transform.c * origin.y;
    transform.ty += transform.b * origin.x + transform.d * origin.y;
    renderer.drawTexture(*frame_->texture(), rect, transform, rect.size, state.color, flippedX_, flippedY_);
}

} // namespace eng
