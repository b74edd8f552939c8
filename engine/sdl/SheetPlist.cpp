// Sheet ".plist" parsing and writing over pugixml.
#include "engine/sdl/SheetPlist.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Reads "{a,b}" or "{{a,b},{c,d}}": the numbers in order, braces and spaces ignored.
bool parseNumbers(char const* text, float* out, int count) {
    int found = 0;
    char const* p = text;
    // Separators are skipped wherever they stand, so nesting is not checked: "{{1,2},{3,4}}" and
    // "1 2 3 4" both give four numbers. On failure `out` may be partly filled.
    while (*p && found < count) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float const v = std::strtof(p, &end);
        // strtof did not move, so the text here is not a number.
        if (end == p) return false;
        out[found++] = v;
        p = end;
    }
    while (*p == '}' || *p == ' ') ++p;
    // Only closing braces and spaces may follow the last number. "{1,2,3}" read for two numbers
    // stops at the second comma and fails.
    return found == count && *p == '\0';
}

bool parseRect(char const* text, SheetRect& rect) {
    // Read into a local array first, so a malformed text leaves `rect` as it was.
    float v[4];
    if (!parseNumbers(text, v, 4)) return false;
    rect = {v[0], v[1], v[2], v[3]};
    return true;
}

// The value node that follows <key>name</key> in a <dict>, or an empty node.
pugi::xml_node valueOf(pugi::xml_node dict, char const* name) {
    // Only direct children are searched, and the first of two equal keys wins. The value is
    // whatever node comes right after the key, so the order of siblings matters.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key"))
        if (std::string_view(key.child_value()) == name) return key.next_sibling();
    return {};
}

// Only the frame rectangle is required; other entries have defaults but are refused when
// malformed. On false, `why` holds the reason and `frame` may be half filled, so the caller must
// drop it.
bool readFrame(pugi::xml_node dict, SheetFrameInfo& frame, std::string& why) {
    pugi::xml_node const rect = valueOf(dict, "frame");
    if (!rect || !parseRect(rect.child_value(), frame.frame)) {
        why = "missing or malformed frame rectangle";
        return false;
    }
    if (frame.frame.width <= 0 || frame.frame.height <= 0) {
        why = "empty frame rectangle";
        return false;
    }
    pugi::xml_node const rotated = valueOf(dict, "rotated");
    // A plist boolean is an element, <true/> or <false/>, so its name is tested and not its text.
    // A missing entry counts as not rotated.
    frame.rotated = rotated && std::string_view(rotated.name()) == "true";
    if (frame.rotated) {
        why = "rotated frames are not supported";
        return false;
    }
    // The zeros are the offset used when the entry is missing. The array is reused for sourceSize
    // below, after the offset has been stored.
    float v[2] = {0, 0};
    pugi::xml_node const offset = valueOf(dict, "offset");
    if (offset && !parseNumbers(offset.child_value(), v, 2)) {
        why = "malformed offset";
        return false;
    }
    frame.offsetX = v[0];
    frame.offsetY = v[1];
    pugi::xml_node const source = valueOf(dict, "sourceSize");
    if (source) {
        if (!parseNumbers(source.child_value(), v, 2) || v[0] <= 0 || v[1] <= 0) {
            why = "malformed sourceSize";
            return false;
        }
        frame.sourceWidth = v[0];
        frame.sourceHeight = v[1];
    } else {
        // Without a sourceSize the frame counts as untrimmed, its source being as large as its
        // rectangle.
        frame.sourceWidth = frame.frame.width;
        frame.sourceHeight = frame.frame.height;
    }
    pugi::xml_node const colorRect = valueOf(dict, "sourceColorRect");
    if (colorRect) {
        if (!parseRect(colorRect.child_value(), frame.sourceColorRect)) {
            why = "malformed sourceColorRect";
            return false;
        }
    } else {
        frame.sourceColorRect = {0, 0, frame.frame.width, frame.frame.height};
    }
    return true;
}

// Logs the reason and returns the empty result, so that a caller can fail in one return statement.
std::optional<SheetDescription> malformed(std::string const& fileName, std::string const& why) {
    log("SHEET: %s: %s; the sheet is not loaded", fileName.c_str(), why.c_str());
    return std::nullopt;
}

} // namespace

