// Bitmap-font labels with the game's defaults (font, scale and colour of
// GameplayUI).
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/sdl/LabelLayout.h"

namespace eng {
class Label;
}

class HelperLabel {
public:
    static eng::Label* create(std::string const& text, std::string const& font, float scale,
                              eng::TextHAlignment alignment, float maxLineWidth);
    // Centred, no line width limit.
    static eng::Label* create(std::string const& text, std::string const& font, float scale);
    // In the default font.
    static eng::Label* create(std::string const& text, float scale);
    // In the default font at the default label scale.
    static eng::Label* create(std::string const& text);

    // Stops the label's actions and scales it from `fromScale` to `toScale`.
    static void scaleAnimated(eng::Label* label, float duration, float fromScale, float toScale);

    // Colours the label unless the colour is white or the default label colour.
    static void setColor(eng::Label* label, eng::Color3B colour);
};
