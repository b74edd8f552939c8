// Image files (PNG, JPEG) through SDL2_image, as straight-alpha RGBA pixels,
// and PNG writing for screenshots and the generated test art.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/sdl/TextureArchive.h"

namespace eng {

// Reads an image file at a full path; nothing (logged "IMAGE: ...") on failure,
// a JPEG cut short included (the decoder would fill the missing part with grey).
std::optional<RgbaImage> loadImageFile(std::string const& path);

// True when the bytes start like a JPEG (the start-of-image marker).
bool looksLikeJpeg(std::string_view bytes);
// Walks a JPEG's segments and entropy-coded data: true when the stream
// reaches its end-of-image marker, false for a file cut short or garbled.
bool jpegIsComplete(std::string_view bytes);

// Writes RGBA pixels as a PNG file; false (logged) on failure.
bool saveImagePng(RgbaImage const& image, std::string const& path);

} // namespace eng
