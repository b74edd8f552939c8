// Trimming, shelf packing with a one-pixel extruded border, and the plist text.
#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace assetgen {

namespace {

// Turns named images into one texture and the property list that describes it. packSheet trims
// each image to its visible box, orders the boxes tallest first, tries several texture widths
// through shelfPlace and copies the frames into the smallest layout with blit; sheetPlist then
// prints the recorded frames. Trims, places and input frames share one index, and the order vector
// only changes the sequence of placement, so these arrays must stay aligned.
constexpr int kPad = 2; // transparent gap between frames, the inner pixel extruded

struct Trim {
    int x = 0, y = 0, w = 0, h = 0;
};

Trim trimOf(Image const& img) {
    // The bounds start inside out, so the first visible pixel sets all four. They are inclusive:
    // columns 3 to 7 give a width of 7 - 3 + 1 = 5.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y)[3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    // A box of zero size would hand blit's clamp an upper bound of -1, below its lower bound.
    if (x1 < 0) return {0, 0, 1, 1}; // fully transparent: keep one pixel
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Shelf placement of sizes at a given width; answers the height used.
int shelfPlace(std::vector<Trim> const& sizes, std::vector<size_t> const& order, int width, std::vector<Trim>& places) {
    places.assign(sizes.size(), {});
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        // Padding goes on both sides, so a 10x20 frame takes a 14x24 cell.
        int const w = sizes[i].w + 2 * kPad, h = sizes[i].h + 2 * kPad;
        if (w > width) return -1;
        // Starts a new shelf below the tallest cell of the current one. At width 100, cells of 40,
        // 40 and 30 put the third on a new shelf, as it would end at 110.
        if (x + w > width) {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // Records the corner of the frame itself, inside its padding, so the plist rectangles
        // leave the border out.
        places[i] = {x + kPad, y + kPad, sizes[i].w, sizes[i].h};
        x += w;
        shelf = std::max(shelf, h);
    }
    // Adds the shelf still open; with nothing to place the height is 0.
    return y + shelf;
}

void blit(Image& dst, Image const& src, Trim const& t, int dx, int dy) {
    // The frame plus a one-pixel copy of its edge all round, so filtering at
    // the border never mixes in the neighbour or the gap.
    for (int y = -1; y <= t.h; ++y) {
        // Clamping repeats the edge: for a frame 10 high, y = -1 reads row 0 and y = 10 reads row
        // 9. The writes reach one pixel outside the frame, which kPad leaves room for.
        int const sy = t.y + std::clamp(y, 0, t.h - 1);
        for (int x = -1; x <= t.w; ++x) {
            int const sx = t.x + std::clamp(x, 0, t.w - 1);
            uint8_t const* s = src.at(sx, sy);
            uint8_t* d = dst.at(dx + x, dy + y);
            std::copy(s, s + 4, d);
        }
    }
}

} // namespace

PackedSheet packSheet(std::vector<NamedImage> const& frames, int maxSide) {
    std::vector<Trim> trims;
    long long area = 0;
    int widest = 1;
    for (NamedImage const& f : frames) {
        trims.push_back(trimOf(f.image));
        // The cast makes the product 64-bit, so large frames do not overflow an int.
        area += (long long)(trims.back().w + 2 * kPad) * (trims.back().h + 2 * kPad);
        widest = std::max(widest, trims.back().w + 2 * kPad);
    }
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Similar heights side by side waste little of a shelf. The name breaks ties, so frames with
    // distinct names are placed the same way whatever their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (trims[a].h != trims[b].h) return trims[a].h > trims[b].h;
        return frames[a].name < frames[b].name;
    });
    // Try widths from the square root of the area upward; keep the smallest texture.
    std::vector<Trim> best, places;
    int bestW = 0, bestH = 0;
    // -1 means no layout yet, because 0 is a real area: an empty frame list gets width 1 and
    // height 0.
    long long bestArea = -1;
    // A padded area of 10000 starts at width 100, but never below the widest cell. If that is
    // already over maxSide, the loop does not run and the failure is reported below.
    int const start = std::max(widest, int(std::sqrt(double(area))));
    for (int width = start; width <= maxSide; width += 32) {
        int const height = shelfPlace(trims, order, width, places);
        if (height < 0 || height > maxSide) continue;
        long long const a = (long long)width * height;
        if (bestArea < 0 || a < bestArea) {
            bestArea = a;
            // A copy, since the next width overwrites places.
            best = places;
            bestW = width;
            bestH = height;
        }
        if (height < width) break; // wider only wastes more
    }
    PackedSheet sheet;
    if (bestArea < 0) {
        std::fprintf(stderr, "assetgen: frames do not fit in %dx%d\n", maxSide, maxSide);
        return sheet;
    }
    // A new Image is all zeros, so the gaps stay transparent.
    sheet.texture = Image(bestW, bestH);
    for (size_t i = 0; i < frames.size(); ++i) {
        blit(sheet.texture, frames[i].image, trims[i], best[i].x, best[i].y);
        sheet.frames.push_back({frames[i].name, best[i].x, best[i].y, trims[i].w, trims[i].h, trims[i].x, trims[i].y,
                                frames[i].image.width, frames[i].image.height});
    }
    // Safe only after the loop, where positions still matched the input index; sorted names give
    // the plist a fixed order.
    std::sort(sheet.frames.begin(), sheet.frames.end(), [](PackedFrame const& a, PackedFrame const& b) { return a.name < b.name; });
    return sheet;
}

