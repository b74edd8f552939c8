// Device attributes from uname, /etc/os-release and the settings store.
#include "platform/DeviceFacts.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/utsname.h> // uname()

#include "engine/base/SettingsStore.h"

namespace platform {
namespace {

// Answers the game's questions about the machine: deviceAttribute() maps a key to a name, a
// version text or an identifier. The first two are put together from uname() and the os-release
// text on each call, with fallbacks so that neither comes out empty, while the identifier is made
// once and then read from the settings store. This helper returns the text of the first of the two
// usual os-release files that opens, or an empty string.
std::string readOsRelease() {
    for (char const* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
    }
    return {};
}

} // namespace

std::string osReleaseField(std::string_view osReleaseText, std::string_view field) {
    size_t start = 0;
    while (start < osReleaseText.size()) {
        size_t end = osReleaseText.find('\n', start);
        if (end == std::string_view::npos) {
            end = osReleaseText.size();
        }
        std::string_view line = osReleaseText.substr(start, end - start);
        // Moved on before the tests, so that continue cannot repeat a line. After a last line
        // without a newline this lies past the end and stops the loop.
        start = end + 1;
        // The size test comes first because it guards the index behind it. Asking for NAME finds
        // NAME=Debian but neither PRETTY_NAME=... nor NAMES=..., since the field must start the
        // line and be followed directly by the equals sign.
        if (line.size() <= field.size() || line.substr(0, field.size()) != field || line[field.size()] != '=') {
            continue;
        }
        std::string_view value = line.substr(field.size() + 1);
        // Quotes are removed only as a matching pair, and the size test keeps a lone quote
        // character from counting as both ends. Backslash escapes inside the value stay as they
        // are.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return {};
}

std::string deviceName() {
    utsname names{};
    if (uname(&names) != 0) {
        return "Linux desktop";
    }
    return std::string(names.sysname) + " " + names.machine + " desktop";
}

std::string systemVersion() {
    std::string osRelease = readOsRelease();
    std::string distribution = osReleaseField(osRelease, "PRETTY_NAME");
    if (distribution.empty()) {
        distribution = osReleaseField(osRelease, "NAME");
    }
    utsname names{};
    std::string kernel = uname(&names) == 0 ? names.release : "";
    if (distribution.empty()) {
        return kernel.empty() ? "Linux" : "Linux " + kernel;
    }
    return kernel.empty() ? distribution : distribution + ", kernel " + kernel;
}

std::string makeRandomInstallId() {
    std::random_device source;
    unsigned char bytes[16];
    for (auto& byte : bytes) {
        byte = static_cast<unsigned char>(source() & 0xff);
    }
    // Keeps the low four bits and sets the high ones: 0xab becomes 0x4b, so the third group of the
    // text starts with 4. The next line keeps six bits and turns 0xff into 0xbf.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // RFC 4122 variant
    // 32 hexadecimal digits, 4 dashes and the closing null.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string deviceId() {
    auto& store = eng::settingsStore();
    std::string id = store.getStringForKey(kDeviceIdKey, "");
    // An empty text counts as not made yet. The new id is stored before it is returned, so that
    // later calls answer the same one.
    if (id.empty()) {
        id = makeRandomInstallId();
        store.setStringForKey(kDeviceIdKey, id);
    }
    return id;
}

std::string deviceAttribute(std::string_view key) {
    if (key == "DeviceName") {
        return deviceName();
    }
    if (key == "SystemVersion") {
        return systemVersion();
    }
    if (key == "DeviceId") {
        return deviceId();
    }
    return {};
}

} // namespace platform
