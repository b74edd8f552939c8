// The root of what is on the stage, plain layers and solid colour layers.
//
// A Scene and a Layer start with the frame's size, anchor (0, 0) at (0, 0):
// their space is the world's until the game moves or scales them.
#pragma once

#include "engine/base/Node.h"

namespace eng {

class Scene : public Node {
public:
    Scene();
    static Scene* create() { return make<Scene>(); }
};

class Layer : public Node {
public:
    Layer();
    static Layer* create() { return make<Layer>(); }
};

// A rectangle of one colour filling its content size.
class LayerColor : public Layer {
public:
    LayerColor() = default;
    LayerColor(Color4B color);
    LayerColor(Color4B color, Size size);
    static LayerColor* create(Color4B color) { return make<LayerColor>(color); }
    static LayerColor* create(Color4B color, Size size) { return make<LayerColor>(color, size); }

    void draw(Renderer& renderer, DrawState const& state) override;
};

} // namespace eng
