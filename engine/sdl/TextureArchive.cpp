// Texture archive encoding and decoding: header, zlib, CRC-32, XTEA-CTR.
#include "engine/sdl/TextureArchive.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace eng::TextureArchive {

namespace {

// Packs RGBA pixels into archive bytes and reads them back. encode deflates, encrypts if given a
// key, then writes the header with a CRC of the raw pixels; decode checks the header, undoes those
// steps in reverse and compares the CRC last. Header numbers go byte by byte, lowest first, so the
// layout does not depend on the machine. encode and decode use the key passed to them, not the one
// stored by setKeyPart, which callers fetch through key().
constexpr uint8_t kMagic[4] = {'S', 'G', 'T', 'X'};
constexpr uint16_t kVersion = 1;
constexpr uint16_t kFlagEncrypted = 1;
constexpr size_t kHeaderSize = 28;
constexpr uint32_t kCounterTag = 0x53475458; // "SGTX" read as a big-endian word
constexpr uint32_t kMaxSide = 16384;         // larger than any sheet; guards the allocation
constexpr uint64_t kMaxInflateRatio = 1032;  // deflate never expands a stream more than this

TextureKey gKey;

// Bytes are widened to unsigned before shifting, since a top byte of 128 or more would reach the
// sign bit of an int. Bytes 16, 2, 0, 0 read as 16 + 2 * 256 = 528.
uint32_t readU32(uint8_t const* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t readU16(uint8_t const* p) { return uint16_t(p[0] | p[1] << 8); }
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// XORs the keystream over the data; the same call encrypts and decrypts.
void applyKeystream(uint8_t* data, size_t size, TextureKey const& key) {
    uint8_t block[8];
    for (size_t n = 0; n < size; ++n) {
        // Each 8 data bytes use one cipher block, made from the block number and the fixed tag.
        // Byte 19 takes position 3 of block 2. The block's words are laid out lowest byte first,
        // which archives already written depend on.
        if (n % 8 == 0) {
            uint32_t v[2] = {uint32_t(n / 8), kCounterTag};
            xteaEncrypt(v, key);
            for (int i = 0; i < 4; ++i) {
                block[i] = uint8_t(v[0] >> (8 * i));
                block[4 + i] = uint8_t(v[1] >> (8 * i));
            }
        }
        data[n] ^= block[n % 8];
    }
}

uint32_t crcOf(uint8_t const* data, size_t size) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), data, uInt(size)));
}

std::optional<RgbaImage> fail(std::string const& fileName, char const* reason) {
    log("TEXTURE: cannot read archive %s: %s; the sheet is not loaded", fileName.c_str(), reason);
    return std::nullopt;
}

} // namespace

void setKeyPart(int index, uint32_t value) {
    if (index < 0 || index > 3) {
        log("TEXTURE: key part index %d out of range 0..3, ignored", index);
        return;
    }
    gKey.parts[index] = value;
}

TextureKey const& key() { return gKey; }

// Works in place, and unsigned wrap-around is part of the cipher. The sum must advance between the
// two halves: v0 mixes in the old value and v1 the new. No decrypting twin is needed, because
// counter mode runs the cipher forwards both ways.
void xteaEncrypt(uint32_t v[2], TextureKey const& key) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    constexpr uint32_t delta = 0x9E3779B9;
    for (int cycle = 0; cycle < 32; ++cycle) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.parts[sum & 3]);
        sum += delta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.parts[(sum >> 11) & 3]);
    }
    v[0] = v0;
    v[1] = v1;
}

