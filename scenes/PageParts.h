// What the game's pages (history, statistics, settings) draw alike: labels in
// the game's font and the thin frame around their cards.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Label;
class Node;
} // namespace eng

namespace PageParts {

// The colour of a card's frame on every page.
inline constexpr eng::Color4B kCardEdge{190, 120, 255, 235};

// A label of `text` in the game's font, anchored at `anchor`, in `colour`.
eng::Label* label(std::string const& text, float scale, eng::Color3B colour, eng::Vec2 anchor);

// A frame of thin bars around a card of `size` (drawn over the card's content).
void addEdge(eng::Node* card, eng::Size size);

} // namespace PageParts
