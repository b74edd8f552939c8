// The assets the build wrote, checked against the asset list and read back
// the way the game reads them: sheets through the engine's frame cache with
// the build's key, images through its image loader, fonts through its font
// parser and sounds through libvorbisfile. Also checks the list against the
// names the game's code and rules ask for.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "core/ModelBuilder.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "engine/sdl/BitmapFontFile.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/HeadlessDriver.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureArchive.h"
#include "tests/support/TempDir.h"
#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/BitmapFontMaker.h"

using assetgen::AssetEntry;
using assetgen::AssetList;

namespace {

// Ends in a slash so that a listed name can be appended directly.
std::string const kMain = std::string(SLOTGAME_ASSET_ROOT) + "/main/";

// Read once and shared by the tests. An unreadable list becomes an empty one, over which a loop
// would check nothing, so SetUpTestSuite and the sound test assert that entries exist.
AssetList const& assetList() {
    static AssetList const list = [] {
        std::optional<AssetList> l = assetgen::readAssetList(SLOTGAME_ASSET_LIST);
        return l ? *l : AssetList{};
    }();
    return list;
}

// Copies the matching entries in list order. The kind is a fixed word such as "file", "font",
// "sound" or "alias", or the name of a sheet, which selects the frames on that sheet.
std::vector<AssetEntry> entriesOfKind(std::string const& kind) {
    std::vector<AssetEntry> out;
    for (AssetEntry const& e : assetList().entries)
        if (e.kind == kind) out.push_back(e);
    return out;
}

// Prepares the engine once for the whole suite: asset root and search path, then the texture key,
// then a headless driver. All of it must be in place before a test loads a sheet.
class BuiltSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(assetList().entries.empty());
        eng::FileUtils::instance().setAssetRoot(SLOTGAME_ASSET_ROOT);
        eng::FileUtils::instance().addSearchPath("main");
        uint32_t const key[4] = {SLOTGAME_TEXTURE_KEY_0, SLOTGAME_TEXTURE_KEY_1, SLOTGAME_TEXTURE_KEY_2, SLOTGAME_TEXTURE_KEY_3};
        for (int i = 0; i < 4; ++i) eng::TextureArchive::setKeyPart(i, key[i]);
        driver_ = new eng::HeadlessDriver(320, 240);
        ASSERT_TRUE(driver_->ok());
    }
    static void TearDownTestSuite() {
        // The cached frames refer to textures, so they are dropped while the driver still exists.
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        delete driver_;
        driver_ = nullptr;
    }
    static eng::HeadlessDriver* driver_;
};
eng::HeadlessDriver* BuiltSheets::driver_ = nullptr;

} // namespace

// An alias is a sheet loaded under its own name whose frames are listed under its source, so
// aliases join the loop and are resolved before the frames are looked up.
TEST_F(BuiltSheets, EverySheetLoadsWithEveryListedFrameAtItsSize) {
    std::vector<std::string> sheets = assetList().sheets();
    for (AssetEntry const& alias : entriesOfKind("alias")) sheets.push_back(alias.name);
    for (std::string const& sheet : sheets) {
        // Emptied before each sheet: an alias has the same frame names as its source, and frames
        // left from an earlier sheet would hide ones missing here.
        eng::SpriteFrameCache::instance().removeSpriteFrames();
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet + ".plist", sheet + ".pvr.ccz")) << sheet;
        // For an alias this is the sheet it stands for, for any other sheet its own name.
        std::string const source = [&] {
            for (AssetEntry const& a : entriesOfKind("alias"))
                if (a.name == sheet) return a.source;
            return sheet;
        }();
        for (AssetEntry const& e : entriesOfKind(source)) {
            eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(e.name);
            ASSERT_NE(frame, nullptr) << e.name << " missing from " << sheet;
            // The original size is the full listed one; the rectangle on the sheet may be
            // narrower, as when transparent edges are trimmed, but not wider.
            EXPECT_EQ(frame->originalSize(), eng::Size(float(e.width), float(e.height))) << e.name;
            EXPECT_LE(frame->rect().size.width, float(e.width)) << e.name;
        }
    }
}

