// Where the game's store pages live on the desktop.
//
// There is no app store on the desktop, so the application and developer
// pages are web pages under prefixes kept in the settings store (each ends in
// "id=", the page's id is appended). Until a prefix is stored the game's own
// placeholder site is used.
#pragma once

#include <string>

namespace platform {

inline constexpr char kStoreApplicationPrefixKey[] = "Platform:storeAppPagePrefix";
inline constexpr char kStoreDeveloperPrefixKey[] = "Platform:storeDevPagePrefix";

inline constexpr char kDefaultStoreApplicationPrefix[] = "https://slotgame.example.org/store/app?id=";
inline constexpr char kDefaultStoreDeveloperPrefix[] = "https://slotgame.example.org/store/developer?id=";

// The prefix of an application's page (ends in "id=").
std::string storeApplicationPagePrefix();

// The prefix of a developer's page (ends in "id=").
std::string storeDeveloperPagePrefix();

} // namespace platform
