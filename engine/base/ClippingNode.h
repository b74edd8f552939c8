// A node that draws its children only inside its stencil.
//
// The stencil is any node placed in the clipping node's space (it is not a
// child and is not drawn); the clip is the stencil's content rectangle, as an
// axis-aligned world rectangle. Every stencil of the game is a (scaled)
// rectangle, so the alpha threshold is kept for callers but does not change
// the clip.
#pragma once

#include "engine/base/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    ClippingNode() = default;
    explicit ClippingNode(Node* stencil) { setStencil(stencil); }
    static ClippingNode* create() { return make<ClippingNode>(); }
    static ClippingNode* create(Node* stencil) { return make<ClippingNode>(stencil); }

    void setStencil(Node* stencil);
    Node* stencil() const { return stencil_.get(); }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float alphaThreshold() const { return alphaThreshold_; }

    // The world rectangle children are clipped to (empty without a stencil).
    Rect clipRect() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, AffineTransform const& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
};

} // namespace eng
