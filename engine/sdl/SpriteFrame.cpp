// Sprite frames and the sheet-frame cache.
#include "engine/sdl/SpriteFrame.h"

#include <filesystem>

#include "engine/base/Log.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/SheetPlist.h"
#include "engine/sdl/TextureCache.h"

namespace eng {

// Turns sheet descriptions into named frames, answers lookups by name and generates a check
// pattern for missing art. Both sheet loaders read the plist first and then share addSheetFrames,
// which fetches one texture and gives it to every frame it makes. Frames hold their texture by
// RefPtr, and the map holds the frames the same way, so lookups hand out borrowed pointers.
SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, Vec2 offset, Size originalSize) {
    return make<SpriteFrame>(texture, rect, offset, originalSize);
}

// Half the size difference is the corner of a centred rect, and the offset moves it from there.
// With a source 100 wide, a rect 40 wide and an offset of -20, x is 30 - 20 = 10.
Vec2 SpriteFrame::trimmedOrigin() const {
    return {(originalSize_.width - rect_.size.width) * 0.5f + offset_.x,
            (originalSize_.height - rect_.size.height) * 0.5f + offset_.y};
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

namespace {

// The plist's sheet, found through the search paths; null (logged) when it is missing or malformed.
std::optional<SheetDescription> readSheet(std::string const& plist) {
    std::optional<std::string> const text = FileUtils::instance().readText(plist);
    if (!text) {
        log("SHEET: %s not found; its frames are not loaded", plist.c_str());
        return std::nullopt;
    }
    return parseSheetPlist(*text, plist);
}

} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(std::string const& plist, std::string const& textureFile) {
    std::optional<SheetDescription> const sheet = readSheet(plist);
    return sheet && addSheetFrames(*sheet, plist, textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string const& plist) {
    std::optional<SheetDescription> const sheet = readSheet(plist);
    if (!sheet) return false;
    if (sheet->textureFileName.empty()) {
        log("SHEET: %s names no texture file", plist.c_str());
        return false;
    }
    // The metadata name is taken relative to the plist's folder: "ui/a.plist" naming "a.png" asks
    // for "ui/a.png". The result still goes through the search paths in addImage.
    std::filesystem::path const folder = std::filesystem::path(plist).parent_path();
    return addSheetFrames(*sheet, plist, (folder / sheet->textureFileName).string());
}

bool SpriteFrameCache::addSheetFrames(SheetDescription const& sheet, std::string const& plist,
                                      std::string const& textureFile) {
    // Fetched before any frame is stored, so a failure here leaves the cache as it was.
    SdlTexture* texture = TextureCache::instance().addImage(textureFile);
    if (!texture) {
        log("SHEET: %s: texture %s cannot be loaded; its frames are not loaded", plist.c_str(), textureFile.c_str());
        return false;
    }
    for (SheetFrameInfo const& f : sheet.frames) {
        Rect const rect(f.frame.x, f.frame.y, f.frame.width, f.frame.height);
        // An edge equal to the texture size still fits: x 96 with width 32 passes in a texture 128
        // wide. A skipped frame does not make the sheet fail.
        if (rect.maxX() > float(texture->width()) || rect.maxY() > float(texture->height())) {
            log("SHEET: %s: frame \"%s\" lies outside the %dx%d texture; skipped", plist.c_str(), f.name.c_str(),
                texture->width(), texture->height());
            continue;
        }
        // A name already present is replaced; sprites showing the old frame keep it through their
        // own reference.
        frames_[f.name] = SpriteFrame::create(texture, rect, {f.offsetX, f.offsetY}, {f.sourceWidth, f.sourceHeight});
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string const& name) { frames_[name] = frame; }

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string const& name) const {
    auto const it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string const& name) { frames_.erase(name); }

// Textures stay in TextureCache. Clearing placeholder_ is enough to make the next placeholderFrame
// call build a new one.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    placeholder_ = nullptr;
}

SpriteFrame* SpriteFrameCache::placeholderFrame() {
    TextureCache& textures = TextureCache::instance();
    static std::string const kKey = "<placeholder>";
    SdlTexture* texture = textures.getTextureForKey(kKey);
    // Rebuilt when the texture cache no longer holds the texture this frame was made from, as
    // after a change of renderer. Without a renderer the new texture is null too, so the test
    // fails again on the next call and retries.
    if (!placeholder_ || placeholderTexture_ != texture || !texture) {
        RgbaImage check{8, 8, {}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // Only green differs between the two colours. Texel (1, 1) gives 0 + 0, even, so
                // magenta; (5, 1) gives 1 + 0, odd, so white.
                bool const magenta = ((x / 4) + (y / 4)) % 2 == 0;
                check.pixels.insert(check.pixels.end(), {255, uint8_t(magenta ? 0 : 255), 255, 255});
            }
        texture = textures.addImage(check, kKey);
        placeholder_ = SpriteFrame::create(texture, Rect(0, 0, 8, 8));
        placeholderTexture_ = texture;
    }
    return placeholder_.get();
}

} // namespace eng