TEST(BuiltFiles, EveryPlainImageLoadsAtItsListedSize) {
    for (AssetEntry const& e : entriesOfKind("file")) {
        std::optional<eng::RgbaImage> const img = eng::loadImageFile(kMain + e.name);
        ASSERT_TRUE(img.has_value()) << e.name;
        EXPECT_EQ(img->width, e.width) << e.name;
        EXPECT_EQ(img->height, e.height) << e.name;
        // The size check cannot tell a PNG saved under a .jpg name, so the first two bytes are
        // compared with the JPEG start marker, FF D8.
        if (e.name.ends_with(".jpg")) {
            std::ifstream in(kMain + e.name, std::ios::binary);
            unsigned char sig[2] = {};
            in.read(reinterpret_cast<char*>(sig), 2);
            EXPECT_TRUE(sig[0] == 0xFF && sig[1] == 0xD8) << e.name << " is not JPEG";
        }
    }
}

TEST(BuiltFiles, TheFontsParseAndCoverEveryCharacterOfTheGameTexts) {
    // Texts the screens write, besides amounts and numbers.
    std::string const texts = "  Loading..\n100%Level 12:  (45%)$ 1'234.56M COLLECT MORE\nCOINS LOADING.. Collect Continue "
                              "Free Spins Go! Play Bonus Take Reward Reward Today Tomorrow Next Day Collected PLAY PAYTABLE "
                              "Come back soon for new rewards! Loading...\nPlease wait 1:59:59";
    for (AssetEntry const& e : entriesOfKind("font")) {
        std::optional<eng::BitmapFontData> const font = eng::readBitmapFontFile(kMain + e.name);
        ASSERT_TRUE(font.has_value()) << e.name;
        EXPECT_GT(font->lineHeight, 0);
        // Only page 0 is loaded below, so a font spread over several pages must fail here.
        ASSERT_EQ(font->pageFiles.size(), 1u);
        std::optional<eng::RgbaImage> const page = eng::loadImageFile(kMain + font->pageFiles[0]);
        ASSERT_TRUE(page.has_value()) << font->pageFiles[0];
        EXPECT_EQ(page->width, font->scaleW);
        EXPECT_EQ(page->height, font->scaleH);
        for (unsigned id : assetgen::fontCharacters()) {
            // Codes above 126, the last printable ASCII character, are not checked.
            if (id > 126) continue;
            eng::FontGlyph const* g = font->glyph(id);
            ASSERT_NE(g, nullptr) << e.name << " lacks " << id;
            // A glyph must lie inside its page: at x 500 and width 20 it would need a page at
            // least 520 wide.
            EXPECT_LE(g->x + g->width, font->scaleW);
            EXPECT_LE(g->y + g->height, font->scaleH);
            // A space has nothing to draw and may be empty.
            if (id != ' ') {
                EXPECT_GT(g->width, 0) << e.name << " glyph " << id << " is empty";
            }
        }
        for (char c : texts) {
            if (c != '\n') {
                // The cast keeps a signed char from becoming a huge id when widened.
                EXPECT_NE(font->glyph(uint8_t(c)), nullptr) << e.name << " lacks '" << c << "'";
            }
        }
    }
}