std::optional<SheetDescription> parseSheetPlist(std::string_view xml, std::string const& fileName) {
    pugi::xml_document doc;
    pugi::xml_parse_result const parsed = doc.load_buffer(xml.data(), xml.size());
    // A fault in the document's structure rejects the whole sheet, while a fault in one frame
    // below costs only that frame.
    if (!parsed) return malformed(fileName, std::string("not valid XML: ") + parsed.description());
    pugi::xml_node const root = doc.child("plist").child("dict");
    if (!root) return malformed(fileName, "no <plist><dict> root");
    pugi::xml_node const frames = valueOf(root, "frames");
    if (!frames || std::string_view(frames.name()) != "dict") return malformed(fileName, "no frames dictionary");

    SheetDescription sheet;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        SheetFrameInfo frame;
        frame.name = key.child_value();
        pugi::xml_node const entry = key.next_sibling();
        // Preset for the first half of the test below; readFrame is called only for a dictionary
        // and replaces the text when it fails.
        std::string why = "frame entry is not a dictionary";
        if (std::string_view(entry.name()) != "dict" || !readFrame(entry, frame, why)) {
            log("SHEET: %s: frame \"%s\" skipped: %s", fileName.c_str(), frame.name.c_str(), why.c_str());
            continue;
        }
        sheet.frames.push_back(std::move(frame));
    }

    pugi::xml_node const metadata = valueOf(root, "metadata");
    if (metadata) {
        // Metadata is optional. A missing name yields an empty string, since pugixml returns empty
        // text for an empty node.
        sheet.textureFileName = valueOf(metadata, "textureFileName").child_value();
        float v[2];
        pugi::xml_node const size = valueOf(metadata, "size");
        // A missing or malformed size is no error: the sheet's width and height keep their initial
        // values.
        if (size && parseNumbers(size.child_value(), v, 2)) {
            sheet.width = v[0];
            sheet.height = v[1];
        }
    }
    return sheet;
}

std::optional<SheetDescription> readSheetPlistFile(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return malformed(path, "cannot open the file");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseSheetPlist(text, path);
}

namespace {

std::string number(float v) {
    char buf[32];
    // %g writes six significant digits without trailing zeros: 64 gives "64", 12.5 gives "12.5",
    // and 1234567 is rounded to "1.23457e+06", a form strtof can read.
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
std::string pair(float a, float b) { return "{" + number(a) + "," + number(b) + "}"; }
// Gives the nested form that parseRect reads back, such as "{{2,4},{32,16}}".
std::string rect(SheetRect const& r) { return "{" + pair(r.x, r.y) + "," + pair(r.width, r.height) + "}"; }

void addString(pugi::xml_node dict, char const* key, std::string const& value) {
    // The key has to be appended directly before its value, because valueOf pairs them by
    // position.
    dict.append_child("key").text().set(key);
    dict.append_child("string").text().set(value.c_str());
}

} // namespace

std::string writeSheetPlist(SheetDescription const& sheet) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    pugi::xml_node root = plist.append_child("dict");

    root.append_child("key").text().set("frames");
    pugi::xml_node frames = root.append_child("dict");
    for (SheetFrameInfo const& f : sheet.frames) {
        frames.append_child("key").text().set(f.name.c_str());
        pugi::xml_node d = frames.append_child("dict");
        addString(d, "frame", rect(f.frame));
        addString(d, "offset", pair(f.offsetX, f.offsetY));
        d.append_child("key").text().set("rotated");
        // Written as an element, the form readFrame tests for. Rotated frames are refused on
        // reading, so a parsed sheet holds none.
        d.append_child("false");
        addString(d, "sourceColorRect", rect(f.sourceColorRect));
        addString(d, "sourceSize", pair(f.sourceWidth, f.sourceHeight));
    }

    root.append_child("key").text().set("metadata");
    pugi::xml_node meta = root.append_child("dict");
    meta.append_child("key").text().set("format");
    meta.append_child("integer").text().set(2);
    addString(meta, "textureFileName", sheet.textureFileName);
    addString(meta, "size", pair(sheet.width, sheet.height));

    std::ostringstream out;
    // Indents by two spaces. pugixml escapes characters such as & in names when saving, and by
    // default drops the whitespace between elements when loading, so keys and values stay
    // neighbours.
    doc.save(out, "  ");
    return out.str();
}

} // namespace eng
