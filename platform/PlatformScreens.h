// How the desktop platform shows things over the game: toasts, the native
// dialog and the pretend advertisements. The engine-drawn implementation is
// OverlayScreens; tests use a recording one.
#pragma once

#include <functional>
#include <string>

#include "platform/AlertChoices.h"

namespace platform {

class AdsSimulator;

class PlatformScreens {
public:
    virtual ~PlatformScreens() = default;

    // A short message over every scene for a moment.
    virtual void showToast(std::string const& text) = 0;

    // A modal dialog; `answer` receives the pressed button's code, once.
    virtual void showAlert(std::string const& title, std::string const& message, AlertChoices const& choices,
                           std::function<void(int code)> answer) = 0;

    // The simulator opened or closed an ad screen; draw what it shows now.
    virtual void adScreenChanged(AdsSimulator& ads) = 0;
};

} // namespace platform
