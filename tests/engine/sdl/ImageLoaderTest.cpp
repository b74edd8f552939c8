// Image files: a JPEG cut short is refused and reported like any other bad image.
#include "engine/sdl/ImageLoader.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Before each test one whole JPEG is written to disk and also kept in `jpeg_`. The tests load the
// file as it is, or cut the bytes and load or scan the shorter copy.
class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(folder_);
        // A gradient, so the compressed data is more than a few bytes.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface, nullptr);
        auto* pixels = static_cast<uint8_t*>(surface->pixels);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                // Rows are found through the pitch, the surface's own row length in bytes, which
                // may be larger than 64 * 4 = 256.
                uint8_t* p = pixels + y * surface->pitch + x * 4;
                // RGBA32 means the bytes lie as R, G, B, A in memory on either byte order. No
                // value wraps: the largest are 63 * 4 = 252, 47 * 5 = 235 and 63 * 3 = 189.
                p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 5), p[2] = uint8_t((x ^ y) * 3), p[3] = 255;
            }
        ASSERT_EQ(IMG_SaveJPG(surface, (folder_ / "whole.jpg").c_str(), 90), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
        std::ifstream in(folder_ / "whole.jpg", std::ios::binary);
        // The stream buffer iterator copies raw bytes; a formatted `char` iterator would skip
        // those that look like white space.
        jpeg_.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(jpeg_.size(), 200u);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string write(std::string const& name, std::string const& bytes) {
        std::string const path = (folder_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Named when the fixture is constructed, so SetUp can create the folder at once.
    fs::path folder_ = uniqueTempFolder("images");
    std::string jpeg_;
};

TEST_F(ImageLoaderTest, AWholeJpegLoads) {
    LogCapture log;
    auto const image = eng::loadImageFile((folder_ / "whole.jpg").string());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    // A good image must load silently, or the log checks for bad ones would prove little.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(eng::jpegIsComplete(jpeg_));
}

TEST_F(ImageLoaderTest, AJpegCutShortIsReported) {
    const double fractions[] = {0.1, 0.5, 0.9, 0.999};
    for (double fraction : fractions) {
        SCOPED_TRACE(fraction);
        // Rounded down, so even the largest fraction drops at least one byte: 1000 bytes are cut
        // to 999.
        size_t const length = size_t(double(jpeg_.size()) * fraction);
        std::string const path = write("cut.jpg", jpeg_.substr(0, length));
        // A new capture for each cut, so the message must come from this load and not from an
        // earlier round.
        LogCapture log;
        EXPECT_FALSE(eng::loadImageFile(path).has_value());
        EXPECT_TRUE(log.contains("IMAGE: cannot load", "cut.jpg"));
    }
}

// Tries each prefix from empty up to one byte short of the whole; the whole itself is expected to
// be complete in `AWholeJpegLoads`.
TEST_F(ImageLoaderTest, EveryCutOfAJpegIsIncomplete) {
    for (size_t length = 0; length < jpeg_.size(); ++length)
        EXPECT_FALSE(eng::jpegIsComplete(std::string_view(jpeg_).substr(0, length))) << length;
}

TEST(JpegMarkers, StructureDecidesCompleteness) {
    struct Case {
        const char* what;
        std::string bytes;
        bool complete;
    };
    using namespace std::string_literals;
    // The `s` suffix keeps the zero bytes inside these literals. A plain C string would end at the
    // first one.
    std::string const soi = "\xFF\xD8"s, eoi = "\xFF\xD9"s;
    // A segment's length counts its own two bytes: 4 here means the length field plus the two
    // bytes 01 02.
    std::string const app0 = "\xFF\xE0\x00\x04\x01\x02"s;
    std::string const sos = "\xFF\xDA\x00\x03\x01"s;
    // In scan data FF 00 is a stuffed FF and FF D0 a restart, so neither ends the scan. A length
    // of 0x1000 asks for 4096 bytes where three are left. In the FF E1 case the length 4 covers FF
    // D9 as payload, so no end marker remains.
    const Case cases[] = {
        {"empty", "", false},
        {"start and end only", soi + eoi, true},
        {"a segment", soi + app0 + eoi, true},
        {"scan data with a stuffed byte and a restart", soi + sos + "\x12\xFF\x00\x34\xFF\xD0\x56"s + eoi, true},
        {"scan data without an end", soi + sos + "\x12\x34\x56"s, false},
        {"a segment longer than the file", soi + "\xFF\xE0\x10\x00\x01"s, false},
        {"a segment length below 2", soi + "\xFF\xE0\x00\x01"s + eoi, false},
        {"an end marker inside a segment", soi + "\xFF\xE1\x00\x04\xFF\xD9"s, false},
        {"fill bytes before a marker", soi + "\xFF\xFF\xFF"s + eoi, true},
        {"not a marker where one is due", soi + "\x00\x01"s + eoi, false},
        {"a PNG", "\x89PNG\r\n\x1a\n"s, false},
    };
    for (auto const& c : cases) EXPECT_EQ(eng::jpegIsComplete(c.bytes), c.complete) << c.what;
}

// A written PNG reads back as the same pixels: straight alpha kept, every
// width's rows (the Sub filter reaches back one pixel), any byte value.
TEST_F(ImageLoaderTest, AWrittenPngReadsBackPixelForPixel) {
    struct Case {
        const char* what;
        int width, height;
    };
    const Case cases[] = {{"one pixel", 1, 1}, {"odd sizes", 7, 3}, {"a column", 1, 9}, {"a frame's width", 1136, 4}};
    for (Case const& c : cases) {
        eng::RgbaImage image{c.width, c.height, std::vector<uint8_t>(size_t(c.width) * size_t(c.height) * 4)};
        // Seeded from the width and wrapped modulo 2^32, which unsigned arithmetic defines, so the
        // bytes are the same on each run.
        uint32_t state = 12345u + uint32_t(c.width);
        for (uint8_t& byte : image.pixels) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // periods. Alpha is filled this way too, so colours under a low alpha must survive.
            byte = uint8_t(state >> 24);
        }
        // Named by width alone: the 1 x 1 and 1 x 9 cases both use 1.png, and the second
        // overwrites the first.
        std::string const path = (folder_ / (std::to_string(c.width) + ".png")).string();
        ASSERT_TRUE(eng::saveImagePng(image, path)) << c.what;
        auto const back = eng::loadImageFile(path);
        ASSERT_TRUE(back.has_value()) << c.what;
        EXPECT_EQ(back->width, c.width) << c.what;
        EXPECT_EQ(back->height, c.height) << c.what;
        // Compared as one truth value, so a mismatch does not print the buffers, which for 1136 x
        // 4 hold 18176 bytes.
        EXPECT_TRUE(back->pixels == image.pixels) << c.what;
    }
}

TEST_F(ImageLoaderTest, AnImageWhosePixelsDoNotMatchItsSizeIsNotWritten) {
    LogCapture log;
    // An empty image is refused even though its zero pixels match its size. The second needs 2 * 2
    // * 4 = 16 bytes and has 12; the third has a negative width.
    eng::RgbaImage const cases[] = {{0, 0, {}}, {2, 2, std::vector<uint8_t>(12)}, {-1, 4, {}}};
    for (eng::RgbaImage const& image : cases) {
        std::string const path = (folder_ / "bad.png").string();
        EXPECT_FALSE(eng::saveImagePng(image, path)) << image.width;
        EXPECT_FALSE(fs::exists(path)) << image.width;
    }
    // One line for each of the three refusals.
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(ImageLoaderTest, APngInAFolderThatIsNotThereIsReported) {
    LogCapture log;
    eng::RgbaImage const image{1, 1, {1, 2, 3, 4}};
    // `saveImagePng` does not create folders, which is why `EngineFixture::writePng` makes the
    // parent folder first.
    EXPECT_FALSE(eng::saveImagePng(image, (folder_ / "missing" / "a.png").string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("IMAGE: cannot write"), std::string::npos);
}

} // namespace
