// A headless engine over a fresh temporary asset folder, for the SDL-side tests.
//
// Tests write the files they need (images, archives, sheets, fonts) into the
// folder with the helpers below; the folder is the asset root and only search path.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/SheetPlist.h"
#include "engine/sdl/TextureArchive.h"
#include "tests/engine/sdl/TempFolder.h"

// Pixels are appended row by row as four bytes in the order R, G, B, A, so a 2 x 3 image holds 24
// bytes. A zero or negative area leaves the pixels empty while the given sizes stay as passed.
inline eng::RgbaImage solidImage(int w, int h, eng::Color4B c) {
    eng::RgbaImage img{w, h, {}};
    for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
    return img;
}

class EngineFixture : public ::testing::Test {
public:
    static constexpr eng::TextureKey kKey{{0x11111111, 0x22222222, 0x33333333, 0x44444444}};

    explicit EngineFixture(int width = 320, int height = 240) : width_(width), height_(height) {}

    // A fixture that overrides this must call it before anything else: the file helpers need
    // `root_`, and `driver()` needs the driver made here. The folder exists before it becomes the
    // asset root.
    void SetUp() override {
        root_ = uniqueTempFolder("engine");
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        eng::FileUtils::instance().setAssetRoot(root_.string());
        // The four key parts are the ones `writeSheet` encrypts with by default, so a sheet
        // written without an explicit key matches the key set here.
        for (int i = 0; i < 4; ++i) eng::TextureArchive::setKeyPart(i, kKey.parts[i]);
        driver_ = std::make_unique<eng::HeadlessDriver>(width_, height_);
        // A fatal failure in SetUp skips the test body, but gtest still runs TearDown, so the
        // folder is removed either way.
        ASSERT_TRUE(driver_->ok());
    }

    void TearDown() override {
        // Undoes SetUp in reverse: the driver goes while the asset folder is still there, then the
        // folder.
        driver_.reset();
        std::filesystem::remove_all(root_);
    }

    std::string path(std::string const& name) const { return (root_ / name).string(); }

    void writeText(std::string const& name, std::string const& text) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        std::ofstream(path(name), std::ios::binary) << text;
    }

    void writePng(std::string const& name, eng::RgbaImage const& image) const {
        std::filesystem::create_directories((root_ / name).parent_path());
        // An ASSERT in a helper returns only from the helper. The test is marked failed, but its
        // body runs on.
        ASSERT_TRUE(eng::saveImagePng(image, path(name)));
    }

    // A sheet "<name>.plist" + "<name>.pvr.ccz" of the given frames over `image`.
    void writeSheet(std::string const& name, eng::RgbaImage const& image,
                    std::vector<eng::SheetFrameInfo> const& frames, eng::TextureKey const& key = kKey) const {
        eng::SheetDescription sheet;
        sheet.frames = frames;
        sheet.textureFileName = name + ".pvr.ccz";
        sheet.width = float(image.width);
        sheet.height = float(image.height);
        // Written before the archive because `writeText` also creates the parent folder, which the
        // archive then goes into.
        writeText(name + ".plist", eng::writeSheetPlist(sheet));
        ASSERT_TRUE(eng::TextureArchive::writeFile(path(name + ".pvr.ccz"), image, &key));
    }

    // Runs a new scene (scaled by `scale`) and answers it.
    eng::Scene* runScene(float scale = 1) {
        eng::Scene* scene = eng::Scene::create();
        // Scaled before it is run, so its first frame already has the scale.
        scene->setScale(scale);
        eng::Director::instance().runWithScene(scene);
        return scene;
    }

    eng::HeadlessDriver& driver() { return *driver_; }

    int width_, height_;
    std::filesystem::path root_;
    std::unique_ptr<eng::HeadlessDriver> driver_;
};

// `x` and `y` place the frame in the sheet's image. The second rectangle starts at 0,0 with the
// full size, which the last two values repeat, so nothing counts as cut off.
inline eng::SheetFrameInfo untrimmedFrame(std::string const& name, float x, float y, float w, float h) {
    return {name, {x, y, w, h}, 0, 0, false, {0, 0, w, h}, w, h};
}
