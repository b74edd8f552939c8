// The list of every asset the game asks for (frames.txt next to this file):
// each sheet frame with its sheet and size, each plain image with its size,
// the fonts and the sounds. The generator checks what it drew against it and
// the tests check the built files against it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

struct AssetEntry {
    std::string kind;   // a sheet name ("gameui0", ...), "file", "alias", "font" or "sound"
    std::string name;   // as the game asks for it: "gameplay/slotico-sym1.png", "back-main.jpg", "snd/wof-tick.ogg"
    std::string source; // for an alias: the sheet it copies
    int width = 0;      // pixels; 0 for fonts, sounds and aliases
    int height = 0;
};

struct AssetList {
    std::vector<AssetEntry> entries;

    std::vector<std::string> sheets() const;       // in first-use order
    // The first entry of that name; a name may be listed once per kind (an
    // image both as a file and as a sheet frame).
    AssetEntry const* find(std::string const& name) const;
    std::vector<AssetEntry const*> findAll(std::string const& name) const;
};

// Reads the list; lines are "kind name [width height]" or "alias name sheet",
// and "#" starts a comment.
// Answers nothing and prints the line on a malformed entry.
std::optional<AssetList> readAssetList(std::string const& path);

} // namespace assetgen
