// Contact sheet layout and drawing.
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>

#include "tools/assetgen/Draw.h"

namespace assetgen {

// Builds one picture from a list of images in two passes. The first walks the list left to right,
// wraps rows and records a position and scale for each image, since the canvas height is known
// only after the last row. The second finds those records by the same index and draws
// checkerboard, image and label onto the canvas, whose pixels are then returned as an Image.
Image contactSheet(std::vector<NamedImage const*> const& images, int width) {
    constexpr int kMaxTile = 420, kLabel = 18, kGap = 10;
    struct Place {
        double x, y, scale;
    };
    std::vector<Place> places;
    double x = kGap, y = kGap, row = 0;
    for (NamedImage const* n : images) {
        double const s = std::min(1.0, double(kMaxTile) / std::max(n->image.width, n->image.height));
        double const w = std::max(90.0, n->image.width * s), h = n->image.height * s + kLabel;
        // At width 2400 five tiles of 420 fit: the fifth ends at 2150, while a sixth would need
        // 2590.
        if (x + w + kGap > width) {
            x = kGap;
            y += row + kGap;
            row = 0;
        }
        places.push_back({x, y, s});
        x += w + kGap;
        row = std::max(row, h);
    }
    int const height = int(y + row + kGap);
    Canvas c(width, height);
    cairo_t* cr = c.cr();
    setColor(cr, rgb(0x202028));
    cairo_paint(cr);
    for (size_t i = 0; i < images.size(); ++i) {
        Image const& img = images[i]->image;
        Place const& p = places[i];
        double const w = img.width * p.scale, h = img.height * p.scale;
        // Checkerboard shows transparency.
        for (int cy = 0; cy < int(h); cy += 8)
            for (int cx = 0; cx < int(w); cx += 8) {
                cairo_rectangle(cr, p.x + cx, p.y + cy, std::min(8.0, w - cx), std::min(8.0, h - cy));
                setColor(cr, ((cx / 8 + cy / 8) % 2) ? rgb(0x5a5a66) : rgb(0x44444e));
                cairo_fill(cr);
            }
        cairo_surface_t* s = surfaceFromImage(img);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, p.scale, p.scale);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        TextStyle t;
        t.font = FontId::Sans;
        t.size = 11;
        std::string label = images[i]->name;
        if (auto slash = label.rfind('/'); slash != std::string::npos) label = label.substr(slash + 1);
        double tw, th;
        textInk(cr, label, t, tw, th);
        // A label wider than its image starts at the tile's left edge instead of spilling over the
        // neighbour: image 40, label 80, centre at p.x + 40.
        drawText(cr, label, p.x + std::max(w, tw) / 2, p.y + h + 9, t);
    }
    return c.image();
}

} // namespace assetgen
