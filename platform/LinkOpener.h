// Opening web links in the desktop's browser.
//
// Only http: and https: addresses are opened; anything else (file:, javascript:,
// a bare path, an option-looking text) is refused with a log line, since the
// address may come from a stored setting. The opener ("xdg-open") is started
// directly with the address as its one argument.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the text is an http:// or https:// address with something after the
// scheme and no control characters or spaces in it.
bool isWebAddress(std::string_view address);

// The argument vector that opens the address: {"xdg-open", address}.
std::vector<std::string> openerArgv(std::string const& address);

class LinkOpener {
public:
    // Starts a program from an argument vector; answers whether it started.
    using Spawner = std::function<bool(std::vector<std::string> const& argv)>;

    // A spawner that really starts the program (the default).
    static Spawner systemSpawner();

    explicit LinkOpener(Spawner spawner = systemSpawner());

    // Opens a web address; false (and a log line) for anything else.
    bool open(std::string const& address);

private:
    Spawner spawner_;
};

} // namespace platform
