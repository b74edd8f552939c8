// Glyph rendering, the shadowed look, page packing and the BMFont text file.
#include "tools/assetgen/BitmapFontMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>

#include "tools/assetgen/Fonts.h"
#include "tools/assetgen/Image.h"
#include "tools/assetgen/ImageFiles.h"

namespace assetgen {

namespace {

// Turns the Bold face into a bitmap font: one PNG page of glyphs and a text file that says where
// each lies and how to place it. writeBitmapFont drives it all: it renders every available
// character through renderGlyph, collects kerning, closes FreeType, packs the page and writes both
// files. coverage and dilate supply the masks from which renderGlyph builds a letter. Glyph images
// carry padding, which the offsets in the text file take off again.
constexpr int kPixelSize = 40;
// Downwards the edge takes 2 and the shadow's shift 2 more, which leaves 1 for the blur.
constexpr int kPad = 5;       // room for the edge and the shadow around each glyph
constexpr int kPageWidth = 512;

// A character without ink, such as the space, keeps an image of width 0. It takes no room on the
// page but still needs its advance.
struct Glyph {
    unsigned id = 0;
    Image image;              // already padded
    int left = 0, top = 0;    // FreeType bearings of the unpadded bitmap
    int advance = 0;
    int x = 0, y = 0;         // on the page
};

// The glyph's coverage as a padded single-channel mask.
std::vector<float> coverage(FT_Bitmap const& bm, int w, int h) {
    // w and h must already include the padding on both sides. Rows are stepped by pitch, since
    // FreeType may store them wider than the glyph.
    std::vector<float> a(size_t(w) * size_t(h), 0.0f);
    for (unsigned y = 0; y < bm.rows; ++y)
        for (unsigned x = 0; x < bm.width; ++x)
            a[size_t(y + kPad) * size_t(w) + x + kPad] = bm.buffer[y * unsigned(bm.pitch) + x] / 255.0f;
    return a;
}

// Grows a mask by a disc of the radius: the dark edge around each letter.
std::vector<float> dilate(std::vector<float> const& a, int w, int h, int radius) {
    // The result goes to a second buffer. Writing into the mask being read would let grown pixels
    // grow again.
    std::vector<float> o(a.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    // The extra radius rounds the disc out. For radius 2 the limit is 6, so the
                    // offset (1, 2) with 5 counts and the corner (2, 2) with 8 does not.
                    if (dx * dx + dy * dy > radius * radius + radius) continue;
                    int const sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    m = std::max(m, a[size_t(sy) * size_t(w) + size_t(sx)]);
                }
            o[size_t(y) * size_t(w) + size_t(x)] = m;
        }
    return o;
}

Image renderGlyph(FT_Bitmap const& bm, bool shadowed) {
    // A bitmap of 20 by 30 becomes an image of 30 by 40.
    int const w = int(bm.width) + 2 * kPad, h = int(bm.rows) + 2 * kPad;
    Image img(w, h);
    std::vector<float> const fill = coverage(bm, w, h);
    if (!shadowed) {
        // Plain glyphs are pure white and carry their shape in the alpha alone; adding 0.5 rounds
        // to the nearest byte.
        for (int i = 0; i < w * h; ++i) {
            uint8_t* p = img.rgba.data() + size_t(i) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(fill[size_t(i)] * 255 + 0.5f);
        }
        return img;
    }
    std::vector<float> const edge = dilate(fill, w, h, 2);
    // Shadow: the edge shape moved down-right and softened.
    Image shadow(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each pixel looks one left and two up, which moves the edge shape one right and two
            // down. Only the alpha is set, to 150 at most, and only the alpha is read back after
            // the blur.
            int const sx = x - 1, sy = y - 2;
            if (sx < 0 || sy < 0) continue;
            shadow.at(x, y)[3] = uint8_t(edge[size_t(sy) * size_t(w) + size_t(sx)] * 150);
        }
    blurImage(shadow, 1);
    for (int i = 0; i < w * h; ++i) {
        // White fill over a deep navy edge over a black shadow, composited in
        // premultiplied form and stored straight.
        float const fa = fill[size_t(i)], ea = edge[size_t(i)] * 0.85f, sa = shadow.rgba[size_t(i) * 4 + 3] / 255.0f;
        float const edgeRgb[3] = {0.04f, 0.05f, 0.12f};
        // The edge is laid over the shadow first, then the fill over both.
        float const under = ea + (1 - ea) * sa;
        float const alpha = fa + (1 - fa) * under;
        uint8_t* p = img.rgba.data() + size_t(i) * 4;
        for (int c = 0; c < 3; ++c) {
            // The shadow is black, so it adds to the alpha but not to the colour. With full edge
            // and no fill or shadow the alpha is 0.85 and red is 0.034; dividing gives back 0.04,
            // and the pixel is stored as 10, 13, 31, 217.
            float const premul = fa + (1 - fa) * ea * edgeRgb[c];
            // The test avoids dividing by zero where nothing was drawn.
            p[c] = uint8_t(std::clamp(alpha > 0 ? premul / alpha : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
        }
        p[3] = uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
    }
    return img;
}

} // namespace

// The 95 printable ASCII characters and five further signs, 100 in all.
std::vector<unsigned> fontCharacters() {
    std::vector<unsigned> ids;
    for (unsigned c = 32; c < 127; ++c) ids.push_back(c);
    for (unsigned c : {0xA9u, 0xB7u, 0xD7u, 0x2022u, 0x2026u}) ids.push_back(c);
    return ids;
}

// Only "font1.fnt" gets the edge and shadow. Answers false when FreeType or the face cannot be
// opened or a file cannot be written; a character that fails to load is merely left out.
bool writeBitmapFont(std::string const& name, std::string const& outDir) {
    bool const shadowed = name == "font1.fnt";
    std::string const stem = name.substr(0, name.rfind('.'));
    std::string const pageName = stem + "_0.png";
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return false;
    if (FT_New_Face(lib, fontPath(FontId::Bold).c_str(), 0, &face) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    FT_Set_Pixel_Sizes(face, 0, kPixelSize);
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 leaves whole pixels.
    int const ascender = int(face->size->metrics.ascender >> 6);
    int const lineHeight = int(face->size->metrics.height >> 6);

    std::vector<Glyph> glyphs;
    for (unsigned id : fontCharacters()) {
        // Index 0 is the font's "missing glyph" picture, so characters the face lacks are left out
        // rather than drawn as that.
        if (FT_Get_Char_Index(face, id) == 0) continue;
        if (FT_Load_Char(face, id, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_HINTING) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        Glyph out;
        out.id = id;
        out.left = g->bitmap_left;
        out.top = g->bitmap_top;
        // Adding 32, half of 64, rounds to the nearest pixel: 1250 is 19.53 pixels and becomes 20.
        out.advance = int((g->advance.x + 32) >> 6);
        // The next FT_Load_Char overwrites the slot's bitmap, so the pixels are turned into an
        // image of our own here.
        if (g->bitmap.width > 0 && g->bitmap.rows > 0) out.image = renderGlyph(g->bitmap, shadowed);
        glyphs.push_back(std::move(out));
    }
    // Kerning pairs between the letters and digits, when the font has them.
    std::vector<std::string> kernLines;
    // Order matters in a pair, so each glyph is tried with each one on both sides, up to 10,000
    // lookups for 100 characters.
    if (FT_HAS_KERNING(face))
        for (Glyph const& a : glyphs)
            for (Glyph const& b : glyphs) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.id), FT_Get_Char_Index(face, b.id), FT_KERNING_DEFAULT, &k) != 0)
                    continue;
                int const amount = int(k.x >> 6);
                if (amount != 0)
                    kernLines.push_back("kerning first=" + std::to_string(a.id) + " second=" + std::to_string(b.id) +
                                        " amount=" + std::to_string(amount));
            }
    // The kerning lookups above still need the face, so it is released only now. The packing works
    // on the copied images.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    // Shelf-pack the glyphs on one page, tallest first, one pixel apart.
    std::vector<Glyph*> order;
    // These pointers lead into glyphs, which must not grow or be reordered from here on. Sorting
    // the pointers leaves glyphs in character order for the text file.
    for (Glyph& g : glyphs) order.push_back(&g);
    // A stable sort keeps characters of equal height in their order, so the same input gives the
    // same page.
    std::stable_sort(order.begin(), order.end(), [](Glyph const* a, Glyph const* b) { return a->image.height > b->image.height; });
    int x = 1, y = 1, shelf = 0;
    for (Glyph* g : order) {
        if (g->image.width == 0) continue;
        // At x 500 a glyph 30 wide would need 531 of the 512 pixels, so it opens a new shelf below
        // the tallest glyph of this one.
        if (x + g->image.width + 1 > kPageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->image.width + 1;
        shelf = std::max(shelf, g->image.height);
    }
    // Rounds up to a multiple of 4: y 100 with a shelf of 46 needs 147 rows and gets 148.
    int const pageHeight = (y + shelf + 1 + 3) / 4 * 4; // just the rows used
    Image page(kPageWidth, pageHeight);
    for (Glyph const& g : glyphs)
        for (int gy = 0; gy < g.image.height; ++gy)
            std::copy(g.image.at(0, gy), g.image.at(0, gy) + size_t(g.image.width) * 4, page.at(g.x, g.y + gy));

    std::string fnt;
    fnt += "info face=\"Lato Bold\" size=" + std::to_string(kPixelSize) +
           " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n";
    fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(ascender) +
           " scaleW=" + std::to_string(kPageWidth) + " scaleH=" + std::to_string(pageHeight) + " pages=1 packed=0\n";
    fnt += "page id=0 file=\"" + pageName + "\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (Glyph const& g : glyphs) {
        bool const ink = g.image.width > 0;
        char line[200];
        // The offsets place the padded image so that its ink lands where the bare bitmap would.
        // With an ascender of 39 and a top of 29 the yoffset is 39 - 29 - 5 = 5. Glyphs without
        // ink write zeros and keep only their advance.
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n", g.id,
                      ink ? g.x : 0, ink ? g.y : 0, g.image.width, g.image.height, ink ? g.left - kPad : 0,
                      ink ? ascender - g.top - kPad : 0, g.advance);
        fnt += line;
    }
    // The section is left out when there are no pairs.
    if (!kernLines.empty()) {
        fnt += "kernings count=" + std::to_string(kernLines.size()) + "\n";
        for (std::string const& k : kernLines) fnt += k + "\n";
    }
    // The page goes first, and if it fails the text file that refers to it is not written.
    return writePng(outDir + "/" + pageName, page) && writeBytes(outDir + "/" + name, fnt.data(), fnt.size());
}

} // namespace assetgen
