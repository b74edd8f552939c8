// The holder of a reel's travelling cells: it draws only the cells near the
// reel window.
//
// A spin puts tens of cells into one column and slides the whole column
// through the window; most of them are far outside it at any moment. The
// strip skips those when drawing, so a long spin costs no more per frame than
// a short one. The band is in the reel's coordinates (cell centres).
#pragma once

#include "engine/base/Node.h"

class ReelStripNode : public eng::Node {
public:
    static ReelStripNode* create(float bandLow, float bandHigh);
    ReelStripNode(float bandLow, float bandHigh) : bandLow_(bandLow), bandHigh_(bandHigh) {}

    // Whether a child whose centre is at `childY` in the strip is drawn now.
    bool isInBand(float childY) const;

    void visit(eng::Renderer& renderer, eng::AffineTransform const& parentTransform, uint8_t parentOpacity,
               eng::Color3B parentColor) override;

private:
    float bandLow_;
    float bandHigh_;
};
