// The action manager: one step for every running node with actions.
#include "engine/base/ActionManager.h"

#include "engine/base/Node.h"

namespace eng {

void ActionManager::track(Node* node) {
    if (node->trackedForActions_) return;
    node->trackedForActions_ = true;
    node->actionSlot_ = nodes_.size();
    nodes_.push_back(node);
}

void ActionManager::untrack(Node* node) {
    if (!node->trackedForActions_) return;
    size_t slot = node->actionSlot_;
    nodes_[slot] = nodes_.back();
    nodes_[slot]->actionSlot_ = slot;
    nodes_.pop_back();
    node->trackedForActions_ = false;
}

void ActionManager::update(float dt) {
    frame_.assign(nodes_.begin(), nodes_.end());
    for (RefPtr<Node>& node : frame_) {
        if (node->isRunning()) node->stepActions(dt);
    }
    // Nodes that left the stage or ran out of actions drop out until they get new ones.
    for (RefPtr<Node>& node : frame_) {
        if (node->trackedForActions_ && (!node->isRunning() || node->actions_.empty())) untrack(node.get());
    }
    frame_.clear(); // may release nodes that were removed during the frame
}

} // namespace eng
