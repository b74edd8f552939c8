// Loader progress: percentage text, step delay, fade in and out.
#include "scenes/loader/LoaderNode.h"

#include <algorithm>

#include "app/graphics/HelperLabel.h"
#include "core/GameplayUI.h"
#include "engine/base/Actions.h"
#include "engine/sdl/Label.h"

// The label starts transparent at 0%, and nothing is seen or run until showWithAnimation() and the
// first step.
LoaderNode* LoaderNode::create(int count) {
    auto* node = eng::make<LoaderNode>();
    node->count_ = count > 0 ? count : 1;
    node->label_ = HelperLabel::create("", GameplayUI::I().labelScale);
    node->label_->setPosition(0, 0);
    node->label_->setOpacity(0);
    node->addChild(node->label_);
    node->setIterationIndex(0, nullptr);
    return node;
}

std::string LoaderNode::progressText(int index, int count) {
    int const steps = count > 0 ? count : 1;
    // The fraction is cut off: step 1 of 3 shows 33%. The clamp holds the text at 100% if the
    // index runs past the count.
    int const percent =
        std::clamp(static_cast<int>(static_cast<float>(index) * 100.0f / static_cast<float>(steps)), 0, 100);
    return "  Loading..\n" + std::to_string(percent) + "%";
}

void LoaderNode::setIterationIndex(int index, Callback callback) {
    index_ = index;
    label_->setString(progressText(index_, count_));
    // The wait runs as an action of this node, so the new percentage can be drawn before the
    // callback blocks the frame with work. Without a callback only the text changes.
    if (callback) {
        runAction(eng::Sequence::create(eng::DelayTime::create(kStepDelay), eng::Callback::create(std::move(callback))));
    }
}

void LoaderNode::incIterationIndex(Callback callback) { setIterationIndex(index_ + 1, std::move(callback)); }

void LoaderNode::showWithAnimation(Callback callback) {
    // The fade runs on the label, the only visible part; an empty callback is allowed.
    label_->runAction(eng::Sequence::create(eng::FadeTo::create(kFadeSeconds, 255),
                                            eng::Callback::create([callback = std::move(callback)] {
                                                if (callback) {
                                                    callback();
                                                }
                                            })));
}

void LoaderNode::hideWithAnimationAndDrop(Callback callback) {
    // The callback runs before the removal and may itself lead to this node's end, so the node is
    // reached through a weak reference and removed only if it still exists.
    eng::WeakRef<LoaderNode> self(this);
    label_->runAction(eng::Sequence::create(eng::FadeTo::create(kFadeSeconds, 0),
                                            eng::Callback::create([self, callback = std::move(callback)] {
                                                if (callback) {
                                                    callback();
                                                }
                                                if (LoaderNode* node = self.get()) {
                                                    node->removeFromParent();
                                                }
                                            })));
}
