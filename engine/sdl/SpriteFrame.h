// Sprite frames: a rectangle of a texture with the trim of its source image,
// and the cache that holds every frame of the loaded sheets by name.
//
// A frame's original size is the untrimmed image's: a sprite showing the frame
// gets that content size and draws the trimmed rectangle at its offset inside.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Renderer.h"

namespace eng {

struct SheetDescription;

class SpriteFrame : public Ref {
public:
    // `rect` in texels (top-left origin); `offset` of the trimmed rect's centre
    // from the source's centre, y up; `originalSize` the untrimmed size.
    static SpriteFrame* create(Texture* texture, Rect rect, Vec2 offset, Size originalSize);
    static SpriteFrame* create(Texture* texture, Rect rect) { return create(texture, rect, {}, rect.size); }

    Texture* texture() const { return texture_.get(); }
    Rect const& rect() const { return rect_; }
    Vec2 offset() const { return offset_; }
    Size originalSize() const { return originalSize_; }
    // Where the trimmed rectangle sits in the untrimmed image, y up from its bottom-left.
    Vec2 trimmedOrigin() const;

    SpriteFrame(Texture* texture, Rect rect, Vec2 offset, Size originalSize)
        : texture_(texture), rect_(rect), offset_(offset), originalSize_(originalSize) {}

private:
    RefPtr<Texture> texture_;
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
};

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds the frames of a sheet plist with its texture file; false (logged
    // "SHEET: ...") when the plist or the texture cannot be loaded.
    bool addSpriteFramesWithFile(std::string const& plist, std::string const& textureFile);
    // As above with the texture named in the plist's metadata (next to the plist).
    bool addSpriteFramesWithFile(std::string const& plist);

    void addSpriteFrame(SpriteFrame* frame, std::string const& name);
    // The frame, or null when no loaded sheet has it (not logged: callers decide).
    SpriteFrame* getSpriteFrameByName(std::string const& name) const;
    bool hasSpriteFrame(std::string const& name) const { return getSpriteFrameByName(name) != nullptr; }

    void removeSpriteFrameByName(std::string const& name);
    void removeSpriteFrames();

    // The frame shown in place of missing art: a small magenta and white check.
    SpriteFrame* placeholderFrame();

private:
    SpriteFrameCache() = default;
    // Adds the frames of a sheet already read from `plist`.
    bool addSheetFrames(SheetDescription const& sheet, std::string const& plist, std::string const& textureFile);
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    RefPtr<SpriteFrame> placeholder_;
    Texture const* placeholderTexture_ = nullptr;
};

} // namespace eng
