// Labels in the default font, scale and colour.
#include "app/graphics/HelperLabel.h"

#include "core/GameplayUI.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"

namespace {

eng::Color3B defaultLabelColour() {
    // Read from GameplayUI on each call, so a changed default affects labels made afterwards but
    // not existing ones.
    UiColor3B colour = GameplayUI::I().labelColor;
    return {colour.r, colour.g, colour.b};
}

} // namespace

eng::Label* HelperLabel::create(std::string const& text, std::string const& font, float scale,
                                eng::TextHAlignment alignment, float maxLineWidth) {
    eng::Label* label = eng::Label::createWithBMFont(font, text, alignment, maxLineWidth);
    label->setScale(scale);
    // White means no tint is wanted, so setColor() is skipped for it.
    if (eng::Color3B colour = defaultLabelColour(); colour != eng::Color3B::WHITE) {
        label->setColor(colour);
    }
    return label;
}

eng::Label* HelperLabel::create(std::string const& text, std::string const& font, float scale) {
    // The shorter overloads each fill in one more default and end in the full version, so scale
    // and colour are applied in one place.
    return create(text, font, scale, eng::TextHAlignment::Center, 0.0f);
}

eng::Label* HelperLabel::create(std::string const& text, float scale) {
    return create(text, GameplayUI::I().fontName, scale);
}

eng::Label* HelperLabel::create(std::string const& text) { return create(text, GameplayUI::I().labelScale); }

void HelperLabel::scaleAnimated(eng::Label* label, float duration, float fromScale, float toScale) {
    if (label == nullptr) {
        return;
    }
    // An earlier scaling still running would compete with the new one for the scale. This stops
    // unrelated actions on the label as well.
    label->stopAllActions();
    label->setScale(fromScale);
    label->runAction(eng::ScaleTo::create(duration, toScale));
}

void HelperLabel::setColor(eng::Label* label, eng::Color3B colour) {
    // White and the default colour mean "leave as it is", not "reset": a label already coloured
    // red stays red when asked for either.
    if (label == nullptr || colour == eng::Color3B::WHITE || colour == defaultLabelColour()) {
        return;
    }
    label->setColor(colour);
}
