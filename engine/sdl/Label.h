// A text label in a bitmap font (".fnt" + page images): alignment, maximum
// line width with word wrap, explicit line breaks, colour, opacity and scale.
//
// The glyphs are quads of the font's page textures drawn as sprites would be.
// A font that cannot be loaded is logged once ("FONT: ...") and its labels draw
// nothing; the anchor point starts at the centre.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Node.h"
#include "engine/base/Renderer.h"
#include "engine/sdl/BitmapFontFile.h"
#include "engine/sdl/LabelLayout.h"

namespace eng {

// A loaded font: its metrics and one texture per page.
struct BitmapFont {
    BitmapFontData data;
    std::vector<RefPtr<Texture>> pages;
};

namespace FontCache {
// The font of a ".fnt" file (searched in the search paths), loaded on first
// use; null when it cannot be loaded (logged on the first attempt only).
std::shared_ptr<BitmapFont const> font(std::string const& fntFile);
void purge();
} // namespace FontCache

class Label : public Node {
public:
    static Label* createWithBMFont(std::string const& fntFile, std::string const& text,
                                   TextHAlignment alignment = TextHAlignment::Left, float maxLineWidth = 0);

    void setString(std::string const& text);
    std::string const& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment alignment() const { return alignment_; }
    void setMaxLineWidth(float width);
    float maxLineWidth() const { return maxLineWidth_; }
    int lineCount() const { return int(layout_.lineWidths.size()); }
    bool hasFont() const { return font_ != nullptr; }

    void draw(Renderer& renderer, DrawState const& state) override;

    Label(std::string const& fntFile, std::string const& text, TextHAlignment alignment, float maxLineWidth);

protected:
    ~Label() override = default;

private:
    void relayout();

    std::shared_ptr<BitmapFont const> font_;
    std::string text_;
    TextHAlignment alignment_;
    float maxLineWidth_;
    TextLayout layout_;
};

} // namespace eng
