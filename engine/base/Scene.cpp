// Scene, Layer and LayerColor.
#include "engine/base/Scene.h"

#include "engine/base/Director.h"
#include "engine/base/Renderer.h"

namespace eng {

Scene::Scene() { setContentSize(Director::instance().frameSize()); }

Layer::Layer() { setContentSize(Director::instance().frameSize()); }

LayerColor::LayerColor(Color4B color) {
    setColor({color.r, color.g, color.b});
    // The alpha becomes the node's opacity, so it also fades children by the default cascade,
    // while the tint stays with this layer.
    setOpacity(color.a);
}

// The size replaces the frame size that Layer's constructor set.
LayerColor::LayerColor(Color4B color, Size size) : LayerColor(color) { setContentSize(size); }

void LayerColor::draw(Renderer& renderer, DrawState const& state) {
    if (state.color.a == 0) return;
    renderer.fillQuad(state.transform, contentSize(), state.color);
}

} // namespace eng
