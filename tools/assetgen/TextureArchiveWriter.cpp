// Texture archive encoding: zlib at a fixed level (same input, same bytes),
// CRC-32 of the pixels, XTEA-CTR keystream over the compressed payload.
#include "tools/assetgen/TextureArchiveWriter.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace assetgen {

namespace {

constexpr uint32_t kCounterWord = 0x53475458; // "SGTX"
// Four bytes of magic, two 16-bit fields and five 32-bit ones; it must match what encodeArchive
// puts before the payload.
constexpr size_t kHeader = 28;

// Only the enciphering direction exists, since counter mode uses the same block function to
// encrypt and to decrypt.
void xtea(uint32_t v[2], ArchiveKey const& key) {
    uint32_t v0 = v[0], v1 = v[1], sum = 0;
    for (int i = 0; i < 32; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key.parts[sum & 3]);
        sum += 0x9E3779B9u;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key.parts[(sum >> 11) & 3]);
    }
    v[0] = v0;
    v[1] = v1;
}

// XORs the data in place, so a second call with the same key restores it; encodeArchive and
// decodeArchive both rely on this.
void keystream(uint8_t* data, size_t size, ArchiveKey const& key) {
    uint8_t block[8] = {};
    for (size_t n = 0; n < size; ++n) {
        if (n % 8 == 0) {
            // Each 8-byte block is made from its own index: bytes 0 to 7 use counter 0, bytes 8 to
            // 15 counter 1.
            uint32_t v[2] = {uint32_t(n / 8), kCounterWord};
            xtea(v, key);
            for (int i = 0; i < 4; ++i) {
                block[i] = uint8_t(v[0] >> (8 * i));
                block[4 + i] = uint8_t(v[1] >> (8 * i));
            }
        }
        data[n] ^= block[n % 8];
    }
}

// The header fields are written low byte first whatever the host's byte order, as get32 reads them
// back.
void put16(std::vector<uint8_t>& o, uint32_t v) {
    o.push_back(uint8_t(v));
    o.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(uint8_t(v >> (8 * i)));
}
uint32_t get32(uint8_t const* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

} // namespace

std::optional<ArchiveKey> parseArchiveKey(std::string const& text) {
    std::string t = text;
    for (char& c : t)
        if (c == ';' || c == ',') c = ' ';
    std::istringstream words(t);
    ArchiveKey key;
    std::string word;
    int count = 0;
    while (words >> word) {
        if (count == 4) return std::nullopt;
        char* end = nullptr;
        // Base 0 takes the radix from the prefix, so a leading 0 means octal: "010" is 8.
        unsigned long long const v = std::strtoull(word.c_str(), &end, 0);
        // Trailing characters as in "12x" and values over 32 bits are refused rather than cut
        // down.
        if (!end || *end != '\0' || v > 0xffffffffull) return std::nullopt;
        key.parts[count++] = uint32_t(v);
    }
    if (count != 4) return std::nullopt;
    return key;
}

std::vector<uint8_t> encodeArchive(Image const& image, ArchiveKey const& key) {
    uLong const raw = uLong(image.rgba.size());
    // The worst-case size goes in as the capacity; compress2 replaces it with the real length, to
    // which the buffer is then shrunk.
    uLongf packedSize = compressBound(raw);
    std::vector<uint8_t> packed(packedSize);
    // An empty result means compression failed; main tests for it before writing.
    if (compress2(packed.data(), &packedSize, image.rgba.data(), raw, 6) != Z_OK) return {};
    packed.resize(packedSize);
    keystream(packed.data(), packed.size(), key);
    std::vector<uint8_t> out = {'S', 'G', 'T', 'X'};
    put16(out, 1);
    // Bit 0 of this field tells decodeArchive that the payload is encrypted.
    put16(out, 1);
    put32(out, uint32_t(image.width));
    put32(out, uint32_t(image.height));
    put32(out, uint32_t(raw));
    put32(out, uint32_t(packed.size()));
    // Taken over the plain pixels, so the check on reading covers decryption and decompression
    // together.
    put32(out, uint32_t(crc32(crc32(0, Z_NULL, 0), image.rgba.data(), uInt(raw))));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::optional<Image> decodeArchive(std::vector<uint8_t> const& bytes, ArchiveKey const& key) {
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "SGTX", 4) != 0) return std::nullopt;
    uint8_t const* h = bytes.data();
    if ((h[4] | h[5] << 8) != 1) return std::nullopt;
    bool const encrypted = (h[6] & 1) != 0;
    uint32_t const w = get32(h + 8), ht = get32(h + 12), raw = get32(h + 16), payload = get32(h + 20), crc = get32(h + 24);
    // The sides are limited before anything is allocated: 16384 x 16384 x 4 is 1 GiB, which fits
    // the 32-bit size field. The 64-bit product keeps larger values from wrapping into a match.
    if (w == 0 || ht == 0 || w > 16384 || ht > 16384 || uint64_t(w) * ht * 4 != raw) return std::nullopt;
    // The length must match exactly, so both truncated files and trailing bytes are refused.
    if (bytes.size() != kHeader + payload) return std::nullopt;
    std::vector<uint8_t> data(bytes.begin() + kHeader, bytes.end());
    if (encrypted) keystream(data.data(), data.size(), key);
    Image img{int(w), int(ht)};
    uLongf size = raw;
    // A wrong key turns the stream into noise that zlib normally rejects; the CRC below catches
    // what still unpacks. The call needs img.rgba to be already sized to raw bytes.
    if (uncompress(img.rgba.data(), &size, data.data(), uLong(data.size())) != Z_OK || size != raw) return std::nullopt;
    if (uint32_t(crc32(crc32(0, Z_NULL, 0), img.rgba.data(), uInt(raw))) != crc) return std::nullopt;
    return img;
}

} // namespace assetgen
