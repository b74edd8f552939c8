// Texture archives: round trips, the keystream, and every way a file can be bad.
#include "engine/sdl/TextureArchive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TempFolder.h"

using eng::RgbaImage;
using eng::TextureKey;
namespace TA = eng::TextureArchive;

namespace {

// Encodes small images into archives, damages the bytes in chosen places and checks that decoding
// either restores the exact pixels or refuses with a warning. An archive is a 28 byte header
// followed by the payload; the offsets used here are version 4, encryption flag 6, width 8, height
// 12, raw size 16, payload size 20 and checksum 24, with numbers stored lowest byte first.
// Decoding takes the key and a file name, which is used in the warnings.
constexpr TextureKey kKey{{0x5107a3e1, 0x9c4d2b76, 0x3e8f10ad, 0xd26b5c49}};

// Each channel follows its own rule, so swapped channels, rows or columns would show. Pixel (3,
// 2), for instance, is 21, 26, 1, 252.
RgbaImage gradient(int w, int h) {
    RgbaImage img{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.insert(img.pixels.end(), {uint8_t(x * 7), uint8_t(y * 13), uint8_t(x ^ y), uint8_t(255 - x)});
    return img;
}

} // namespace

// Round trips would also pass with a cipher that is wrong in the same way on both sides; fixed
// input and output pin it down. The two words are encrypted in place.
TEST(TextureArchive, XteaMatchesThePublishedTestVector) {
    TextureKey const key{{0x00010203, 0x04050607, 0x08090a0b, 0x0c0d0e0f}};
    uint32_t v[2] = {0x41424344, 0x45464748};
    TA::xteaEncrypt(v, key);
    EXPECT_EQ(v[0], 0x497df3d0u);
    EXPECT_EQ(v[1], 0x72612cb5u);
}

TEST(TextureArchive, RoundTripsEncryptedAndPlain) {
    RgbaImage const img = gradient(37, 21);
    // The cast gives both list elements one type, without which the list would not compile. A null
    // key means an unencrypted archive.
    for (TextureKey const* key : {&kKey, static_cast<TextureKey const*>(nullptr)}) {
        std::vector<uint8_t> const bytes = TA::encode(img, key);
        ASSERT_GT(bytes.size(), 28u);
        EXPECT_EQ(bytes[6], key ? 1 : 0) << "encryption flag";
        // The key is passed for the plain archive too, so the flag in the header has to decide
        // whether it is used.
        auto const back = TA::decode(bytes, kKey, "round.pvr.ccz");
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->width, 37);
        EXPECT_EQ(back->height, 21);
        EXPECT_EQ(back->pixels, img.pixels);
    }
}

TEST(TextureArchive, EncryptionChangesThePayload) {
    RgbaImage const img = gradient(16, 16);
    std::vector<uint8_t> const plain = TA::encode(img, nullptr);
    std::vector<uint8_t> const secret = TA::encode(img, &kKey);
    // Encryption must not change the length, which also lets the loop compare byte by byte.
    ASSERT_EQ(plain.size(), secret.size());
    size_t differing = 0;
    for (size_t i = 28; i < plain.size(); ++i) differing += plain[i] != secret[i];
    // The header is left out of the count. Bytes may agree by chance, so more than half must
    // differ and not all.
    EXPECT_GT(differing, (plain.size() - 28) / 2);
}

TEST(TextureArchive, WrongKeyIsAWarningNamingTheFile) {
    std::vector<uint8_t> const bytes = TA::encode(gradient(8, 8), &kKey);
    for (int part = 0; part < 4; ++part) {
        TextureKey wrong = kKey;
        // One flipped bit in each part in turn shows that all four parts of the key matter.
        wrong.parts[part] ^= 0x00010000;
        LogCapture log;
        EXPECT_FALSE(TA::decode(bytes, wrong, "gameui0.pvr.ccz").has_value()) << "part " << part;
        EXPECT_TRUE(log.contains("TEXTURE:", "gameui0.pvr.ccz"));
    }
}

TEST(TextureArchive, TruncatedFilesAreRefused) {
    std::vector<uint8_t> const bytes = TA::encode(gradient(20, 20), &kKey);
    // The lengths cover an empty file, a partial header, one byte short of a header, a header
    // without payload, half the file, and all but the last byte. Each must be reported as
    // truncated, even where another check would fail as well.
    for (size_t keep : {size_t(0), size_t(4), size_t(27), size_t(28), bytes.size() / 2, bytes.size() - 1}) {
        LogCapture log;
        std::vector<uint8_t> const cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep));
        EXPECT_FALSE(TA::decode(cut, kKey, "cut.pvr.ccz").has_value()) << keep << " bytes kept";
        EXPECT_TRUE(log.contains("cut.pvr.ccz", "truncated")) << keep << " bytes kept";
    }
}

