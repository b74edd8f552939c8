// Steps the actions of every running node once per frame.
//
// Actions live on their node; this keeps the list of running nodes that have
// some, and holds each node alive while its actions step (an action may remove
// its own node).
#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class ActionManager {
public:
    // Called by Node when it gets actions while running, or enters with some.
    void track(Node* node);
    // Called by Node when it is destroyed.
    void untrack(Node* node);
    size_t trackedCount() const { return nodes_.size(); }

    void update(float dt);

private:
    std::vector<Node*> nodes_;
    std::vector<RefPtr<Node>> frame_;
};

} // namespace eng
