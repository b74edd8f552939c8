// Parsing of the asset list.
#include "tools/assetgen/AssetList.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetgen {

// Reads the asset list into entries in file order and answers questions about it by scanning them
// from the start. Names and kinds are compared exactly. Reading is all or nothing: one bad or
// repeated line gives no list at all. The pointers that find and findAll return lead into entries,
// so they hold only while the list lives and is not changed.
std::vector<std::string> AssetList::sheets() const {
    std::vector<std::string> out;
    for (AssetEntry const& e : entries) {
        // Any kind but these four words counts as a sheet name.
        if (e.kind == "file" || e.kind == "font" || e.kind == "sound" || e.kind == "alias") continue;
        if (std::find(out.begin(), out.end(), e.kind) == out.end()) out.push_back(e.kind);
    }
    return out;
}

AssetEntry const* AssetList::find(std::string const& name) const {
    for (AssetEntry const& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

std::vector<AssetEntry const*> AssetList::findAll(std::string const& name) const {
    std::vector<AssetEntry const*> out;
    for (AssetEntry const& e : entries)
        if (e.name == name) out.push_back(&e);
    return out;
}

std::optional<AssetList> readAssetList(std::string const& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: cannot read the asset list %s\n", path.c_str());
        return std::nullopt;
    }
    AssetList list;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Cutting before the split allows a comment after an entry, and also means that no name
        // can contain "#".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        AssetEntry e;
        // Blank and comment-only lines are skipped but still counted, so reported line numbers
        // match the file.
        if (!(words >> e.kind)) continue;
        bool const sized = e.kind != "font" && e.kind != "sound" && e.kind != "alias";
        // "file a.png 64 32" passes and "file a.png 64" fails. Words beyond the expected ones are
        // ignored.
        bool const ok = (words >> e.name) && (e.kind != "alias" || (words >> e.source)) &&
                        (!sized || ((words >> e.width >> e.height) && e.width > 0 && e.height > 0));
        if (!ok) {
            std::fprintf(stderr, "assetgen: %s:%d: malformed entry\n", path.c_str(), number);
            return std::nullopt;
        }
        // The kind must match too, so a name may be both a file and a frame, but it can have only
        // one alias line.
        bool const twice = std::any_of(list.entries.begin(), list.entries.end(),
                                       [&](AssetEntry const& o) { return o.name == e.name && o.kind == e.kind; });
        if (twice) {
            std::fprintf(stderr, "assetgen: %s:%d: %s listed twice\n", path.c_str(), number, e.name.c_str());
            return std::nullopt;
        }
        list.entries.push_back(e);
    }
    return list;
}

} // namespace assetgen
