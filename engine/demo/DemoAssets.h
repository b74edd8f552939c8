// Art the demo makes for itself at start-up, since the game's real art comes
// from the asset build: a small sheet ("demo.plist" + "demo.pvr.ccz", written
// with the archive writer and the build's key) and a 5 x 7 pixel bitmap font
// ("demo-font.fnt" + "demo-font_0.png") for upper-case letters and digits.
#pragma once

#include <string>

namespace demo {

// Writes every demo asset into `folder` (created if needed); false on failure.
bool writeDemoAssets(std::string const& folder);

} // namespace demo
