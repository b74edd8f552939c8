// Web-address check and the opener's argument vector.
#include "platform/LinkOpener.h"

#include <cctype>

#include "engine/base/Log.h"
#include "platform/ProcessSpawn.h"

namespace platform {
namespace {

// Decides whether a text may go to the desktop's browser, and starts it. open() checks the address
// with isWebAddress(), hands the vector from openerArgv() to the spawner and answers true only
// when that reports a start; each outcome writes one log line with the address cut short and made
// printable. This helper lowers only the text, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// The address as it may appear in a log line: printable, and not endless.
std::string loggable(std::string_view address) {
    std::string text;
    for (char c : address.substr(0, 120)) {
        text.push_back(std::isprint(static_cast<unsigned char>(c)) ? c : '?');
    }
    if (address.size() > 120) {
        text += "...";
    }
    return text;
}

} // namespace

bool isWebAddress(std::string_view address) {
    size_t schemeLength = 0;
    if (startsWithNoCase(address, "https://")) {
        schemeLength = 8;
    } else if (startsWithNoCase(address, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    if (address.size() == schemeLength) {
        return false;
    }
    for (char c : address) {
        // Compared as unsigned: where char is signed, the bytes of UTF-8 text above 0x7f would be
        // negative and fail the test against 0x20.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> openerArgv(std::string const& address) { return {"xdg-open", address}; }

LinkOpener::Spawner LinkOpener::systemSpawner() { return [](auto const& argv) { return spawnDetached(argv); }; }

LinkOpener::LinkOpener(Spawner spawner) : spawner_(std::move(spawner)) {}

bool LinkOpener::open(std::string const& address) {
    if (!isWebAddress(address)) {
        eng::log("LINK: refused to open \"%s\": only http and https addresses are opened",
                 loggable(address).c_str());
        return false;
    }
    // Calling an empty std::function throws, so a missing spawner is counted as a browser that did
    // not start.
    if (!spawner_ || !spawner_(openerArgv(address))) {
        eng::log("LINK: could not start the browser for \"%s\"", loggable(address).c_str());
        return false;
    }
    eng::log("LINK: opening %s", loggable(address).c_str());
    return true;
}

} // namespace platform
