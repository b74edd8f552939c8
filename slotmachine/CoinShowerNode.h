// The celebration of a big win: a short shower of spinning coins over the machine.
//
// Coins burst up from under the reel window, more rain down from the top of
// the screen and sparkles flash over the reels, all drawn by one particle
// system of the engine. Its random numbers come from the seed the machine
// hands over (the spin's win and number), never from the game's generator,
// so the shower changes no draw and the same spin plays the same shower. A
// tap anywhere skips it and still reaches what it was meant for; the node
// removes itself when the last coin has gone. It takes no part in the spin's
// timing: the presentation goes on underneath as without it.
#pragma once

#include <cstdint>

#include "core/UserMoney.h"
#include "engine/base/Geometry.h"
#include "engine/base/Node.h"

namespace eng {
class ParticleSystem;
}

class CoinShowerNode : public eng::Node {
public:
    // Wins of this many times the total bet or more get a shower.
    static constexpr float kWinMultiple = 10.0f;
    static constexpr size_t kFountainCoins = 70;
    static constexpr size_t kRainCoins = 56;
    static constexpr size_t kSparkles = 34;
    static constexpr float kSkipFadeSeconds = 0.25f;

    static bool isShowerWin(UserMoney const& win, UserMoney const& totalBet);

    // `screen` is the area to cover and `window` the reel window, both in the
    // space of the parent the node will be added to.
    static CoinShowerNode* create(eng::Rect const& screen, eng::Rect const& window, uint64_t seed);

    // Ends the shower early: every coin fades out at once.
    void skip();
    bool isSkipped() const { return skipped_; }
    eng::ParticleSystem* objParticles() const { return particles_; }

private:
    void start(eng::Rect const& screen, eng::Rect const& window, uint64_t seed);

    eng::ParticleSystem* particles_ = nullptr;
    bool skipped_ = false;
};
