// Writer and reader of the texture archive (".pvr.ccz"): a 28-byte header,
// then the zlib stream of the RGBA pixels encrypted with XTEA in counter mode.
// The byte layout is in docs/FORMATS.md; the engine reads the same files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/assetgen/Image.h"

namespace assetgen {

struct ArchiveKey {
    uint32_t parts[4] = {0, 0, 0, 0};
};

// Parses "k0,k1,k2,k3" (decimal or 0x-hex, "," or ";" between the parts).
std::optional<ArchiveKey> parseArchiveKey(std::string const& text);

std::vector<uint8_t> encodeArchive(Image const& image, ArchiveKey const& key);
// Answers nothing on a wrong key, a bad header or corrupt data.
std::optional<Image> decodeArchive(std::vector<uint8_t> const& bytes, ArchiveKey const& key);

} // namespace assetgen
