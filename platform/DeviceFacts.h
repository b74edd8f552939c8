// What the desktop tells the game about the machine it runs on.
//
// "DeviceName" and "SystemVersion" come from the operating system (uname and
// /etc/os-release); "DeviceId" is a random identifier made once per install
// and kept in the settings store. Nothing here reads a hardware identifier or
// the host name.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr char kDeviceIdKey[] = "Platform:deviceId";

// The value of one os-release field (PRETTY_NAME, NAME, VERSION...) in the text
// of an os-release file, quotes removed; empty when absent.
std::string osReleaseField(std::string_view osReleaseText, std::string_view field);

// "Linux x86_64 desktop": the kernel's name and the machine's architecture.
std::string deviceName();

// "Debian GNU/Linux 12 (bookworm), kernel 6.1.0": the distribution and kernel.
std::string systemVersion();

// The per-install identifier, made and stored on first use.
std::string deviceId();

// A fresh random identifier in the 8-4-4-4-12 hexadecimal form.
std::string makeRandomInstallId();

// The answer to a device attribute key; "" for keys the desktop does not know.
std::string deviceAttribute(std::string_view key);

} // namespace platform
