// The headless tour from launch: slotgame --tour into a fresh folder, then every
// screenshot it must have saved is opened and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/Scene.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using GameRun = ProgramRun;

// Plays the tour in a separate process and judges the screenshots it saves, by file name and by
// pixels. shotNamed finds the file of a screen, placeholderPixels looks for the pattern drawn for
// a missing image, and colourCount tells a real picture from a blank frame. One test draws a
// missing image with the engine itself to prove that the pattern is detected, since a count of
// zero in the tour's shots means nothing otherwise. Pixels are read row by row, four bytes each.
GameRun runGame(std::string const& args) {
    return runProgram(std::string(SLOTGAME_PROGRAM) + " " + args + " 2>&1");
}

// The screens the tour passes through, in order (the files are "NN-<name>.png").
std::vector<std::string> const kScreens = {
    "loader", "daily-bonus", "daily-bonus-collected", "main-menu", "rules-book-page-1", "rules-book-page-2",
    "rules-book-page-3", "gameplay", "gameplay-spinning", "gameplay-winning-line", "bet-limit-hint", "coin-shower",
    "free-spins-won",
    "free-spins-playing", "bonus-during-free-spins", "bonus-won", "bonus-wheel", "bonus-wheel-spinning", "bonus-wheel-stopped",
    "bonus-wheel-reward", "double-up", "double-up-won", "double-up-collected", "double-up-lost", "auto-spin-panel",
    "top-bar-menu", "statistics", "leave-dialog", "back-in-menu", "settings", "out-of-coins", "out-of-coins-collect",
    "history", "short-time-bonus-due",
    "short-time-bonus", "short-time-bonus-countdown", "rewarded-video", "rewarded-video-reward", "exit-dialog",
    "exit-offer-wheel", "exit-offer-wheel-reward", "goodbye", "level-up", "house-ad"};

// The file whose name ends in "-<name>.png"; empty when there is none.
fs::path shotNamed(fs::path const& folder, std::string const& name) {
    std::string const suffix = "-" + name + ".png";
    // Folder order is unspecified, so if two files carried the same screen name either could be
    // returned.
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string const file = entry.path().filename().string();
        // Exactly two characters must stand before the suffix. For "bonus-wheel",
        // "17-bonus-wheel.png" fits with 2 + 16 characters, while a longer name with the same
        // ending, or a number of three digits, does not.
        if (file.size() == suffix.size() + 2 && file.compare(2, std::string::npos, suffix) == 0) {
            return entry.path();
        }
    }
    return {};
}

// Leaves a little room for rounding: (251, 3, 255) counts, (250, 9, 250) does not. Alpha is
// ignored.
bool isMagenta(uint8_t const* p) { return p[0] >= 250 && p[1] <= 8 && p[2] >= 250; }

// Pixels at the centre of a 3x3 block of the missing-image check's magenta.
int placeholderPixels(eng::RgbaImage const& image) {
    int found = 0;
    // Widened before multiplying, so a large image cannot overflow int. In an image 320 wide,
    // pixel (2, 1) starts at byte (320 + 2) * 4 = 1288.
    auto at = [&](int x, int y) { return &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4]; };
    // The outermost pixels are left out because they lack neighbours, so an image smaller than 3x3
    // gives 0.
    for (int y = 1; y + 1 < image.height; ++y) {
        for (int x = 1; x + 1 < image.width; ++x) {
            // All nine pixels must match, so single magenta pixels and thin lines in the artwork
            // do not count. A solid 5x5 area gives 9 centres.
            bool block = true;
            for (int dy = -1; dy <= 1 && block; ++dy) {
                for (int dx = -1; dx <= 1 && block; ++dx) {
                    block = isMagenta(at(x + dx, y + dy));
                }
            }
            found += block ? 1 : 0;
        }
    }
    return found;
}

// How many distinct colours (coarsely binned): a blank or one-colour frame has very few.
int colourCount(eng::RgbaImage const& image) {
    // One flag for each bin: 16 levels each of red, green and blue make 4096.
    std::vector<bool> seen(4096, false);
    int count = 0;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        // Keeps the top four bits of each channel, so close shades share a bin. (200, 100, 50)
        // gives 12, 6 and 3, which is bin 12 * 256 + 6 * 16 + 3 = 3171.
        int const bin = (image.pixels[i] >> 4) << 8 | (image.pixels[i + 1] >> 4) << 4 | (image.pixels[i + 2] >> 4);
        if (!seen[size_t(bin)]) {
            seen[size_t(bin)] = true;
            ++count;
        }
    }
    return count;
}