TEST(BuiltFiles, TheTwoFontsShareTheirMetricsAndOnlyTheFirstHasAShadow) {
    std::optional<eng::BitmapFontData> const shadowed = eng::readBitmapFontFile(kMain + "font1.fnt");
    std::optional<eng::BitmapFontData> const plain = eng::readBitmapFontFile(kMain + "font2.fnt");
    ASSERT_TRUE(shadowed && plain);
    EXPECT_EQ(shadowed->lineHeight, plain->lineHeight);
    // Equal advances from '!' to '~', together with equal line heights, mean that a text keeps its
    // layout when one font replaces the other.
    for (unsigned id = 33; id < 127; ++id) EXPECT_EQ(shadowed->glyph(id)->xadvance, plain->glyph(id)->xadvance) << id;
    // Dark pixels exist only where the shadowed font draws its edge.
    auto darkShare = [](std::string const& page) {
        // Walks the RGBA pixels four bytes at a time. A pixel counts as visible above alpha 128
        // and as dark when its red is below 80: 250 dark among 1000 visible give 0.25, enough for
        // the shadowed font's limit of 0.2.
        std::optional<eng::RgbaImage> const img = eng::loadImageFile(kMain + page);
        size_t dark = 0, visible = 0;
        for (size_t i = 0; i < img->pixels.size(); i += 4)
            if (img->pixels[i + 3] > 128) {
                ++visible;
                if (img->pixels[i] < 80) ++dark;
            }
        // The lower bound of 1 makes a fully transparent page answer 0 instead of dividing by
        // zero.
        return double(dark) / double(std::max<size_t>(visible, 1));
    };
    EXPECT_GT(darkShare(shadowed->pageFiles[0]), 0.2);
    EXPECT_LT(darkShare(plain->pageFiles[0]), 0.01);
}

// Decodes each sound to its end, gathering the sum of squares and the highest absolute sample,
// then checks rate, length, loudness and peak.
TEST(BuiltFiles, EverySoundDecodesAndIsAudibleButNotClipped) {
    std::vector<AssetEntry> const sounds = entriesOfKind("sound");
    ASSERT_FALSE(sounds.empty());
    for (AssetEntry const& e : sounds) {
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen((kMain + e.name).c_str(), &vf), 0) << e.name;
        vorbis_info const* info = ov_info(&vf, -1);
        EXPECT_EQ(info->rate, 44100) << e.name;
        double sumSquares = 0, peak = 0;
        size_t count = 0;
        for (;;) {
            float** pcm = nullptr;
            int section = 0;
            // Answers the samples per channel, which may be fewer than the 4096 asked for, 0 at
            // the end and a negative code on an error. Hence only 0 is a proper way out of the
            // loop.
            long const n = ov_read_float(&vf, &pcm, 4096, &section);
            if (n <= 0) {
                EXPECT_EQ(n, 0) << e.name << " is corrupt";
                break;
            }
            for (int ch = 0; ch < info->channels; ++ch)
                for (long i = 0; i < n; ++i) {
                    sumSquares += double(pcm[ch][i]) * pcm[ch][i];
                    peak = std::max(peak, double(std::abs(pcm[ch][i])));
                    ++count;
                }
        }
        // Also closes the file that ov_fopen opened. `info` belongs to `vf` and must not be used
        // after this.
        ov_clear(&vf);
        double const seconds = double(count) / 44100.0;
        // The root mean square is the average loudness: samples alternating between 0.5 and -0.5
        // give 0.5. The lower bound of 1 covers a file without samples.
        double const rms = std::sqrt(sumSquares / double(std::max<size_t>(count, 1)));
        EXPECT_GT(seconds, 0.03) << e.name;
        EXPECT_LT(seconds, 3.0) << e.name << " is too long for an effect";
        EXPECT_GT(rms, 0.01) << e.name << " is nearly silent";
        EXPECT_GT(peak, 0.1) << e.name << " is too quiet";
        // Full scale is 1.0, so a peak of 0.98 or more is taken as clipping.
        EXPECT_LT(peak, 0.98) << e.name << " clips";
    }
}

