// The player's play settings kept in the save: turbo spin and the last
// auto-spin options chosen in the auto-spin panel.
//
// Turbo makes the reels, their stops and the line presentation run in about
// 40 % of their time. It changes no outcome and no random draw: the game
// screen runs the very same frame steps, more of them per drawn frame.
#pragma once

#include <cstdint>

namespace PlaySettings {

// Store keys (integers).
inline constexpr char kTurboKey[] = "Play:turbo";                // 0 off (default), 1 on
inline constexpr char kAutoSpinCountKey[] = "Play:autoSpinCount"; // last count chosen, 0 = until stopped
inline constexpr char kAutoSpinFeatureKey[] = "Play:autoSpinStopOnFeature"; // 0 off, 1 on
inline constexpr char kAutoSpinWinKey[] = "Play:autoSpinStopOnWinTimes";   // 0 off, 10/50/100
inline constexpr char kAutoSpinLossKey[] = "Play:autoSpinStopOnLossTimes"; // x total bet, 0 off
inline constexpr char kAutoSpinGainKey[] = "Play:autoSpinStopOnGainTimes"; // x total bet, 0 off

// How much faster the game screen runs with turbo on (1 / 0.4).
inline constexpr double kTurboSpeed = 2.5;

bool turbo();
void setTurbo(bool on);
// Switches turbo and answers the new state.
bool toggleTurbo();

} // namespace PlaySettings
