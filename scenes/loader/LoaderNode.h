// The loader's progress display: "  Loading..\n35%".
//
// Counts the loading steps; each step moves the percentage on and, given a
// callback, runs it 0.075 s later, so every task gets a frame of its own.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Node.h"

namespace eng {
class Label;
}

class LoaderNode : public eng::Node {
public:
    using Callback = std::function<void()>;

    // A count of 0 or less counts as one step.
    static LoaderNode* create(int count);

    int getIterationIndex() const { return index_; }
    int getIterationCount() const { return count_; }
    void setIterationIndex(int index, Callback callback);
    void incIterationIndex(Callback callback);
    void showWithAnimation(Callback callback);
    // Fades the label out, runs the callback and removes the node.
    void hideWithAnimationAndDrop(Callback callback);

    // The label's text at `index` of `count` steps.
    static std::string progressText(int index, int count);

    eng::Label* objLabel() const { return label_; }

    static constexpr float kStepDelay = 0.075f;
    static constexpr float kFadeSeconds = 0.25f;

private:
    int index_ = 0;
    int count_ = 1;
    eng::Label* label_ = nullptr;
};
