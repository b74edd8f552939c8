// Work area and scale from the screen size, in 32-bit floats throughout.
#include "app/startup/Dim.h"

#include <algorithm>

#include "engine/base/Director.h"
#include "engine/base/Node.h"
#include "engine/sdl/FileUtils.h"

namespace {

// Keeps one work area in a file-wide variable: init() sets it, the getters read it, and until then
// it is zero, which makes getWorkareaScale() answer 0. The scale is worked out from the current
// screen size on each call, while the area stays as init() left it.
eng::Size gWorkarea;

} // namespace

void Dim::init() {
    eng::Size screen = getScreenSize();
    auto& files = eng::FileUtils::instance();
    files.addSearchPath("slotgame");
    files.addSearchPath("main");
    gWorkarea = workareaForScreen(screen);
}

eng::Size Dim::getScreenSize() { return eng::Director::instance().frameSize(); }

eng::Size Dim::getWorkareaSize() { return gWorkarea; }

float Dim::getWorkareaScale() { return scaleForScreen(getScreenSize(), gWorkarea); }

eng::Vec2 Dim::getSpriteCenter(eng::Node const* node) { return getPointBySpriteAndAnchor(node, {0.5f, 0.5f}); }

eng::Vec2 Dim::getPointBySpriteAndAnchor(eng::Node const* node, eng::Vec2 anchor) {
    if (node == nullptr) {
        return {};
    }
    eng::Size size = node->contentSize();
    return {size.width * anchor.x, size.height * anchor.y};
}

eng::Size Dim::workareaForScreen(eng::Size screen) {
    // An empty or negative screen gets the plain design size, which also keeps the divisions below
    // away from zero.
    if (screen.width <= 0.0f || screen.height <= 0.0f) {
        return {kDesignWidth, kDesignHeight};
    }
    float aspect = screen.width / screen.height;
    eng::Size area{kDesignHeight * aspect, kDesignHeight};
    // Height 640 is tried first; if that leaves the width under 960, the width is pinned and the
    // height grows. A 1024 x 768 screen gives 853.3 x 640, then 960 x 720.
    if (area.width < kDesignWidth) {
        area = {kDesignWidth, kDesignWidth / aspect};
    }
    return area;
}

float Dim::scaleForScreen(eng::Size screen, eng::Size workarea) {
    if (workarea.width <= 0.0f || workarea.height <= 0.0f) {
        return 0.0f;
    }
    return std::min(screen.width / workarea.width, screen.height / workarea.height);
}

void Dim::resetForTests() { gWorkarea = {}; }
