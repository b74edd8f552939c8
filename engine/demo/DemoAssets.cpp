// Procedural art of the demo: shapes drawn into RGBA pixels, and a pixel font.
#include "engine/demo/DemoAssets.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/sdl/BitmapFontFile.h"
#include "engine/sdl/ImageLoader.h"
#include "engine/sdl/SheetPlist.h"
#include "engine/sdl/TextureArchive.h"

namespace demo {

namespace {

// The pixels start fully transparent and put() overwrites instead of blending, so whatever a shape
// leaves untouched stays see-through in the saved image.
struct Canvas {
    eng::RgbaImage image;
    Canvas(int w, int h) : image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 0)} {}
    void put(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        // Points outside the image are dropped here, which keeps the index below within the
        // buffer. Rows are stored top to bottom, four bytes a pixel: (2, 1) in a 256-wide image
        // starts at byte (256 + 2) * 4 = 1032.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
        uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
};

// A five-pointed star in a size x size square at (ox, oy), shaded from gold to orange.
void drawStar(Canvas& c, int ox, int oy, int size) {
    // The outer radius stops one pixel short of the square so the tips are not cut off. For size
    // 96, outer is 47 and inner about 21.
    float const cx = float(size) / 2, cy = float(size) / 2, outer = float(size) / 2 - 1, inner = outer * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            float const angle = std::atan2(dx, -dy); // 0 at the top point
            // atan2 gives -pi..pi and fmod keeps the sign of its operand, so a full turn is added
            // first. The divisor is a fifth of a turn. Rounding may turn a tip's 0 into nearly 1,
            // which does no harm because both ends give the same edge below.
            float const sector = std::fmod(angle + 6.2831853f, 1.2566371f) / 1.2566371f; // 0..1 within a point
            // The radius falls from the tip to the notch and rises again: sector 0 or 1 gives
            // outer, 0.5 gives inner, 0.25 lies halfway (about 34 for size 96).
            float const edge = inner + (outer - inner) * std::fabs(1 - 2 * sector);
            // Green fades downwards and blue grows to the right. The integer products come before
            // the division, since y / size alone would be 0: at y = 95 of 96, green is 220 - 98 =
            // 122.
            if (std::sqrt(dx * dx + dy * dy) <= edge)
                c.put(ox + x, oy + y, 255, uint8_t(220 - 100 * y / size), uint8_t(40 + 60 * x / size));
        }
}

// A rounded button face.
void drawButton(Canvas& c, int ox, int oy, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    int const radius = h / 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // nx and ny say how far a pixel reaches into a corner zone and are 0 in between. With
            // w = 150 and radius 16, nx is 16 at x = 0, 0 from x = 16 to 133, and 16 again at x =
            // 149.
            int const nx = std::max(0, std::max(radius - x, x - (w - 1 - radius)));
            int const ny = std::max(0, std::max(radius - y, y - (h - 1 - radius)));
            // Only corners can fail this, as both distances must be above zero: (0, 0) gives 512 >
            // 256 and is skipped, while (0, 16) gives exactly 256 and is drawn.
            if (nx * nx + ny * ny > radius * radius) continue;
            float const shade = 1.0f - 0.35f * float(y) / float(h);
            c.put(ox + x, oy + y, uint8_t(float(r) * shade), uint8_t(float(g) * shade), uint8_t(float(b) * shade));
        }
}

// A coin seen at an angle: an ellipse whose width follows the turn.
void drawCoin(Canvas& c, int ox, int oy, int size, float widthFactor) {
    // The extra half pixel keeps rx above zero for a coin seen edge-on (factor 0), which would
    // otherwise divide by zero below. It expects a factor from 0 to 1.
    float const cx = float(size) / 2, cy = float(size) / 2, ry = float(size) / 2 - 1, rx = ry * widthFactor + 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float const dx = (float(x) + 0.5f - cx) / rx, dy = (float(y) + 0.5f - cy) / ry;
            // d is the squared distance in units of the ellipse, 1 at the rim. The darker ring
            // therefore begins at about 0.77 of the radius, the square root of 0.6.
            float const d = dx * dx + dy * dy;
            if (d <= 1) c.put(ox + x, oy + y, 255, d > 0.6f ? 170 : 205, 30);
        }
}

