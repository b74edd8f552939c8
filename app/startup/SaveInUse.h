// What a second slotgame on a save that another one is playing does: it says so
// on the console and in the game's dialog (naming the save's folder) over the
// menu background, and ends with status 1 once the dialog is answered or the
// window closed. It runs on an in-memory store: the save is never opened.
// Headless with a screenshot folder it saves the dialog as "save-in-use.png".
#pragma once

#include <string>

#include "app/startup/StartupOptions.h"

namespace SaveInUse {

// The line printed on the console and the dialog's message.
std::string message(std::string const& folder);

// Shows the refusal and answers the process exit status (always 1).
int run(StartupOptions const& options, std::string const& folder);

} // namespace SaveInUse
