// The asset build's folder opened as the game opens it: the folder as the
// asset root, the screen's dimensions worked out afresh and the build's texture
// key handed to the engine, so the encrypted sheets load. For tests and
// benchmarks that draw in the game's own art.
#pragma once

#include "app/startup/Dim.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/TextureArchive.h"

// The build's texture key handed to the engine, so the encrypted sheets load.
inline void useBuildTextureKey() {
    eng::TextureArchive::setKeyPart(0, SLOTGAME_TEXTURE_KEY_0);
    eng::TextureArchive::setKeyPart(1, SLOTGAME_TEXTURE_KEY_1);
    eng::TextureArchive::setKeyPart(2, SLOTGAME_TEXTURE_KEY_2);
    eng::TextureArchive::setKeyPart(3, SLOTGAME_TEXTURE_KEY_3);
}

inline void openBuiltArt(char const* assetRoot) {
    eng::FileUtils::instance().setAssetRoot(assetRoot);
    Dim::resetForTests();
    Dim::init();
    useBuildTextureKey();
}
