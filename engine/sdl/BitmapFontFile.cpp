// BMFont text-format parsing: one tag per line followed by key=value pairs.
#include "engine/sdl/BitmapFontFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/base/Log.h"

namespace eng {

FontGlyph const* BitmapFontData::glyph(uint32_t id) const {
    // The pointer leads into the map's own element. Later insertions leave it valid, but it dies
    // with the font or when that glyph is erased.
    auto const it = glyphs.find(id);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BitmapFontData::kerning(uint32_t first, uint32_t second) const {
    if (kernings.empty()) return 0;
    // The shift binds tighter than the |, so the first id fills the upper 32 bits and the second
    // the lower. First 65 and second 86 give 65 * 4294967296 + 86 = 279172874326, the same key
    // parseBitmapFont stores.
    auto const it = kernings.find(uint64_t(first) << 32 | second);
    return it == kernings.end() ? 0 : it->second;
}

namespace {

// One line: its tag and its attributes (quoted values have their quotes removed).
struct FntLine {
    std::string tag;
    bool openQuote = false; // a quoted value without its closing quote (the line was cut)
    // The transparent std::less<> lets integer() search with a string_view without building a
    // string for it.
    std::map<std::string, std::string, std::less<>> values;

    // Succeeds only when the whole value is a decimal number: "12" is taken, "12px" is refused
    // because strtol stops at the p. On failure `out` keeps its earlier value, which the count
    // check in parseBitmapFont relies on.
    bool integer(std::string_view key, int& out) const {
        auto const it = values.find(key);
        // An empty value has to be refused here: strtol would stop at once on the terminator, and
        // that would look like a well-formed 0.
        if (it == values.end() || it->second.empty()) return false;
        char* end = nullptr;
        long const v = std::strtol(it->second.c_str(), &end, 10);
        if (*end != '\0') return false;
        out = int(v);
        return true;
    }
};

// Walks the line once with a shared index. For example, page id=0 file="a b.png" gives the tag
// page and the values id = 0 and file = a b.png; the quotes are what let a value hold spaces.
// Carriage returns count as spaces, so files with Windows line ends parse the same.
FntLine splitLine(std::string_view line) {
    FntLine out;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
    while (true) {
        skipSpaces();
        if (i >= line.size()) break;
        std::string key;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                ++i;
                while (i < line.size() && line[i] != '"') value += line[i++];
                // Stopping before the end means the closing quote was found and is stepped over;
                // reaching the end means it is missing.
                if (i < line.size())
                    ++i;
                else
                    out.openQuote = true;
            } else {
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        // A key without "=" is kept with an empty value, which integer() then refuses. When a key
        // is repeated on a line, the last value wins.
        out.values[key] = value;
    }
    return out;
}

// Answers the empty optional itself, so each failing check can log and leave in one return
// statement, and the half-filled font is dropped.
std::optional<BitmapFontData> malformed(std::string const& fileName, std::string const& why) {
    log("FONT: %s: %s; the font is not loaded", fileName.c_str(), why.c_str());
    return std::nullopt;
}

} // namespace

// Reads the text in one pass, then checks what only the whole file can show. The common line must
// come before page and char lines, because both are checked against its page count.
std::optional<BitmapFontData> parseBitmapFont(std::string_view text, std::string const& fileName) {
    BitmapFontData font;
    bool haveCommon = false;
    int pages = 0, lineNumber = 0;
    // What the "chars" and "kernings" lines announce, and the lines actually read:
    // fewer lines than announced is a file cut short.
    int charsAnnounced = -1, kerningsAnnounced = -1, charLines = 0, kerningLines = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Text after the last line break is still parsed as a line, so an error inside it is
        // reported with its line number before the general check after the loop. `start` then
        // lands past the end and stops the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view const raw = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        FntLine const line = splitLine(raw);
        auto bad = [&](char const* what) {
            return malformed(fileName, "line " + std::to_string(lineNumber) + ": " + what);
        };
        if (line.openQuote) return bad("a quoted value is not closed");
        if (line.tag == "chars" || line.tag == "kernings") {
            // The reference lets integer() store straight into the right counter. Without a count
            // the counter stays at -1, and the comparison at the end can never fail for it.
            int& announced = line.tag == "chars" ? charsAnnounced : kerningsAnnounced;
            if (line.values.count("count") != 0 && (!line.integer("count", announced) || announced < 0))
                return bad("malformed count");
        } else if (line.tag == "common") {
            // A second one would change the page count under the glyphs already read.
            if (haveCommon) return bad("a second common line");
            // The page count is bounded before it sizes the vector below.
            if (!line.integer("lineHeight", font.lineHeight) || !line.integer("base", font.base) ||
                !line.integer("scaleW", font.scaleW) || !line.integer("scaleH", font.scaleH) ||
                !line.integer("pages", pages) || font.lineHeight <= 0 || pages < 1 || pages > 64)
                return bad("malformed common line");
            // Each page starts with an empty name; one still empty after the loop had no page
            // line.
            font.pageFiles.assign(size_t(pages), std::string());
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            auto const file = line.values.find("file");
            // The order matters: `file` is compared with end() before it is read, and the name is
            // known not to be empty before its first character is. Absolute names and names with
            // ".." anywhere are refused.
            if (!haveCommon || !line.integer("id", id) || id < 0 || id >= pages || file == line.values.end() ||
                file->second.empty() || file->second.find("..") != std::string::npos || file->second[0] == '/')
                return bad("malformed page line");
            font.pageFiles[size_t(id)] = file->second;
        } else if (line.tag == "char") {
            FontGlyph g;
            int id = 0;
            if (!line.integer("id", id) || id < 0 || !line.integer("x", g.x) || !line.integer("y", g.y) ||
                !line.integer("width", g.width) || !line.integer("height", g.height) ||
                !line.integer("xoffset", g.xoffset) || !line.integer("yoffset", g.yoffset) ||
                !line.integer("xadvance", g.xadvance) || g.width < 0 || g.height < 0)
                return bad("malformed char line");
            // The page is optional and falls back to 0. The range check that follows makes g.page
            // a valid index into pageFiles for every stored glyph.
            if (!line.integer("page", g.page)) g.page = 0;
            if (!haveCommon || g.page < 0 || g.page >= pages) return bad("char on an unknown page");
            g.id = uint32_t(id);
            // A repeated id replaces the earlier glyph, yet both lines are counted, since the
            // announced number is compared with lines and not with distinct glyphs.
            font.glyphs[g.id] = g;
            ++charLines;
        } else if (line.tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!line.integer("first", first) || !line.integer("second", second) || !line.integer("amount", amount))
                return bad("malformed kerning line");
            // Going through uint32_t keeps a negative second id from spreading its sign bits over
            // the first id in the upper half.
            font.kernings[uint64_t(uint32_t(first)) << 32 | uint32_t(second)] = amount;
            ++kerningLines;
        }
        // "info" and unknown tags carry nothing the labels need.
    }
    // Every line of a BMFont file ends with a line break: text after the last one was cut off.
    if (!text.empty() && text.back() != '\n') return malformed(fileName, "the last line is not ended (the file is cut short)");
    // Empty text runs no loop and has no last line to check, so it ends up here.
    if (!haveCommon) return malformed(fileName, "no common line");
    for (std::string const& page : font.pageFiles)
        if (page.empty()) return malformed(fileName, "a page has no file");
    if (font.glyphs.empty()) return malformed(fileName, "no glyphs");
    // More lines than announced are accepted. In the message, max() shows a missing count as 0
    // instead of -1.
    if (charLines < charsAnnounced || kerningLines < kerningsAnnounced)
        return malformed(fileName, "the file is cut short (" + std::to_string(charLines) + " of " +
                                       std::to_string(std::max(charsAnnounced, 0)) + " glyphs, " +
                                       std::to_string(kerningLines) + " of " +
                                       std::to_string(std::max(kerningsAnnounced, 0)) + " kerning pairs)");
    return font;
}

