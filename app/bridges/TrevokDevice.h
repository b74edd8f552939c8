// Device attributes from the host: one call of
// "com/trevok/TrevokLibrary/Device".getDeviceAttrByKey per question; an
// empty text when the key is null or the method cannot be looked up.
#pragma once

#include <string>

namespace trevok {

class Device {
public:
    static std::string getDeviceAttrByKey(const char* key);
    static std::string getDeviceName();
    static std::string getSystemVersion();
    static std::string getDeviceId();
};

} // namespace trevok