std::vector<uint8_t> encode(RgbaImage const& image, TextureKey const* key) {
    size_t const rawSize = size_t(image.width) * size_t(image.height) * 4;
    // compressBound is the worst case, so the buffer cannot be too small. compress2 then stores
    // the real length in packedSize, and the buffer is cut to it.
    uLongf packedSize = compressBound(uLong(rawSize));
    std::vector<uint8_t> packed(packedSize);
    // The size comparison comes first so that compress2 is never told to read more bytes than the
    // image holds.
    if (rawSize != image.pixels.size() ||
        compress2(packed.data(), &packedSize, image.pixels.data(), uLong(rawSize), Z_BEST_COMPRESSION) != Z_OK) {
        log("TEXTURE: cannot encode a %dx%d image with %zu bytes of pixels", image.width, image.height,
            image.pixels.size());
        return {};
    }
    packed.resize(packedSize);
    // Encrypted after compression, because ciphertext has no patterns left to deflate.
    if (key) applyKeystream(packed.data(), packed.size(), *key);

    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    out.reserve(kHeaderSize + packed.size());
    putU16(out, kVersion);
    putU16(out, key ? kFlagEncrypted : 0);
    putU32(out, uint32_t(image.width));
    putU32(out, uint32_t(image.height));
    putU32(out, uint32_t(rawSize));
    putU32(out, uint32_t(packed.size()));
    putU32(out, crcOf(image.pixels.data(), rawSize));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::optional<RgbaImage> decode(std::span<const uint8_t> bytes, TextureKey const& key, std::string const& fileName) {
    if (bytes.size() < kHeaderSize) return fail(fileName, "truncated header");
    uint8_t const* h = bytes.data();
    if (std::memcmp(h, kMagic, 4) != 0) return fail(fileName, "not a texture archive (bad magic)");
    if (readU16(h + 4) != kVersion) return fail(fileName, "unsupported version");
    uint16_t const flags = readU16(h + 6);
    uint32_t const width = readU32(h + 8), height = readU32(h + 12);
    uint32_t const rawSize = readU32(h + 16), payloadSize = readU32(h + 20), crc = readU32(h + 24);
    // The sides are bounded before they are multiplied, so rawSize can be at most 16384 * 16384 *
    // 4 = 1073741824.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        uint64_t(width) * height * 4 != rawSize)
        return fail(fileName, "inconsistent image size");
    // Refuses an impossible claim before memory is reserved for it. A 100-byte payload allows
    // 103264 bytes, so a 1024x1024 image, needing 4194304, is turned away.
    if (rawSize > uint64_t(payloadSize) * kMaxInflateRatio + 64)
        return fail(fileName, "image size too large for the payload size");
    // The header test above keeps this subtraction from going below zero; adding the header size
    // to payloadSize instead could wrap where size_t has 32 bits.
    if (bytes.size() - kHeaderSize < payloadSize) return fail(fileName, "truncated payload");
    if (bytes.size() - kHeaderSize > payloadSize) return fail(fileName, "trailing bytes after the payload");

    // Copied because the keystream is applied in place and the input is read-only.
    std::vector<uint8_t> payload(bytes.begin() + kHeaderSize, bytes.end());
    if (flags & kFlagEncrypted) applyKeystream(payload.data(), payload.size(), key);

    RgbaImage image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(rawSize);
    uLongf unpackedSize = rawSize;
    int const status = uncompress(image.pixels.data(), &unpackedSize, payload.data(), uLong(payload.size()));
    // A stream longer than the buffer makes uncompress fail, while a shorter one succeeds with a
    // smaller unpackedSize, so both are tested.
    if (status != Z_OK || unpackedSize != rawSize)
        return fail(fileName, (flags & kFlagEncrypted) ? "cannot inflate (wrong key or corrupt data)"
                                                       : "cannot inflate (corrupt data)");
    if (crcOf(image.pixels.data(), rawSize) != crc)
        return fail(fileName, "checksum mismatch (wrong key or corrupt data)");
    return image;
}

bool writeFile(std::string const& path, RgbaImage const& image, TextureKey const* key) {
    std::vector<uint8_t> const bytes = encode(image, key);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also ends here, since writing to an unopened stream leaves it in a failed
    // state.
    if (!out) {
        log("TEXTURE: cannot write archive %s", path.c_str());
        return false;
    }
    return true;
}

std::optional<RgbaImage> readFile(std::string const& path, TextureKey const& key) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(path, "cannot open the file");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, key, path);
}

} // namespace eng::TextureArchive
