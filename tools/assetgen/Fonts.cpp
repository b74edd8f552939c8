// Font files: Lobster for decorated titles, Bebas Neue for caps, Lato for text
// and numbers, DejaVu Sans for the few signs the others lack.
//
// The art is drawn on worker threads. Sharing one Cairo face between them is
// not safe: two threads drawing the same face at the same size share one
// scaled font, and Cairo can tear it down on one thread while the other has
// its glyph cache frozen (an assertion abort, seen once in a few hundred
// runs). So every thread draws with a font set of its own: its own FreeType
// library, faces and Cairo faces. Sets are kept in a pool and handed to the
// next thread once their thread has ended, so a run opens only as many sets
// as it has threads at once.
#include "tools/assetgen/Fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace assetgen {

namespace {

constexpr size_t kFontCount = 5;

std::array<std::string, kFontCount> const kFontPaths = {
    "/usr/share/fonts/opentype/lobster/lobster.otf",
    "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Bold.otf",
    "/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Black.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// One thread's fonts. They live until the program ends: Cairo keeps recently
// used scaled fonts, which point at these faces, past the last drawing.
struct FontSet {
    FT_Library library = nullptr;
    std::array<FT_Face, kFontCount> faces{};
    std::array<cairo_font_face_t*, kFontCount> cairoFaces{};
};

std::unique_ptr<FontSet> openSet() {
    auto set = std::make_unique<FontSet>();
    if (FT_Init_FreeType(&set->library) != 0) {
        std::fprintf(stderr, "assetgen: cannot start FreeType\n");
        return nullptr;
    }
    for (size_t i = 0; i < kFontCount; ++i) {
        if (FT_New_Face(set->library, kFontPaths[i].c_str(), 0, &set->faces[i]) != 0) {
            std::fprintf(stderr, "assetgen: missing font %s (see scripts/setup.sh)\n", kFontPaths[i].c_str());
            return nullptr;
        }
        // No hinting: the outlines are drawn the same way on every machine.
        set->cairoFaces[i] = cairo_ft_font_face_create_for_ft_face(set->faces[i], FT_LOAD_NO_HINTING);
    }
    return set;
}

std::mutex gPoolMutex;
std::vector<std::unique_ptr<FontSet>> gAllSets; // owns every set opened
std::vector<FontSet*> gFreeSets;                // sets no running thread holds

FontSet* takeSet() {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    if (!gFreeSets.empty()) {
        FontSet* set = gFreeSets.back();
        gFreeSets.pop_back();
        return set;
    }
    std::unique_ptr<FontSet> set = openSet();
    if (!set) return nullptr;
    gAllSets.push_back(std::move(set));
    return gAllSets.back().get();
}

void giveBack(FontSet* set) {
    std::lock_guard<std::mutex> lock(gPoolMutex);
    gFreeSets.push_back(set);
}

// The set this thread draws with; handed back to the pool when the thread ends.
struct ThreadFonts {
    FontSet* set = nullptr;
    ~ThreadFonts() {
        if (set) giveBack(set);
    }
};

thread_local ThreadFonts tThreadFonts;

} // namespace

bool openFonts() {
    // Opening the first set checks every file; it goes to the pool for the
    // first thread that draws.
    FontSet* set = takeSet();
    if (!set) return false;
    giveBack(set);
    return true;
}

cairo_font_face_t* fontFace(FontId id) {
    if (!tThreadFonts.set) tThreadFonts.set = takeSet();
    // openFonts() has opened these files before any drawing starts.
    return tThreadFonts.set ? tThreadFonts.set->cairoFaces[size_t(id)] : nullptr;
}

std::string const& fontPath(FontId id) { return kFontPaths[size_t(id)]; }

} // namespace assetgen
