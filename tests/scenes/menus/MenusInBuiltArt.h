// Menu-screen tests in the asset build's art, for test targets that define
// SLOTGAME_ASSET_ROOT and link the build's texture key. SetUp opens the art as
// the game does, skips the test when there is no asset build, loads the sheets
// the fixture names and from then on keeps every log line that names a
// placeholder or a missing file in `artMisses`.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/graphics/SpriteBatchesManager.h"
#include "engine/base/Log.h"
#include "tests/support/BuiltArt.h"

template <class Fixture>
class MenusInBuiltArt : public Fixture {
protected:
    // `sheets` are loaded before the test (a round from the loader loads its own).
    explicit MenusInBuiltArt(std::vector<char const*> sheets = {}) : sheets_(std::move(sheets)) {}

    void SetUp() override {
        Fixture::SetUp();
        openBuiltArt(SLOTGAME_ASSET_ROOT);
        if (!std::filesystem::exists(std::filesystem::path(SLOTGAME_ASSET_ROOT) / "main" / "gameui0.plist")) {
            GTEST_SKIP() << "the asset build is missing: " << SLOTGAME_ASSET_ROOT;
        }
        for (char const* sheet : sheets_) {
            ASSERT_TRUE(SpriteBatchesManager::manager()->loadSpriteBatch(sheet)) << sheet;
        }
        eng::setLogSink([this](std::string const& line) {
            if (line.find("placeholder") != std::string::npos || line.find("FILE NOT FOUND") != std::string::npos) {
                artMisses.push_back(line);
            }
        });
    }

    void TearDown() override {
        eng::setLogSink([](std::string const&) {});
        Fixture::TearDown();
    }

    std::vector<std::string> artMisses;

private:
    std::vector<char const*> sheets_;
};
