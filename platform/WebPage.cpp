// The page's links and save copies, through page.js (see WebPage.h).
#include "platform/WebPage.h"

#include <emscripten.h>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"

namespace {

// clang-format off
EM_JS(int, slotgamePageOpenTab, (char const* address), {
    var opened = window.open(UTF8ToString(address), '_blank');
    if (!opened) return 0;
    opened.opener = null; // the game's page is not reachable from the one opened
    return 1;
});

EM_JS(void, slotgamePageCopySave, (), {
    if (Module['slotgamePage']) Module['slotgamePage'].copySave();
});

EM_JS(void, slotgamePageStarted, (), {
    if (Module['slotgamePage']) Module['slotgamePage'].started();
});

EM_JS(void, slotgamePageEnded, (), {
    if (Module['slotgamePage']) Module['slotgamePage'].gameEnded();
});

// Writes the page's reason for the last refused copy into `buffer` (cut to fit); answers its length in bytes.
EM_JS(int, slotgamePageCopyFailure, (char* buffer, int size), {
    var reason = Module['slotgamePage'] ? Module['slotgamePage'].lastReason : "";
    stringToUTF8(reason, buffer, size);
    return lengthBytesUTF8(reason);
});
// clang-format on

} // namespace

namespace platform::web {

bool openInNewTab(std::string const& address) { return slotgamePageOpenTab(address.c_str()) != 0; }

LinkOpener::Spawner newTabSpawner() {
    return [](std::vector<std::string> const& argv) { return !argv.empty() && openInNewTab(argv.back()); };
}

void copySaveToBrowser() { slotgamePageCopySave(); }

std::string lastCopyFailure() {
    char buffer[256] = {};
    slotgamePageCopyFailure(buffer, static_cast<int>(sizeof buffer));
    return buffer;
}

void installPage() {
    eng::setCommitListener(copySaveToBrowser);
    slotgamePageStarted();
    copySaveToBrowser(); // what start-up wrote (a new save, a round settled from the last visit)
    eng::log("START: a web page; the save is copied to the browser's storage after every commit");
}

void endPage() {
    slotgamePageEnded();
    eng::log("START: the game has ended; the page keeps the save and offers to play again");
}

} // namespace platform::web
