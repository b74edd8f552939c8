// Plain image files: PNG through libpng and JPEG through libjpeg, written
// without timestamps so the same pixels always give the same bytes.
#pragma once

#include <optional>
#include <string>

#include "tools/assetgen/Image.h"

namespace assetgen {

bool writePng(std::string const& path, Image const& image);
bool writeJpeg(std::string const& path, Image const& image, int quality = 90);
std::optional<Image> readPng(std::string const& path);
std::optional<Image> readJpeg(std::string const& path);

// Writes every byte or answers false.
bool writeBytes(std::string const& path, void const* data, size_t size);

} // namespace assetgen
