// The buttons of the desktop's native dialog and the codes they answer with.
//
// The dialog is shown with a cancel, a confirm and an "other" title; a button
// exists for each non-empty title. The host's codes are -1 for confirm, -2 for
// cancel and -3 for the other button. Enter presses the confirm button (the
// cancel button when there is no confirm button). Escape presses no button: it
// dismisses the dialog (-4, which the game reads as "no button", button type 0),
// so a "No" that means "leave" is only ever a click.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr int kAlertCodeConfirm = -1;
inline constexpr int kAlertCodeCancel = -2;
inline constexpr int kAlertCodeOther = -3;
inline constexpr int kAlertCodeDismissed = -4;

struct AlertButton {
    std::string title;
    int code = 0;
};

class AlertChoices {
public:
    AlertChoices(std::string const& cancelTitle, std::string const& confirmTitle, std::string const& otherTitle);

    // Left to right: cancel, other, confirm; only the ones with a title.
    std::vector<AlertButton> const& buttons() const { return buttons_; }

    int enterCode() const;
    int escapeCode() const { return kAlertCodeDismissed; }
    // The code of the button at this index; no value when there is none.
    std::optional<int> codeOfButton(size_t index) const;

private:
    std::vector<AlertButton> buttons_;
};

} // namespace platform
