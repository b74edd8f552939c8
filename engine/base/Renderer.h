// The drawing seam between the node tree and a backend.
//
// Nodes draw through these few primitives; the SDL backend (and the headless
// software one) implement them. Everything handed over is in world
// coordinates: frame pixels, y up, origin at the bottom-left of the frame;
// a backend flips y for its screen.
//
//  - drawTexture: a textured quad. The quad is the rectangle (0,0)-(size) in
//    the node's space, mapped by `transform`. `source` is in texels with the
//    origin at the texture's top-left; its top-left texel lands at the quad's
//    top-left corner (0, size.height) unless flipped.
//  - fillQuad: the same quad in one solid colour.
//  - pushClip / popClip: an axis-aligned clip rectangle in world space. The
//    base class keeps the stack and intersects nested clips; a backend only
//    applies the rectangle it is told (setClip).
//  - setAdditive: while on, what is drawn adds its light to what is under it
//    (a glow) instead of covering it; a backend without it draws as usual.
//
// Colours carry the node's tint in rgb and its final (cascaded) opacity in a.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

// A texture owned by a backend; nodes only know its size and pass it back.
class Texture : public Ref {
public:
    virtual int width() const = 0;
    virtual int height() const = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame() {}
    virtual void endFrame() {}

    virtual void drawTexture(Texture const& texture, Rect const& source, AffineTransform const& transform,
                             Size const& size, Color4B color, bool flipX, bool flipY) = 0;
    virtual void fillQuad(AffineTransform const& transform, Size const& size, Color4B color) = 0;

    void pushClip(Rect const& worldRect);
    void popClip();
    // The clip now in force, if any.
    std::optional<Rect> currentClip() const;

    void setAdditive(bool additive);
    bool isAdditive() const { return additive_; }

protected:
    // Applies the clip in force: a world rectangle, or none (draw everywhere).
    virtual void setClip(std::optional<Rect> const& worldRect) = 0;
    // Switches additive drawing on or off (only called on a change).
    virtual void applyAdditive(bool) {}

private:
    std::vector<Rect> clips_;
    bool additive_ = false;
};

} // namespace eng
