// The HUD tour renders every step with the game's art.
#include "tools/screenshots/HudShowcase.h"

#include <cstdlib>
#include <filesystem>

#include "app/startup/Dim.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/SpriteFrame.h"
#include "tests/support/TempDir.h"
#include "tests/widgets/support/HudTestSupport.h"
#include "tests/support/BuiltArt.h"

namespace {

class HudShowcaseTest : public HudTest {
protected:
    // The art is loaded last, once the base fixture, the asset root, Dim and the texture key are
    // set up.
    void SetUp() override {
        HudTest::SetUp();
        eng::FileUtils::instance().setAssetRoot(SLOTGAME_ASSET_ROOT);
        Dim::init();
        useBuildTextureKey();
        HudShowcase::loadArt();
    }
};

TEST_F(HudShowcaseTest, SavesOnePictureOfEveryStep) {
    // Stops the test here if the art did not load, before pictures are drawn without it.
    ASSERT_TRUE(eng::SpriteFrameCache::instance().hasSpriteFrame("reward/char-0.png"));
    ASSERT_TRUE(eng::SpriteFrameCache::instance().hasSpriteFrame("basic/topbar-back.png"));
    char const* wanted = std::getenv("SLOTGAME_SHOWCASE_OUT"); // to look at the pictures
    TempDir const temp("slotgame-hud-showcase");
    std::filesystem::path const dir = wanted != nullptr ? std::filesystem::path(wanted) : temp.path() / "shots";
    if (wanted != nullptr) {
        // The folder named in the variable is deleted with all it holds, so pictures of an earlier
        // run cannot pass for new ones. Point it at a folder that may be lost.
        std::filesystem::remove_all(dir);
    }

    std::vector<std::string> const names = HudShowcase::stepNames();
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "topbar");
    EXPECT_EQ(HudShowcase::renderToDirectory(*driver, dir.string()), static_cast<int>(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        char file[96];
        // The index starts at zero and has two digits, so the first file is
        // showcase-00-topbar.png.
        std::snprintf(file, sizeof file, "showcase-%02zu-%s.png", i, names[i].c_str());
        // For a missing file file_size throws, which fails the test as well.
        EXPECT_GT(std::filesystem::file_size(dir / file), 1000u) << file;
    }
}

TEST_F(HudShowcaseTest, AnUnwritableFolderIsAFailure) {
    TempDir const temp("slotgame-showcase-blocker");
    // A regular file stands where a parent folder is needed, so "inside" cannot be created
    // whatever rights the user has.
    std::filesystem::path const blocker = temp.path() / "blocker";
    std::FILE* file = std::fopen(blocker.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(HudShowcase::renderToDirectory(*driver, (blocker / "inside").string()), -1);
}

} // namespace
