// Tells the player, once, what start-up completed of a round the last game left unfinished.
#pragma once

#include <functional>
#include <string>

#include "state/CoinKeeper.h"

class GameEventsProtocol;

class CompletedRoundNotice {
public:
    // The notice's line of text, e.g. "Your last round was completed: 2,500 coins".
    static std::string message(CoinKeeper::Settlement const& settled);
    // Shows start-up's notice over the screen if there is one (only the first time); `then` runs as
    // it closes. False (and `then` not run) when there is nothing to tell.
    static bool presentIfAny(GameEventsProtocol* screen, std::function<void()> then);
};
