// Loading and sharing textures by file name.
#include "engine/sdl/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/ImageLoader.h"

namespace eng {

namespace {
// Keeps one texture per requested name and loads it on first use. addImage by file looks in the
// map, resolves the path, decodes by suffix and hands the pixels to the other addImage, which
// makes the texture and stores it. A renderer must be set before anything can load.
bool isArchive(std::string const& file) {
    static constexpr std::string_view kSuffix = ".pvr.ccz";
    return file.size() >= kSuffix.size() && file.compare(file.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0;
}
} // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

void TextureCache::setRenderer(SdlRenderer* renderer) {
    if (renderer == renderer_) return;
    // Textures belong to the renderer that made them, so none may be handed out under the next
    // one.
    textures_.clear();
    renderer_ = renderer;
}

SdlTexture* TextureCache::addImage(std::string const& file) {
    if (SdlTexture* known = getTextureForKey(file)) return known;
    if (!renderer_) {
        log("TEXTURE: %s requested before the renderer exists", file.c_str());
        return nullptr;
    }
    std::string const path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("TEXTURE: %s not found in the search paths", file.c_str());
        return nullptr;
    }
    std::optional<RgbaImage> const image =
        isArchive(file) ? TextureArchive::readFile(path, TextureArchive::key()) : loadImageFile(path);
    if (!image) return nullptr;
    // Stored under the name asked for, not the full path, so that the lookup at the top finds it.
    // Failures store nothing, so the next request tries again.
    return addImage(*image, file);
}

SdlTexture* TextureCache::addImage(RgbaImage const& image, std::string const& key) {
    if (!renderer_) {
        log("TEXTURE: %s made before the renderer exists", key.c_str());
        return nullptr;
    }
    RefPtr<SdlTexture> texture = renderer_->createTexture(image, key);
    if (!texture) return nullptr;
    // Taken before the move empties the local pointer. A texture already under this key is
    // replaced.
    SdlTexture* raw = texture.get();
    textures_[key] = std::move(texture);
    return raw;
}

SdlTexture* TextureCache::getTextureForKey(std::string const& file) const {
    auto const it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(std::string const& file) { textures_.erase(file); }

void TextureCache::removeAllTextures() { textures_.clear(); }

} // namespace eng
