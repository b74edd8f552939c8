// The program's icon for the desktop (menus, launchers, the task bar): the
// machine's red-and-gold seven on a violet tile with a gold rim, drawn at each
// size itself so the small ones stay crisp.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/assetgen/Art.h"
#include "tools/assetgen/Draw.h"
#include "tools/assetgen/ImageFiles.h"

namespace assetgen {

Image drawAppIcon(int size) {
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    double const s = size / 256.0;
    cairo_scale(cr, s, s);
    // The tile: a margin of 8 of 256 leaves room for the launcher's own shadow.
    PanelStyle tile;
    tile.top = rgb(0x7a3cc8);
    tile.bottom = rgb(0x2a0b52);
    tile.rim = size >= 32 ? 10 : 16;
    tile.radius = 48;
    tile.gloss = 0.3;
    glossyPanel(cr, 8, 8, 240, 240, tile);
    // Rays behind the seven.
    cairo_save(cr);
    roundRect(cr, 18, 18, 220, 220, 40);
    cairo_clip(cr);
    for (int i = 0; i < 12; ++i) {
        double const a0 = 2 * M_PI * i / 12, a1 = a0 + M_PI / 12;
        cairo_move_to(cr, 128, 140);
        cairo_line_to(cr, 128 + 220 * std::cos(a0), 140 + 220 * std::sin(a0));
        cairo_line_to(cr, 128 + 220 * std::cos(a1), 140 + 220 * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 0.85, 0.5, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
    // The seven, its gold edge wider on the small icons.
    drawLuckySeven(cr, 128, 134, 210, size >= 48 ? 12 : 18, 0.84, 0.86);
    if (size >= 48) {
        drawSparkle(cr, 190, 58, 22, palette::white);
    }
    return c.image();
}

bool writeAppIcons(std::string const& folder, std::string const& name) {
    for (int size : kAppIconSizes) {
        std::string const dir = folder + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error || !writePng(dir + "/" + name + ".png", drawAppIcon(size))) {
            return false;
        }
    }
    return true;
}

} // namespace assetgen
