// Image files (PNG, JPEG) through SDL2_image, as straight-alpha RGBA pixels,
// and PNG writing for screenshots and the generated test art.
#pragma once

#include <optional>
#include <string>

#include "engine/sdl/TextureArchive.h"

namespace eng {

// Reads an image file at a full path; nothing (logged "IMAGE: ...") on failure.
std::optional<RgbaImage> loadImageFile(std::string const& path);

// Writes RGBA pixels as a PNG file; false (logged) on failure.
bool saveImagePng(RgbaImage const& image, std::string const& path);

} // namespace eng
