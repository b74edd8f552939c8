// The review sheet: every frame on a checkerboard with its name under it.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/SheetPacker.h"

namespace assetgen {

// Lays the images out in rows at most `width` wide; big images are shown shrunk.
Image contactSheet(std::vector<NamedImage const*> const& images, int width = 2400);

} // namespace assetgen
