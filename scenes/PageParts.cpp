// The pages' shared labels, card frames and coin figures.
#include "scenes/PageParts.h"

#include "app/graphics/HelperLabel.h"
#include "core/UserMoney.h"
#include "engine/base/Scene.h"
#include "engine/sdl/Label.h"

namespace PageParts {

// Formats amounts and builds small nodes for the pages: label() returns a label that has no parent
// or position yet, while addEdge() attaches its bars straight to the card it is given.
std::string coins(int64_t amount) { return UserMoney(amount).toString(false); }

eng::Label* label(std::string const& text, float scale, eng::Color3B colour, eng::Vec2 anchor) {
    eng::Label* made = HelperLabel::create(text, scale);
    made->setAnchorPoint(anchor);
    HelperLabel::setColor(made, colour);
    return made;
}

void addEdge(eng::Node* card, eng::Size size) {
    float const t = 2.0f;
    struct Bar {
        float x, y, w, h;
    };
    // On a card of 200 by 100 the top bar starts at y 98 and the right one at x 198, so the frame
    // stays within the card's size.
    for (Bar const& bar : {Bar{0, 0, size.width, t}, Bar{0, size.height - t, size.width, t}, Bar{0, 0, t, size.height},
                           Bar{size.width - t, 0, t, size.height}}) {
        eng::LayerColor* piece = eng::LayerColor::create(kCardEdge, eng::Size(bar.w, bar.h));
        piece->setPosition(bar.x, bar.y);
        card->addChild(piece, 1);
    }
}

} // namespace PageParts
