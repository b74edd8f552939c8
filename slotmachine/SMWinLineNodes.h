// The pieces drawn over a winning line or special win while it is shown.
//
// Each winning cell gets a background plate and a frame in its payline's
// colour, the first cell of a line a box with the line's value, and a
// segmented line joins the cell centres of the payline across every reel.
// Segment images are chosen by how many rows the line climbs or falls
// between two reels (edge0 level, edge1 one row, edge2 two rows...); they are
// drawn for a line falling to the right and mirrored for a rising one. Images
// tagged with the grid size ("-5x3") are used only when the generic one is
// missing.
#pragma once

#include <string>
#include <vector>

#include "core/UserMoney.h"
#include "engine/base/Geometry.h"
#include "engine/base/Node.h"

class ModelLevel;

namespace eng {
class Sprite;
}

class SMWinLineBorderBackNode : public eng::Node {
public:
    static SMWinLineBorderBackNode* create() { return eng::make<SMWinLineBorderBackNode>(); }
    void initialize(ModelLevel* model, int lineNumber);
};

class SMWinLineBorderFrameNode : public eng::Node {
public:
    static SMWinLineBorderFrameNode* create() { return eng::make<SMWinLineBorderFrameNode>(); }
    void initialize(ModelLevel* model, int lineNumber);
};

class SMWinLineWinValueNode : public eng::Node {
public:
    static SMWinLineWinValueNode* create() { return eng::make<SMWinLineWinValueNode>(); }
    void initialize(ModelLevel* model, int lineNumber, UserMoney const& amount);

    // The inner box's width for a text of this many characters.
    static float boxWidthForText(std::string const& text);
    eng::Node* objOuterBox() const { return outer_; }
    eng::Node* objInnerBox() const { return inner_; }

private:
    eng::Node* outer_ = nullptr;
    eng::Node* inner_ = nullptr;
};

class SMWinLineConnectorNode : public eng::Node {
public:
    struct PointPair {
        eng::Vec2 point; // in the machine node's coordinates
        int row = 0;
    };
    // One piece of the drawn line: its image, where it is centred and how it is turned.
    struct Piece {
        std::string frameName;
        std::string alternativeName;
        eng::Vec2 centre;
        float scaleX = 1.0f;
        bool flippedX = false;
        bool flippedY = false;
    };

    static SMWinLineConnectorNode* create() { return eng::make<SMWinLineConnectorNode>(); }

    void setModel(ModelLevel* model_) { model = model_; }
    void addPoint(eng::Vec2 point, int row) { points.push_back(PointPair{point, row}); }
    void drawConnection(int lineNumber);

    std::vector<PointPair> const& getPoints() const { return points; }
    // The pieces drawConnection makes for these points: caps and one segment per pair of neighbours.
    static std::vector<Piece> piecesForPoints(std::vector<PointPair> const& points, std::string const& gridTag);

private:
    ModelLevel* model = nullptr;
    std::vector<PointPair> points;
};

// The grid size as written in image names: columns, "x", rows ("5x3").
std::string winLineGridTag(ModelLevel const* model);
// A sprite of the one-pixel image file, or a white pixel made on the spot when the file is missing.
eng::Sprite* winLinePixelSprite(std::string const& file);
