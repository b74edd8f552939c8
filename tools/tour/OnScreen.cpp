#include "tools/tour/OnScreen.h"

#include "widgets/buttons/GameButtonNode.h"
#include "widgets/notification/RewardNotificationNode.h"

namespace tour {

RewardNotificationNode* shownNotification() {
    eng::Node* layer = top<eng::Node>();
    RewardNotificationNode* found = nullptr;
    if (layer != nullptr) {
        for (eng::Node* child : layer->children()) {
            if (auto* shown = dynamic_cast<RewardNotificationNode*>(child)) {
                found = shown;
            }
        }
    }
    return found;
}

eng::Node* closeItemOf(RewardNotificationNode* shown) {
    if (shown->closeButton() != nullptr) {
        return shown->closeButton()->parent();
    }
    return shown->actionButton() != nullptr ? shown->actionButton()->parent() : nullptr;
}

eng::Vec2 worldCentre(eng::Node* node) {
    eng::Size const size = node->contentSize();
    return node->convertToWorldSpace(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
}

} // namespace tour
