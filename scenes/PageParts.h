// What the game's pages (history, statistics, settings) draw alike: labels in
// the game's font, their colours, coin figures and the thin frame around their cards.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
class Label;
class Node;
} // namespace eng

namespace PageParts {

// The pages' colours: a card, its frame, a thin rule between rows, a dark
// window (under a grid or a chart); gold for titles and figures, dim for names,
// the tag colour for free spins and headings of columns.
inline constexpr eng::Color4B kCardFill{40, 8, 64, 205};
inline constexpr eng::Color4B kCardEdge{190, 120, 255, 235};
inline constexpr eng::Color4B kRule{190, 120, 255, 70};
inline constexpr eng::Color4B kWindow{10, 0, 24, 230};
inline constexpr eng::Color3B kGold{255, 214, 92};
inline constexpr eng::Color3B kDim{210, 190, 235};
inline constexpr eng::Color3B kTag{120, 240, 255};

// A number of coins as the pages write it ("12'000").
std::string coins(int64_t amount);

// A label of `text` in the game's font, anchored at `anchor`, in `colour`.
eng::Label* label(std::string const& text, float scale, eng::Color3B colour, eng::Vec2 anchor);

// A frame of thin bars around a card of `size` (drawn over the card's content).
void addEdge(eng::Node* card, eng::Size size);

} // namespace PageParts