// 5 x 7 glyphs, one string of 7 rows per character ('#' is ink).
struct PixelGlyph {
    char ch;
    char const* rows[7];
};
// writeFont() reads exactly five characters from each of the seven rows, so a shorter string would
// be read past its end. A new character needs only an entry here, as long as the page has room.
constexpr PixelGlyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {':', {"     ", "  #  ", "  #  ", "     ", "  #  ", "  #  ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
};

bool writeFont(std::filesystem::path const& folder) {
    // Each font pixel becomes a 3 x 3 block, making a cell 15 x 21. Twelve cells to a row and five
    // rows fit the 256 x 128 page, so 60 characters is the limit; put() would silently clip a
    // sixth row.
    constexpr int kPixel = 3, kCellW = 5 * kPixel, kCellH = 7 * kPixel, kPerRow = 12;
    Canvas page(256, 128);
    eng::BitmapFontData font;
    font.lineHeight = kCellH + 6;
    font.base = kCellH;
    font.scaleW = 256;
    font.scaleH = 128;
    font.pageFiles = {"demo-font_0.png"};
    int index = 0;
    for (PixelGlyph const& g : kGlyphs) {
        // Cells sit 17 x 23 apart, leaving two clear pixels between neighbours. 'N' has index 13,
        // so column 1 and row 1, and lands at (18, 24).
        int const gx = 1 + (index % kPerRow) * (kCellW + 2), gy = 1 + (index / kPerRow) * (kCellH + 2);
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (g.rows[row][col] == '#')
                    for (int py = 0; py < kPixel; ++py)
                        for (int px = 0; px < kPixel; ++px)
                            page.put(gx + col * kPixel + px, gy + row * kPixel + py, 255, 255, 255);
        eng::FontGlyph glyph;
        // Going through uint8_t keeps a character code above 127 from turning into a huge id where
        // char is signed.
        glyph.id = uint32_t(uint8_t(g.ch));
        glyph.x = gx;
        glyph.y = gy;
        glyph.width = kCellW;
        glyph.height = kCellH;
        // Three pixels above the 21-pixel cell leave three below it within the line height of 27.
        glyph.yoffset = 3;
        glyph.xadvance = kCellW + kPixel;
        font.glyphs[glyph.id] = glyph;
        ++index;
    }
    // The space has no drawing in the table, so it gets an advance and no place on the page.
    // Without this entry the font would not define the gap between words.
    eng::FontGlyph space;
    space.id = ' ';
    space.xadvance = kCellW;
    font.glyphs[' '] = space;
    // The temporary stream closes at the end of this statement. The image saved next must keep the
    // name listed in pageFiles, by which the font refers to its page.
    std::ofstream(folder / "demo-font.fnt") << eng::writeBitmapFont(font);
    return eng::saveImagePng(page.image, (folder / "demo-font_0.png").string());
}

bool writeSheet(std::filesystem::path const& folder) {
    Canvas sheetImage(256, 128);
    eng::SheetDescription sheet;
    sheet.textureFileName = "demo.pvr.ccz";
    sheet.width = 256;
    sheet.height = 128;
    // This only records a rectangle; the drawing is a separate call. Both must be given the same
    // position and size, or the frame would show the wrong pixels.
    auto add = [&](std::string const& name, int x, int y, int w, int h) {
        float const fw = float(w), fh = float(h);
        sheet.frames.push_back({name, {float(x), float(y), fw, fh}, 0, 0, false, {0, 0, fw, fh}, fw, fh});
    };
    // The layout is fixed by hand and must not overlap: the star fills 0..95 both ways, the
    // buttons start at x = 100, and the coins take the strip from y = 100, ending at x = 95.
    drawStar(sheetImage, 0, 0, 96);
    add("demo/star.png", 0, 0, 96, 96);
    drawButton(sheetImage, 100, 0, 150, 50, 60, 190, 90);
    add("demo/button.png", 100, 0, 150, 50);
    drawButton(sheetImage, 100, 52, 150, 50, 30, 120, 60);
    add("demo/button-pressed.png", 100, 52, 150, 50);
    for (int i = 0; i < 4; ++i) {
        // The four widths are about 1, 0.83, 0.36 and 0.23. The last cosine is negative, and fabs
        // keeps drawCoin() within the factors it expects.
        drawCoin(sheetImage, i * 24, 100, 24, std::fabs(std::cos(float(i) * 0.6f)));
        add("demo/coin-" + std::to_string(i) + ".png", i * 24, 100, 24, 24);
    }
    std::ofstream(folder / "demo.plist") << eng::writeSheetPlist(sheet);
    // The archive is written with the key in force now, so main() has to set the key parts before
    // this runs. The file name must match textureFileName above.
    return eng::TextureArchive::writeFile((folder / "demo.pvr.ccz").string(), sheetImage.image,
                                          &eng::TextureArchive::key());
}

} // namespace

bool writeDemoAssets(std::string const& folder) {
    // The error_code form reports trouble without throwing, and a folder that already exists is no
    // error. The font is not attempted when the sheet fails.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return false;
    return writeSheet(folder) && writeFont(folder);
}

} // namespace demo
