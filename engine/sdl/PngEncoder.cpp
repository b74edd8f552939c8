/*
 * Turns 8-bit RGBA pixels into a complete PNG held in a string. The rows are filtered into one
 * buffer, zlib packs that buffer in a single call, and the signature is followed by the IHDR, IDAT
 * and IEND chunks in that order. Dimensions that do not match the pixel data, or a failed
 * compression, give an empty string.
 */
#include "engine/sdl/PngEncoder.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace eng {

namespace {

// PNG stores integers with the highest byte first, whatever the machine's own order: 258 becomes
// 0, 0, 1, 2.
void putBigEndian(std::string& out, uint32_t value) {
    out.push_back(char(value >> 24));
    out.push_back(char(value >> 16));
    out.push_back(char(value >> 8));
    out.push_back(char(value));
}

// Length, type, data and the CRC of type and data.
void putChunk(std::string& out, char const (&type)[5], std::string_view data) {
    putBigEndian(out, uint32_t(data.size()));
    size_t const typeAt = out.size();
    out.append(type, 4);
    out.append(data);
    // Taken only after both appends, as either may move the string's buffer.
    auto const* crcFrom = reinterpret_cast<Bytef const*>(out.data() + typeAt);
    putBigEndian(out, uint32_t(crc32(crc32(0, nullptr, 0), crcFrom, uInt(4 + data.size()))));
}

} // namespace

std::string encodePng(RgbaImage const& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        return {};
    }
    size_t const rowBytes = size_t(image.width) * 4;
    // Each row: the filter byte (1, Sub), then each byte less the one a pixel before.
    std::vector<uint8_t> filtered(size_t(image.height) * (rowBytes + 1));
    uint8_t* out = filtered.data();
    for (int y = 0; y < image.height; ++y) {
        uint8_t const* row = image.pixels.data() + size_t(y) * rowBytes;
        *out++ = 1;
        for (size_t i = 0; i < 4; ++i) *out++ = row[i];
        // The difference wraps modulo 256, and a decoder's addition wraps back: 5 after 250 is
        // stored as 11.
        for (size_t i = 4; i < rowBytes; ++i) *out++ = uint8_t(row[i] - row[i - 4]);
    }

    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, filtered.data(), uLong(filtered.size()),
                  Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    // compressBound() gave the worst case; compress2() has since put the real size in packedSize.
    packed.resize(packedSize);

    std::string header;
    putBigEndian(header, uint32_t(image.width));
    putBigEndian(header, uint32_t(image.height));
    header += std::string{8, 6, 0, 0, 0}; // 8 bits, RGBA, deflate, adaptive filters, not interlaced

    std::string png("\x89PNG\r\n\x1a\n", 8);
    // 25 is the whole IHDR chunk, 13 bytes of data plus 12 of length, type and CRC; the two 12s
    // are that overhead for IDAT and IEND.
    png.reserve(8 + 25 + packed.size() + 12 + 12);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", {});
    return png;
}

} // namespace eng
