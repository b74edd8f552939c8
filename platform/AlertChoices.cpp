// Button list and key mapping of the desktop's native dialog.
#include "platform/AlertChoices.h"

namespace platform {

// Builds the button row in a fixed order, cancel, other, confirm, leaving out empty titles, so an
// index into the list is a place in the row and not a code; the two lookups below read that same
// list.
AlertChoices::AlertChoices(std::string const& cancelTitle, std::string const& confirmTitle,
                           std::string const& otherTitle) {
    if (!cancelTitle.empty()) {
        buttons_.push_back({cancelTitle, kAlertCodeCancel});
    }
    if (!otherTitle.empty()) {
        buttons_.push_back({otherTitle, kAlertCodeOther});
    }
    if (!confirmTitle.empty()) {
        buttons_.push_back({confirmTitle, kAlertCodeConfirm});
    }
}

int AlertChoices::enterCode() const {
    for (auto const& button : buttons_) {
        if (button.code == kAlertCodeConfirm) {
            return kAlertCodeConfirm;
        }
    }
    // Also the result for an empty list, so Enter has a code even when no button carries it.
    return kAlertCodeCancel;
}

std::optional<int> AlertChoices::codeOfButton(size_t index) const {
    if (index >= buttons_.size()) {
        return std::nullopt;
    }
    return buttons_[index].code;
}

} // namespace platform
