// One frame of 500 sprites turning and fading on the software renderer at
// 1136 x 640: update and draw, the update alone, and, as the yardstick, the
// same 500 blended SDL_RenderCopyExF calls made directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/TextureCache.h"

namespace {

constexpr int kSprites = 500;
constexpr int kWidth = 1136, kHeight = 640;

// An 80 x 80 disc with a soft edge, so every pixel of a copy blends.
eng::RgbaImage disc() {
    eng::RgbaImage img{80, 80, {}};
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            float const d = std::hypot(float(x) - 39.5f, float(y) - 39.5f) / 40.0f;
            uint8_t const a = d >= 1 ? 0 : uint8_t(255 * std::min(1.0f, (1 - d) * 4));
            img.pixels.insert(img.pixels.end(), {uint8_t(200 + x / 2), uint8_t(100 + y), 60, a});
        }
    return img;
}

eng::Vec2 placeOf(int i) { return {20 + float(i % 25) * 45, 20 + float(i / 25) * 30}; }

void buildScene(eng::Texture* texture) {
    eng::Scene* scene = eng::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(texture, eng::Rect(0, 0, 80, 80));
        s->setPosition(placeOf(i));
        s->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f + float(i % 7) * 0.1f, 90)));
        s->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeTo::create(0.5f, 64), eng::FadeTo::create(0.5f, 255))));
        scene->addChild(s);
    }
    eng::Director::instance().runWithScene(scene);
}

void BM_UpdateAndDraw500Sprites(benchmark::State& state) {
    eng::HeadlessDriver driver(kWidth, kHeight);
    buildScene(eng::TextureCache::instance().addImage(disc(), "disc"));
    driver.step(); // the scene enters
    eng::Director::instance().setDrawOnDemand(false); // every frame drawn, as in the window
    for (auto _ : state) {
        driver.step();
        SDL_RenderFlush(driver.renderer().sdl()); // SDL batches draws: make them happen
    }
}
BENCHMARK(BM_UpdateAndDraw500Sprites)->Unit(benchmark::kMillisecond);

void BM_UpdateOnly500Sprites(benchmark::State& state) {
    eng::HeadlessDriver driver(kWidth, kHeight);
    buildScene(eng::TextureCache::instance().addImage(disc(), "disc"));
    driver.step();
    eng::Director::instance().setRenderer(nullptr);
    for (auto _ : state) driver.step();
}
BENCHMARK(BM_UpdateOnly500Sprites)->Unit(benchmark::kMicrosecond);

// The same frame as SDL calls alone: clear, then per sprite alpha mod and a
// rotated copy about its centre.
void BM_DirectRenderCopyEx500(benchmark::State& state) {
    eng::HeadlessDriver driver(kWidth, kHeight);
    eng::RefPtr<eng::SdlTexture> texture = driver.renderer().createTexture(disc(), "disc");
    SDL_Renderer* sdl = driver.renderer().sdl();
    SDL_Texture* handle = texture->handle();
    std::vector<SDL_FRect> rects;
    for (int i = 0; i < kSprites; ++i) {
        eng::Vec2 const p = placeOf(i);
        rects.push_back({p.x - 40, float(kHeight) - p.y - 40, 80, 80});
    }
    SDL_Rect const source{0, 0, 80, 80};
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            float const t = float(frame) / 60.0f;
            SDL_SetTextureColorMod(handle, 255, 255, 255);
            SDL_SetTextureAlphaMod(handle, uint8_t(160 + 95 * std::sin(t + float(i))));
            SDL_RenderCopyExF(sdl, handle, &source, &rects[size_t(i)], double(t * 90 + float(i)), nullptr,
                              SDL_FLIP_NONE);
        }
        SDL_RenderFlush(sdl);
    }
}
BENCHMARK(BM_DirectRenderCopyEx500)->Unit(benchmark::kMillisecond);

} // namespace
