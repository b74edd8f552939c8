// The game's sound effects: each name of the sound list is synthesised and
// written as Ogg Vorbis (44.1 kHz mono) to "snd/<name>.ogg".
#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The samples of one effect by its file name ("snd/wof-tick.ogg"); empty when unknown.
std::vector<float> synthesiseEffect(std::string const& fileName);

// Synthesises and encodes one effect; false when the name is unknown or writing fails.
bool writeSound(std::string const& fileName, std::string const& path);

} // namespace assetgen
