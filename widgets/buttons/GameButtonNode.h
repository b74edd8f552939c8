// The standard text button image: "basic/button-std.png" with a title.
//
// Takes no touches itself; owners use it as the image of a menu item.
#pragma once

#include <string>

#include "engine/base/Node.h"

namespace eng {
class Label;
class Sprite;
} // namespace eng

class GameButtonNode : public eng::Node {
public:
    // A `titleScale` of exactly 0 means the default button label scale.
    static GameButtonNode* create(std::string const& title, float titleScale);

    void initialize(std::string const& title, float titleScale);

    eng::Sprite* buttonSprite() const { return buttonSprite_; }
    eng::Label* titleLabel() const { return titleLabel_; }

private:
    eng::Sprite* buttonSprite_ = nullptr;
    eng::Label* titleLabel_ = nullptr;
};
