// What the game screen keeps an eye on while it is up: the time played (for
// the statistics), the play reminder and the session loss limit.
//
// Every frame of the game screen counts its time as time played. When a
// reminder is set (PlayCare), every so many minutes of play a dialog tells the
// time played and the session's net coins: "Keep playing" closes it, "Stop"
// leaves the game screen as its close button does. When the session has lost
// the loss limit or more, auto-spin stops and a dialog says so (once per
// limit set). Auto-spin also stops for the reminder.
#pragma once

class GameDialogNode;
class GameplayScene;

namespace PlayWatch {

void attach(GameplayScene* scene);
// The reminder's or the loss limit's dialog while one is up (tests, tour).
GameDialogNode* shownDialog();
// A new session: the reminder counts afresh and the loss limit may speak again.
void reset();

inline constexpr float kInterval = 0.0f; // every frame, with the frame's time

} // namespace PlayWatch
