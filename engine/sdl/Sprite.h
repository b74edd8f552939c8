// A sprite: a node that draws one sprite frame, from a loaded sheet by name or
// from an image file, tinted by its colour, faded by its opacity, flippable.
//
// Missing art never fails: the sprite shows the placeholder frame and the miss
// is logged ("SPRITE: ..."). The anchor point starts at the centre.
#pragma once

#include <string>

#include "engine/base/Node.h"
#include "engine/sdl/SpriteFrame.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (no frame, draws nothing) until a frame is set.
    static Sprite* create();
    // The image file (searched in the search paths), whole.
    static Sprite* create(std::string const& imageFile);
    // A frame of a loaded sheet.
    static Sprite* createWithSpriteFrameName(std::string const& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture* texture, Rect const& rect);

    // Shows `frame` and takes its original size as content size (null: nothing).
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the named sheet frame, or the placeholder (logged) when it is missing.
    void setSpriteFrame(std::string const& frameName);
    SpriteFrame* spriteFrame() const { return frame_.get(); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void draw(Renderer& renderer, DrawState const& state) override;

    Sprite();

protected:
    ~Sprite() override = default;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

} // namespace eng
