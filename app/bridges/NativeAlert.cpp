/*
 * Shows a host dialog and routes its later answer to the right callback. The host's reply to the
 * show call is the alert id, which becomes the key in a shared table; the dismissal brings the
 * same id back, and its entry is removed and answered. An alert shown without a callback leaves no
 * entry, so its dismissal ends quietly.
 */
#include "app/bridges/NativeAlert.h"

#include "engine/base/JavaBridge.h"

namespace trevok {

std::unordered_map<std::string, NativeAlert::Pending>& NativeAlert::pending() {
    static std::unordered_map<std::string, Pending> table;
    return table;
}

int NativeAlert::buttonTypeForCode(int code) {
    if (code == -1) {
        return 1;
    }
    if (code == -2) {
        return -1;
    }
    return 0;
}

void NativeAlert::show(std::string const& title, std::string const& message, std::string const& cancelTitle) {
    showWithCallback(title, message, cancelTitle, "", "", 0, nullptr);
}

void NativeAlert::showWithCallback(std::string const& title, std::string const& message, std::string const& cancelTitle,
                                   std::string const& confirmTitle, std::string const& otherTitle, int tag,
                                   Callback callback) {
    auto alertId = eng::JavaBridge::callStaticMethod(
        kJavaClass, "showNativeAlert",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
        {title, message, cancelTitle, confirmTitle, otherTitle});
    // Without an id there is nothing to match a dismissal against, and without a callback nobody
    // to tell.
    if (!alertId || !callback) {
        return;
    }
    // An id that is already waiting has its entry replaced, and the earlier callback is then never
    // called.
    pending()[*alertId] = Pending{tag, std::move(callback)};
}

void NativeAlert::alertDidDismiss(std::string const& alertId, int code) {
    auto it = pending().find(alertId);
    if (it == pending().end()) {
        return;
    }
    // Moved out first, because erasing the entry destroys the callback stored in it.
    Pending entry = std::move(it->second);
    // Forget the alert before answering: the callback may show a new one under the same id.
    pending().erase(it);
    entry.callback(entry.tag, buttonTypeForCode(code));
}

} // namespace trevok

extern "C" void Java_com_trevok_TrevokLibrary_NativeAlert_alertDidDismiss(const char* alertId, int code) {
    // Building a std::string from a null pointer is undefined, so null stops here.
    if (alertId == nullptr) {
        return;
    }
    trevok::NativeAlert::alertDidDismiss(alertId, code);
}
