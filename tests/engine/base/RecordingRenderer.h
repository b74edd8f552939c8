// A renderer that writes down what it is asked to draw.
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Renderer.h"

struct DrawCall {
    enum Kind { Texture, Fill } kind;
    eng::AffineTransform transform;
    eng::Size size;
    eng::Color4B color;
    std::optional<eng::Rect> clip;
};

// beginFrame() empties the list, so after a frame `calls` holds that frame's draws in the order
// they were made. The clip is not reset with them.
class RecordingRenderer : public eng::Renderer {
public:
    void beginFrame() override { calls.clear(); }
    void drawTexture(eng::Texture const&, eng::Rect const&, eng::AffineTransform const& transform,
                     eng::Size const& size, eng::Color4B color, bool, bool) override {
        calls.push_back({DrawCall::Texture, transform, size, color, clip});
    }
    void fillQuad(eng::AffineTransform const& transform, eng::Size const& size, eng::Color4B color) override {
        calls.push_back({DrawCall::Fill, transform, size, color, clip});
    }

    std::vector<DrawCall> calls;
    // The clip in force, copied into each call as it is recorded, so a later setClip() leaves
    // earlier entries as they were.
    std::optional<eng::Rect> clip;

protected:
    void setClip(std::optional<eng::Rect> const& worldRect) override { clip = worldRect; }
};
