/*
 * Asks the host for text attributes of the device; the named getters each pass a fixed key to the
 * general lookup, and nothing is cached, so every question is a new bridge call.
 */
#include "app/bridges/TrevokDevice.h"

#include "engine/base/JavaBridge.h"

namespace trevok {

std::string Device::getDeviceAttrByKey(const char* key) {
    if (key == nullptr) {
        return {};
    }
    auto answer = eng::JavaBridge::callStaticMethod("com/trevok/TrevokLibrary/Device", "getDeviceAttrByKey",
                                                    "(Ljava/lang/String;)Ljava/lang/String;", {key});
    // Callers cannot tell a failed lookup from an attribute the host reports as empty.
    return answer ? *answer : std::string();
}

std::string Device::getDeviceName() { return getDeviceAttrByKey("DeviceName"); }

std::string Device::getSystemVersion() { return getDeviceAttrByKey("SystemVersion"); }

std::string Device::getDeviceId() { return getDeviceAttrByKey("DeviceId"); }

} // namespace trevok