TEST(TourTest, PlaceholderCheckFindsTheEnginesMissingImage) {
    eng::HeadlessDriver driver(320, 200);
    ASSERT_TRUE(driver.ok());
    eng::Scene* scene = eng::Scene::create();
    eng::Sprite* missing = eng::Sprite::createWithSpriteFrameName("no/such/frame.png");
    // Enlarged so that the magenta areas are wide enough to hold many full 3x3 blocks.
    missing->setScale(6.0f);
    missing->setPosition(160, 100);
    scene->addChild(missing);
    eng::Director::instance().runWithScene(scene);
    driver.step();
    EXPECT_GT(placeholderPixels(driver.capture()), 100);

    // Hiding the sprite and drawing again must bring the count to zero, which shows that it came
    // from the sprite and not from the background.
    missing->setVisible(false);
    driver.step();
    EXPECT_EQ(placeholderPixels(driver.capture()), 0);
}

TEST(TourTest, PlaysEveryScreenFromLaunchAndSavesAFaultlessShotOfEach) {
    TempDir temp("slotgame-tour");
    ASSERT_FALSE(temp.path().empty());
    fs::path const folder = temp.path() / "shots";
    GameRun const run = runGame("--tour " + folder.string());
    ASSERT_EQ(run.status, 0) << run.output;
    // The program's own output is searched too, which covers moments between screenshots.
    EXPECT_EQ(run.output.find("placeholder"), std::string::npos) << "an image was missing on the way:\n" << run.output;

    for (std::string const& name : kScreens) {
        SCOPED_TRACE(name);
        fs::path const file = shotNamed(folder, name);
        // Stops here, since without a file there is nothing to load or measure.
        ASSERT_FALSE(file.empty()) << "no screenshot of " << name;
        std::optional<eng::RgbaImage> image = eng::loadImageFile(file.string());
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, 1136);
        EXPECT_EQ(image->height, 640);
        EXPECT_EQ(placeholderPixels(*image), 0);
        EXPECT_GT(colourCount(*image), 40) << "the frame is (nearly) blank";
    }
    // This name has no two-digit number in front, so shotNamed would not find it.
    EXPECT_FALSE(fs::exists(folder / "failed-step.png"));

    // What came up on the way (level-ups, house ads) is shot too: no placeholder there either.
    int shots = 0;
    for (auto const& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        ++shots;
        std::optional<eng::RgbaImage> image = eng::loadImageFile(entry.path().string());
        ASSERT_TRUE(image.has_value()) << entry.path();
        EXPECT_EQ(placeholderPixels(*image), 0) << entry.path();
    }
    // More files than listed screens are allowed, because extra shots may be taken on the way.
    EXPECT_GE(shots, static_cast<int>(kScreens.size()));
}

TEST(TourTest, TheSameSeedGivesTheSameScreens) {
    TempDir temp("slotgame-tour-again");
    ASSERT_FALSE(temp.path().empty());
    // Neither run names a seed, so the tour's default start must be repeatable. Separate folders
    // keep both sets of shots for the comparison.
    GameRun const first = runGame("--tour " + (temp.path() / "a").string());
    GameRun const second = runGame("--tour " + (temp.path() / "b").string());
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    // Taken from early to late in the tour, so runs that drift apart midway are likely to show it.
    for (char const* name : {"main-menu", "bonus-wheel-reward", "double-up-lost", "goodbye"}) {
        std::optional<eng::RgbaImage> a = eng::loadImageFile(shotNamed(temp.path() / "a", name).string());
        std::optional<eng::RgbaImage> b = eng::loadImageFile(shotNamed(temp.path() / "b", name).string());
        ASSERT_TRUE(a.has_value() && b.has_value()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel data.
        EXPECT_TRUE(a->pixels == b->pixels) << name << " differs between two runs";
    }
}

TEST(TourTest, AFolderThatCannotBeMadeStopsTheTour) {
    // On Linux, /proc is a virtual file system in which programs cannot create folders, whatever
    // their rights.
    GameRun const run = runGame("--tour /proc/slotgame-tour-cannot-be-here");
    EXPECT_NE(run.status, 0) << run.output;
}

} // namespace
