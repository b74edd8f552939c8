// The host's native yes/no dialog, answered asynchronously.
//
// showWithCallback() calls "com/trevok/TrevokLibrary/NativeAlert".showNativeAlert
// with title, message, cancel, confirm and other titles and keeps the callback
// under the alert id the host answers. The host reports the pressed button
// through the exported Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss
// (on the main thread) with that id and a code: -1 is reported to the callback
// as button 1 (the fourth text), -2 as -1 (the third text), anything else as 0.
// Each alert is answered once.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace trevok {

class NativeAlert {
public:
    using Callback = std::function<void(int tag, int buttonType)>;

    static constexpr const char* kJavaClass = "com/trevok/TrevokLibrary/NativeAlert";

    static void show(std::string const& title, std::string const& message, std::string const& cancelTitle);
    static void showWithCallback(std::string const& title, std::string const& message, std::string const& cancelTitle,
                                 std::string const& confirmTitle, std::string const& otherTitle, int tag,
                                 Callback callback);
    static void alertDidDismiss(std::string const& alertId, int code);

    // The button type a host code stands for.
    static int buttonTypeForCode(int code);

private:
    struct Pending {
        int tag = 0;
        Callback callback;
    };
    static std::unordered_map<std::string, Pending>& pending();
};

} // namespace trevok

extern "C" void Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(const char* alertId, int code);