// Runs the generator again with the build's list and key into a temporary folder, then compares
// each file it wrote with its namesake in the build.
TEST(BuiltFiles, ASecondRunWritesTheSameBytes) {
    // Threads, seeds and encoders must not change the output from run to run.
    TempDir const temp("slotgame-assetgen-rerun");
    ASSERT_FALSE(temp.path().empty());
    std::filesystem::path const out = temp.path() / "out";
    // The paths are quoted because the shell would split them at spaces. Only standard output is
    // discarded, so error messages still show.
    std::string const command = std::string("\"") + SLOTGAME_ASSETGEN + "\" --list \"" + SLOTGAME_ASSET_LIST + "\" --out \"" +
                                out.string() + "\" --key " + SLOTGAME_ASSET_KEY + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A file that cannot be opened reads as an empty string, so one missing from the build shows
    // up as a difference.
    auto bytes = [](std::filesystem::path const& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    size_t compared = 0;
    for (auto const& file : std::filesystem::recursive_directory_iterator(out)) {
        if (!file.is_regular_file()) continue;
        std::filesystem::path const rel = std::filesystem::relative(file.path(), out);
        EXPECT_EQ(bytes(file.path()), bytes(kMain + rel.string())) << rel << " differs between runs";
        ++compared;
    }
    // Keeps an empty or partial rerun from passing. A sheet counts twice, for its .plist and its
    // .pvr.ccz: 10 sounds, 5 images and 2 sheets need at least 19 files.
    EXPECT_GE(compared, entriesOfKind("sound").size() + entriesOfKind("file").size() + 2 * assetList().sheets().size());
}

// Takes the names from the rules themselves, so a symbol, page or day added there without a listed
// image fails here.
TEST(AssetListAgainstTheRules, EverySymbolPageAndDailyIconOfTheMachineIsListed) {
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    ASSERT_FALSE(model.logic_symbolsParams.empty());
    for (auto const& [id, params] : model.logic_symbolsParams)
        for (char const* kind : {"gameplay/slotico-", "gameplay/sloticoblur-"}) {
            // Each symbol needs a sharp and a blurred picture; for a sprite named "a" these are
            // gameplay/slotico-a.png and gameplay/sloticoblur-a.png, both 160 by 160.
            AssetEntry const* e = assetList().find(kind + params.spriteName + ".png");
            ASSERT_NE(e, nullptr) << kind << params.spriteName;
            EXPECT_EQ(e->width, 160);
            EXPECT_EQ(e->height, 160);
        }
    // Pages and days are numbered from 1, so the count itself is included.
    for (int page = 1; page <= ModelBuilder_BasicGame::getRulesPagesCount(); ++page)
        EXPECT_NE(assetList().find("paytable/page" + std::to_string(page) + ".png"), nullptr) << page;
    for (int day = 1; day <= ModelBuilder::DailyRewardCount(); ++day)
        EXPECT_NE(assetList().find("basic/daily-reward-day" + std::to_string(day) + ".png"), nullptr) << day;
}

TEST(AssetListAgainstTheCode, EveryImageNameWrittenInTheGameCodeIsListed) {
    // String literals naming an image in the game's own code (not the engine,
    // the tools or the tests); patterns with a printf conversion are skipped.
    std::regex const literal("\"([A-Za-z0-9_/\\-]+\\.(png|jpg))\"");
    // A set sorts the report and merges repeats of a name within one file; a name used in two
    // files is reported for both.
    std::set<std::string> missing;
    for (char const* folder : {"app", "scenes", "widgets", "slotmachine", "minigames", "state", "core"}) {
        std::filesystem::path const root = std::filesystem::path(SLOTGAME_SOURCE_ROOT) / folder;
        if (!std::filesystem::exists(root)) continue;
        for (auto const& file : std::filesystem::recursive_directory_iterator(root)) {
            std::string const ext = file.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(file.path());
            std::string line;
            while (std::getline(in, line)) {
                // Cut at the first "//", so an image named only in a line comment is not demanded.
                if (auto comment = line.find("//"); comment != std::string::npos) line.erase(comment);
                // One line may hold several names. The iterator keeps references to `line` and
                // `literal`, so neither may change during the loop.
                for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                    std::string const name = (*it)[1];
                    if (!assetList().find(name)) missing.insert(name + " (" + file.path().filename().string() + ")");
                }
            }
        }
    }
    // Gathered first and reported together, so one run shows all the missing names.
    std::string report;
    for (std::string const& m : missing) report += "\n  " + m;
    EXPECT_TRUE(missing.empty()) << "image names the game asks for but the asset list lacks:" << report;
}
