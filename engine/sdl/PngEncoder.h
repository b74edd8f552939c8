// PNG encoding of straight-alpha RGBA pixels (screenshots, generated test art).
//
// The rows are Sub-filtered and deflated fast: screenshots are written by the
// dozen in the tests and the tour, where zlib's default level was most of their
// time, for files about a third larger.
#pragma once

#include <string>

#include "engine/sdl/TextureArchive.h"

namespace eng {

// The whole PNG file (8-bit RGBA, not interlaced); empty if the image is empty,
// its pixel count does not match its size, or zlib fails.
std::string encodePng(RgbaImage const& image);

} // namespace eng
