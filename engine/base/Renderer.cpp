// The clip stack shared by every backend.
#include "engine/base/Renderer.h"

#include "engine/base/Log.h"

namespace eng {

void Renderer::pushClip(Rect const& worldRect) {
    // Intersecting with the top entry means a nested clip can only narrow the area, and each entry
    // is already the final rectangle.
    clips_.push_back(clips_.empty() ? worldRect : clips_.back().intersection(worldRect));
    setClip(clips_.back());
}

void Renderer::popClip() {
    if (clips_.empty()) {
        log("RENDER: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    // Restores the enclosing clip, or passes nullopt after the last pop so that drawing is
    // unrestricted again.
    setClip(currentClip());
}

void Renderer::setAdditive(bool additive) {
    if (additive == additive_) return;
    additive_ = additive;
    applyAdditive(additive);
}

std::optional<Rect> Renderer::currentClip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

} // namespace eng
