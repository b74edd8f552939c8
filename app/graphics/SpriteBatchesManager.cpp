// Sheet loading through the engine's frame and texture caches.
#include "app/graphics/SpriteBatchesManager.h"

#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureCache.h"

SpriteBatchesManager* SpriteBatchesManager::manager() {
    static SpriteBatchesManager* instance = new SpriteBatchesManager();
    return instance;
}

bool SpriteBatchesManager::loadSpriteBatch(std::string const& name) {
    std::string texture = name + ".pvr.ccz";
    bool loaded = eng::SpriteFrameCache::instance().addSpriteFramesWithFile(name + ".plist", texture);
    // The texture cache holds the texture for the rest of the run.
    eng::TextureCache::instance().addImage(texture);
    return loaded;
}
