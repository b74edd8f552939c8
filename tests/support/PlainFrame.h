// A sprite frame of one white rectangle, registered under a name, for tests
// that need a frame of a known size without the game's art.
#pragma once

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureArchive.h"
#include "engine/sdl/TextureCache.h"

inline void addPlainFrame(std::string const& name, int width, int height) {
    eng::RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xff);
    eng::SdlTexture* texture = eng::TextureCache::instance().addImage(image, "test:" + name);
    ASSERT_NE(texture, nullptr);
    eng::SpriteFrameCache::instance().addSpriteFrame(
        eng::SpriteFrame::create(texture, eng::Rect(0, 0, static_cast<float>(width), static_cast<float>(height))),
        name);
}
