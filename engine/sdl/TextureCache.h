// Textures by file: each image or texture archive is loaded once and shared.
//
// Names go through the search paths; ".pvr.ccz" files are texture archives read
// with the key set at start-up, anything else is an image for SDL2_image. The
// cache makes its textures with the renderer of the running frame loop.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/sdl/SdlRenderer.h"

namespace eng {

class TextureCache {
public:
    static TextureCache& instance();

    // Set by the frame loop; setting another renderer (or null) empties the cache.
    void setRenderer(SdlRenderer* renderer);
    SdlRenderer* renderer() const { return renderer_; }

    // The texture of `file`, loading it on first use; null (logged) when the
    // file is missing, unreadable or there is no renderer.
    SdlTexture* addImage(std::string const& file);
    // Registers pixels made in code under a name of their own.
    SdlTexture* addImage(RgbaImage const& image, std::string const& key);
    SdlTexture* getTextureForKey(std::string const& file) const;

    void removeTextureForKey(std::string const& file);
    void removeAllTextures();

private:
    TextureCache() = default;
    SdlRenderer* renderer_ = nullptr;
    std::unordered_map<std::string, RefPtr<SdlTexture>> textures_;
};

} // namespace eng
