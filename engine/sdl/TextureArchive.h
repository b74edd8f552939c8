// The texture archive (".pvr.ccz"): the game's own container for sheet pixels.
//
// A 28-byte header (magic "SGTX", version 1, flags, size, CRC-32) followed by
// the zlib stream of the RGBA pixels, encrypted with XTEA in counter mode under
// the 128-bit key handed over at start-up. docs/FORMATS.md has the byte layout.
// This file needs only zlib: the asset generator links it to write archives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// The 128-bit archive key as four 32-bit parts k0..k3.
struct TextureKey {
    uint32_t parts[4] = {0, 0, 0, 0};
};

// Straight-alpha RGBA pixels, 4 bytes per pixel, rows top to bottom.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

namespace TextureArchive {

// The key used to read archives; set once at start-up, before the first sheet.
void setKeyPart(int index, uint32_t value);
TextureKey const& key();

// Encodes pixels into archive bytes; a null key writes an unencrypted archive.
std::vector<uint8_t> encode(RgbaImage const& image, TextureKey const* key);

// Decodes archive bytes; on any fault (wrong key, truncated or corrupt data)
// logs a warning naming `fileName` and answers nothing.
std::optional<RgbaImage> decode(std::span<const uint8_t> bytes, TextureKey const& key, std::string const& fileName);

// File forms of the two above; they log and answer false / nothing on failure.
bool writeFile(std::string const& path, RgbaImage const& image, TextureKey const* key);
std::optional<RgbaImage> readFile(std::string const& path, TextureKey const& key);

// XTEA (32 cycles) of one block; exposed for the tests of the keystream.
void xteaEncrypt(uint32_t v[2], TextureKey const& key);

} // namespace TextureArchive

} // namespace eng