std::optional<BitmapFontData> readBitmapFontFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return malformed(path, "cannot open the file");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseBitmapFont(text, path);
}

// Puts common before the pages and glyphs, the order parseBitmapFont needs, and ends each line
// with the line break it insists on.
std::string writeBitmapFont(BitmapFontData const& font) {
    std::ostringstream out;
    out << "info face=\"slotgame\" size=" << font.lineHeight << " bold=0 italic=0 unicode=1 padding=0,0,0,0\n";
    out << "common lineHeight=" << font.lineHeight << " base=" << font.base << " scaleW=" << font.scaleW
        << " scaleH=" << font.scaleH << " pages=" << font.pageFiles.size() << " packed=0\n";
    for (size_t i = 0; i < font.pageFiles.size(); ++i)
        out << "page id=" << i << " file=\"" << font.pageFiles[i] << "\"\n";
    // Copying into an ordered map makes the output depend on the font alone and not on the hash
    // map's order.
    std::map<uint32_t, FontGlyph> const sorted(font.glyphs.begin(), font.glyphs.end());
    out << "chars count=" << sorted.size() << "\n";
    for (auto const& [id, g] : sorted)
        out << "char id=" << id << " x=" << g.x << " y=" << g.y << " width=" << g.width << " height=" << g.height
            << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset << " xadvance=" << g.xadvance
            << " page=" << g.page << " chnl=15\n";
    if (!font.kernings.empty()) {
        // With the first id in the upper bits, key order is order by first id, then by second. The
        // shift and the mask below undo the packing.
        std::map<uint64_t, int> const pairs(font.kernings.begin(), font.kernings.end());
        out << "kernings count=" << pairs.size() << "\n";
        for (auto const& [key, amount] : pairs)
            out << "kerning first=" << (key >> 32) << " second=" << (key & 0xffffffffu) << " amount=" << amount
                << "\n";
    }
    return out.str();
}

} // namespace eng
