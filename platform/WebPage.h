// The web page's side of the platform layer (the web build only; CMake adds
// WebPage.cpp when it builds for the browser).
//
// The game runs the desktop platform layer in the page too (the same toasts,
// dialog and ads simulator, drawn by the game over its own screens); what the
// page does differently lives here and in web/page.js beside this file, the
// script the build puts in front of the game's JavaScript:
// - links open in a new browser tab (window.open), after the same checks as
//   on the desktop (LinkOpener: http and https addresses only);
// - the save folder is the browser's IndexedDB storage: page.js mounts it and
//   reads it back before main() runs; copySaveToBrowser() is called after
//   every commit of the save (eng::setCommitListener) and the page copies it
//   again when it is hidden or closed (pagehide, visibilitychange);
// - sound, which browsers hold until the player acts, resumes on the first
//   click, tap or key;
// - when the game ends (a page cannot close its tab), the page copies the save
//   a last time, lets go of it and offers to play again.
#pragma once

#include <string>

#include "platform/LinkOpener.h"

namespace platform::web {

// Opens an address in a new tab; false when the browser refused (a blocked pop-up).
bool openInNewTab(std::string const& address);

// The link opener's spawner for the page: opens the address of the argument vector
// (openerArgv's last) in a new tab.
LinkOpener::Spawner newTabSpawner();

// Starts copying the save folder to IndexedDB (or marks another copy due when one is under way).
void copySaveToBrowser();

// Why the browser refused the page's last copy of the save, in the player's words ("the browser's
// storage for this game is full"); empty when the page gave none.
std::string lastCopyFailure();

// Wires the page: the commit listener that copies the save, and tells page.js the game runs.
void installPage();

// The game has ended and saved: the page's last copy, its goodbye and the save let go of.
void endPage();

} // namespace platform::web
