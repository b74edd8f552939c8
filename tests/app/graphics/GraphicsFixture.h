// A headless engine over a temporary asset folder holding one small sheet
// ("test.plist" with frames "f1.png" .. "f3.png") and the placeholder image.
#pragma once

#include "app/graphics/GraphicsExt.h"
#include "app/graphics/SpriteBatchesManager.h"
#include "tests/engine/sdl/EngineFixture.h"
#include "tests/engine/sdl/LogCapture.h"

// Gives derived tests a running scene, a loaded three-frame sheet and a placeholder image. The
// files must be written before the sheet is loaded, so a derived SetUp has to call this one before
// it uses frames or the scene.
class GraphicsFixture : public EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        // The counts are static, so requests from an earlier test could otherwise hold back a
        // warning block.
        GraphicsExt::resetMissingSpriteReports();
        writePng("pixel_b.png", solidImage(2, 2, {0, 0, 0, 255}));
        std::vector<eng::SheetFrameInfo> frames;
        for (int i = 1; i <= 3; ++i) {
            eng::SheetFrameInfo frame;
            frame.name = "f" + std::to_string(i) + ".png";
            frame.frame = {float(i - 1) * 10, 0, 10, 10};
            frame.sourceColorRect = {0, 0, 10, 10};
            frame.sourceWidth = 10;
            frame.sourceHeight = 10;
            frames.push_back(frame);
        }
        writeSheet("test", solidImage(30, 10, {200, 100, 50, 255}), frames);
        ASSERT_TRUE(SpriteBatchesManager::manager()->loadSpriteBatch("test"));
        scene = runScene();
    }

    eng::Scene* scene = nullptr;
};