namespace {

std::string num(double v) {
    char buf[32];
    // %g drops needless decimals, giving 12 and 2.5, and its six significant digits hold halves
    // exactly up to 99999.5.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string xmlEscape(std::string const& s) {
    std::string o;
    for (char c : s) {
        // Works on one source character at a time, so the ampersand of an inserted entity is not
        // escaped again.
        if (c == '&') o += "&amp;";
        else if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else o += c;
    }
    return o;
}

} // namespace

std::string sheetPlist(PackedSheet const& sheet, std::string const& textureFileName) {
    std::string o;
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    o += "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (PackedFrame const& f : sheet.frames) {
        // Offset: centre of the trimmed rect minus centre of the source, y up.
        double const ox = f.trimX + f.w / 2.0 - f.sourceW / 2.0;
        // Image rows grow downward, hence the minus sign. With source height 100, trimY 10 and h
        // 40, the trimmed centre is at 30, 20 rows above the middle, and the offset is +20.
        double const oy = -(f.trimY + f.h / 2.0 - f.sourceH / 2.0);
        o += "    <key>" + xmlEscape(f.name) + "</key>\n    <dict>\n";
        o += "      <key>frame</key><string>{{" + num(f.x) + "," + num(f.y) + "},{" + num(f.w) + "," + num(f.h) + "}}</string>\n";
        o += "      <key>offset</key><string>{" + num(ox) + "," + num(oy) + "}</string>\n";
        o += "      <key>rotated</key><false/>\n";
        o += "      <key>sourceColorRect</key><string>{{" + num(f.trimX) + "," + num(f.trimY) + "},{" + num(f.w) + "," +
             num(f.h) + "}}</string>\n";
        o += "      <key>sourceSize</key><string>{" + num(f.sourceW) + "," + num(f.sourceH) + "}</string>\n";
        o += "    </dict>\n";
    }
    o += "  </dict>\n  <key>metadata</key>\n  <dict>\n";
    o += "    <key>format</key><integer>2</integer>\n";
    o += "    <key>textureFileName</key><string>" + xmlEscape(textureFileName) + "</string>\n";
    o += "    <key>size</key><string>{" + num(sheet.texture.width) + "," + num(sheet.texture.height) + "}</string>\n";
    o += "  </dict>\n</dict>\n</plist>\n";
    return o;
}

} // namespace assetgen
