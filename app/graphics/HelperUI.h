// Effects and layouts shared by the screens: bursts of flying stars or coins
// around a node, sparkles running round a rectangle's edge, win-line colours
// and rows of reward tiles.
#pragma once

#include <cstdint>
#include <vector>

#include "app/graphics/MagicType.h"
#include "engine/base/Geometry.h"

class ModelLevel;

namespace eng {
class Node;
class Sprite;
} // namespace eng

class HelperUI {
public:
    // Colours the sprite with the colour of payline `lineNumber`; the model is not used.
    static void runWinLinePathAnimation(ModelLevel* model, eng::Sprite* sprite, int lineNumber);

    // A new star or coin sprite; null for any other kind.
    static eng::Sprite* getFlyObjectInstance(int kind);

    // A burst of fly objects around the centre of `node`; a count of 0 means
    // intensity x magicParticlesPerUnit.
    static void drawMagicState(int kind, eng::Node* node, float intensity, float spread, int count);

    // Fly objects sparkling from the edge of the rectangle of `size` centred on
    // `centre`: four (one per side) when `allEdges`, else one, at `position`
    // per cent of the way round clockwise from the top-left corner.
    static void drawMagicStateByEdge(int kind, eng::Node* node, eng::Vec2 centre, eng::Size size, bool allEdges,
                                     int position, int zOrder, float scale);

    // The point `position` per cent (modulo 100) of the way round the rectangle.
    static eng::Vec2 edgePoint(eng::Vec2 centre, eng::Size size, int position);

    // Reward tiles in one row on `centre`, or two rows (the first `perRow`
    // above the centre line, the rest below) when there are more than `perRow`.
    static void alignShopButtons(std::vector<eng::Node*> const& buttons, eng::Node* parent, eng::Vec2 centre,
                                 int zOrder, int perRow);
    // A dark screen-wide layer at `zOrder` under a popup of `over` that takes every tap and does nothing,
    // so nothing below the popup answers while it is up.
    static void addModalBackdrop(eng::Node* over, uint8_t opacity, int zOrder);
    template <class Tile>
    static void alignShopButtons(std::vector<Tile*> const& buttons, eng::Node* parent, eng::Vec2 centre,
                                 int zOrder, int perRow) {
        alignShopButtons(std::vector<eng::Node*>(buttons.begin(), buttons.end()), parent, centre, zOrder, perRow);
    }
};
