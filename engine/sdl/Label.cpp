// Bitmap-font loading and label drawing.
#include "engine/sdl/Label.h"

#include <filesystem>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/TextureCache.h"

namespace eng {

namespace FontCache {

namespace {
// Failed loads are remembered as null so they are reported once.
std::unordered_map<std::string, std::shared_ptr<BitmapFont const>>& fonts() {
    // Keyed by the name as the caller gave it, not by the path found, so two spellings of one file
    // are loaded separately.
    static std::unordered_map<std::string, std::shared_ptr<BitmapFont const>> cache;
    return cache;
}

// Gives either a complete font or null, never one with some pages missing.
std::shared_ptr<BitmapFont const> load(std::string const& fntFile) {
    std::string const path = FileUtils::instance().fullPathForFilename(fntFile);
    if (path.empty()) {
        log("FONT: %s not found; its labels draw nothing", fntFile.c_str());
        return nullptr;
    }
    std::optional<BitmapFontData> data = readBitmapFontFile(path);
    if (!data) return nullptr;
    auto font = std::make_shared<BitmapFont>();
    font->data = std::move(*data);
    // Page names in the font file are relative to its own folder.
    std::filesystem::path const folder = std::filesystem::path(path).parent_path();
    for (std::string const& page : font->data.pageFiles) {
        Texture* texture = TextureCache::instance().addImage((folder / page).string());
        // One bad page rejects the whole font: glyphs refer to pages by index, so leaving a page
        // out would shift the ones after it.
        if (!texture) {
            log("FONT: %s: page %s cannot be loaded; its labels draw nothing", fntFile.c_str(), page.c_str());
            return nullptr;
        }
        font->pages.emplace_back(texture);
    }
    return font;
}
} // namespace

std::shared_ptr<BitmapFont const> font(std::string const& fntFile) {
    auto const it = fonts().find(fntFile);
    // A remembered null is returned here too, so a missing font is not searched for again at each
    // new label.
    if (it != fonts().end()) return it->second;
    return fonts()[fntFile] = load(fntFile);
}

// Labels share ownership of their font, so those still alive keep drawing with it. Failed names
// are forgotten as well, and are tried and logged again on next use.
void purge() { fonts().clear(); }

} // namespace FontCache

Label::Label(std::string const& fntFile, std::string const& text, TextHAlignment alignment, float maxLineWidth)
    : font_(FontCache::font(fntFile)), text_(text), alignment_(alignment), maxLineWidth_(maxLineWidth) {
    setAnchorPoint({0.5f, 0.5f});
    // The setters skip the layout when nothing changes, so the first one has to be made here.
    relayout();
}

Label* Label::createWithBMFont(std::string const& fntFile, std::string const& text, TextHAlignment alignment,
                               float maxLineWidth) {
    return make<Label>(fntFile, text, alignment, maxLineWidth);
}

void Label::setString(std::string const& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    relayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    relayout();
}

void Label::relayout() {
    if (!font_) {
        // Without a font the label takes up no space, and draw() returns early.
        layout_ = {};
        setContentSize({});
        return;
    }
    layout_ = layoutText(font_->data, text_, alignment_, maxLineWidth_);
    // The content size follows the text, so a longer string also changes where the anchor point
    // falls.
    setContentSize({layout_.width, layout_.height});
}

void Label::draw(Renderer& renderer, DrawState const& state) {
    if (!font_) return;
    AffineTransform const& t = state.transform;
    for (PlacedGlyph const& g : layout_.glyphs) {
        FontGlyph const& glyph = *g.glyph;
        Texture const* page = font_->pages[size_t(glyph.page)].get();
        // Layout positions are y down from the top of the text block.
        float const x = g.x, y = layout_.height - g.y - float(glyph.height);
        // Only the origin moves; scale and rotation stay the label's. In a block 40 high, a glyph
        // 20 high placed 10 from the top has y = 40 - 10 - 20 = 10, its lower edge. At x 5 under a
        // plain scale of 2, that adds 10 to tx and 20 to ty.
        AffineTransform placed = t;
        placed.tx += t.a * x + t.c * y;
        placed.ty += t.b * x + t.d * y;
        // The rectangle picks the glyph out of the page in page pixels, and the size is the same
        // in label units, so an unscaled label draws its glyphs at their own size.
        renderer.drawTexture(*page, Rect(float(glyph.x), float(glyph.y), float(glyph.width), float(glyph.height)),
                             placed, Size(float(glyph.width), float(glyph.height)), state.color, false, false);
    }
}

} // namespace eng