TEST(TextureArchive, CorruptFilesAreRefused) {
    std::vector<uint8_t> const good = TA::encode(gradient(20, 20), &kKey);
    struct Case {
        char const* what;
        size_t offset;
        uint8_t mask;
    };
    // Every mask flips a single bit. In the 20 x 20 image the width becomes 21, the height 16, and
    // the raw size 1616 instead of 20 x 20 x 4 = 1600, so the fields no longer agree with one
    // another.
    Case const cases[] = {
        {"magic", 0, 0x20},        {"version", 4, 0x02},        {"width", 8, 0x01},
        {"height", 12, 0x04},      {"raw size", 16, 0x10},      {"payload size", 20, 0x01},
        {"crc", 24, 0x80},         {"payload start", 28, 0x40}, {"payload middle", 28 + (good.size() - 28) / 2, 0x01},
        {"payload end", good.size() - 1, 0x08},
    };
    for (Case const& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.offset] ^= c.mask;
        LogCapture log;
        EXPECT_FALSE(TA::decode(bad, kKey, "bad.pvr.ccz").has_value()) << c.what;
        EXPECT_TRUE(log.contains("TEXTURE:", "bad.pvr.ccz")) << c.what;
    }
    // The payload must fill the rest of the file exactly, so even one extra byte is refused.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(TA::decode(longer, kKey, "long.pvr.ccz").has_value()) << "trailing bytes";
}

TEST(TextureArchive, HugeDeclaredSizeIsRefusedWithoutAllocating) {
    std::vector<uint8_t> bytes = TA::encode(gradient(2, 2), &kKey);
    // 65536 x 65536 would ask for 16 GiB; the raw size field wraps, so patch both.
    bytes[8 + 2] = 1; // width 65536 + 2
    // The third byte counts 65536s, which makes the height 65538 as well. The pixel size then
    // exceeds 32 bits, so it has to be refused without trusting a wrapped product.
    bytes[12 + 2] = 1;
    LogCapture log;
    EXPECT_FALSE(TA::decode(bytes, kKey, "huge.pvr.ccz").has_value());
    EXPECT_TRUE(log.contains("huge.pvr.ccz", "size"));

    // A consistent 16384 x 16384 header (1 GiB of pixels) over a few bytes of payload.
    std::vector<uint8_t> small = TA::encode(gradient(2, 2), &kKey);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) small[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(8, 16384);
    put32(12, 16384);
    // The raw size agrees with width and height here, which leaves the comparison with the tiny
    // payload as the check that must refuse it.
    put32(16, 16384u * 16384u * 4u);
    EXPECT_FALSE(TA::decode(small, kKey, "bomb.pvr.ccz").has_value());
    EXPECT_TRUE(log.contains("bomb.pvr.ccz", "too large for the payload"));
}

TEST(TextureArchive, FilesRoundTripAndAMissingFileIsAWarning) {
    // The unique name serves as the start of a file name here; no folder is created.
    std::string const path = uniqueTempFolder("archive").string() + ".pvr.ccz";
    RgbaImage const img = gradient(5, 3);
    ASSERT_TRUE(TA::writeFile(path, img, &kKey));
    auto const back = TA::readFile(path, kKey);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels, img.pixels);
    // Removing the file frees the path for the second half, where the same path must be reported
    // as unreadable.
    std::remove(path.c_str());

    LogCapture log;
    EXPECT_FALSE(TA::readFile(path, kKey).has_value());
    EXPECT_TRUE(log.contains("TEXTURE:", path));
}

TEST(TextureArchive, KeyPartsAreSetByIndex) {
    // The key is shared by the whole process, so a copy is kept and put back at the end. The
    // checks between are EXPECTs, which carry on after a failure, so the restoring loop is still
    // reached.
    TextureKey const before = TA::key();
    for (int i = 0; i < 4; ++i) TA::setKeyPart(i, kKey.parts[i] + uint32_t(i));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(TA::key().parts[i], kKey.parts[i] + uint32_t(i));
    LogCapture log;
    // Valid indices run from 0 to 3, so 4 is the first one beyond the end and must give a warning.
    TA::setKeyPart(4, 1);
    EXPECT_TRUE(log.contains("TEXTURE:", "index 4"));
    for (int i = 0; i < 4; ++i) TA::setKeyPart(i, before.parts[i]);
}
