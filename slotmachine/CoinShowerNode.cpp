// The big-win coin shower: its three emissions, the skip and the clean-up.
#include "slotmachine/CoinShowerNode.h"

#include <vector>

#include "app/sounds/SoundsManager.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/sdl/ParticleSystem.h"
#include "engine/sdl/SpriteFrame.h"

namespace {

// Builds a one-shot particle shower that runs itself out. create() makes the node, and start()
// queues three emissions on one particle system and hooks up the clean-up, the tap and the sound.
// After that no further call is needed, since the particle system's finish callback detaches the
// node; skip() merely fades the particles sooner. The emitters pick images by index into the frame
// list given at creation: 0 is the coin, 1 the sparkle.
constexpr char kCoinFrame[] = "basic/coin.png";
constexpr char kSparkleFrame[] = "wof/star1.png";

// A missing frame is replaced, not left out, so the list keeps two entries and index 1 still means
// the sparkle.
eng::RefPtr<eng::SpriteFrame> frameOrPlaceholder(char const* name) {
    eng::SpriteFrameCache& cache = eng::SpriteFrameCache::instance();
    eng::SpriteFrame* frame = cache.getSpriteFrameByName(name);
    if (frame == nullptr) {
        eng::log("SHOWER: frame %s is in no loaded sheet; showing the placeholder", name);
        frame = cache.placeholderFrame();
    }
    return eng::RefPtr<eng::SpriteFrame>(frame);
}

} // namespace

// Without the bet check a win of 0 on a bet of 0 would count, as 0 >= 0. With a bet of 50 the
// threshold is 500: 500 passes, 499 does not.
bool CoinShowerNode::isShowerWin(UserMoney const& win, UserMoney const& totalBet) {
    return totalBet.amount > 0 &&
           static_cast<double>(win.amount) >= static_cast<double>(kWinMultiple) * static_cast<double>(totalBet.amount);
}

CoinShowerNode* CoinShowerNode::create(eng::Rect const& screen, eng::Rect const& window, uint64_t seed) {
    auto* node = eng::make<CoinShowerNode>();
    node->start(screen, window, seed);
    return node;
}

void CoinShowerNode::start(eng::Rect const& screen, eng::Rect const& window, uint64_t seed) {
    setContentSize(screen.size);
    setPosition(screen.origin);
    particles_ = eng::ParticleSystem::create({frameOrPlaceholder(kCoinFrame), frameOrPlaceholder(kSparkleFrame)},
                                             kFountainCoins + kRainCoins + kSparkles);
    // Seeded before the first emit, so that whatever the emissions draw already follows the seed.
    particles_->setSeed(seed);
    addChild(particles_);
    // The emitters work in this node's space, whose origin is the screen's corner.
    eng::Rect const reels(window.origin.x - screen.origin.x, window.origin.y - screen.origin.y, window.size.width,
                          window.size.height);
    float const centreX = reels.origin.x + reels.size.width * 0.5f;

    // A fountain from under the reel window, high enough to fill it.
    eng::ParticleEmitter fountain;
    // The middle half of the window's width, from 20 below its bottom edge to 4 above it. A window
    // 600 wide at x 100 has its centre at 400 and gives x 250 to 550.
    fountain.area = eng::Rect(centreX - reels.size.width * 0.25f, reels.origin.y - 20.0f, reels.size.width * 0.5f, 24.0f);
    fountain.delayMax = 0.7f;
    fountain.velocityMin = eng::Vec2(-430.0f, 780.0f);
    // With gravity at 1500 the fastest coin climbs about 1080 * 1080 / 3000 = 389 units and the
    // slowest about 203.
    fountain.velocityMax = eng::Vec2(430.0f, 1080.0f);
    fountain.gravity = 1500.0f;
    fountain.lifeMin = 1.3f;
    fountain.lifeMax = 1.9f;
    fountain.scaleMin = 0.30f;
    fountain.scaleMax = 0.46f;
    fountain.spinMin = -160.0f;
    fountain.spinMax = 160.0f;
    fountain.flipMin = 0.9f;
    fountain.flipMax = 2.4f;
    fountain.fadeOutSeconds = 0.35f;
    fountain.firstFrame = 0;
    particles_->emit(fountain, kFountainCoins);

    // A rain from above the screen's top edge, a little later.
    eng::ParticleEmitter rain = fountain;
    // The rain began as a copy of the fountain, so spin, flip, fade-out and frame carry over;
    // changing those above changes the rain too.
    rain.area = eng::Rect(0.0f, screen.size.height + 10.0f, screen.size.width, 40.0f);
    rain.delayMax = 1.1f;
    rain.velocityMin = eng::Vec2(-90.0f, -320.0f);
    rain.velocityMax = eng::Vec2(90.0f, -120.0f);
    rain.gravity = 620.0f;
    rain.lifeMin = 1.5f;
    rain.lifeMax = 2.1f;
    rain.scaleMin = 0.26f;
    rain.scaleMax = 0.40f;
    particles_->emit(rain, kRainCoins);

    // Sparkles flashing over the reels, on top of the coins.
    eng::ParticleEmitter sparkles;
    sparkles.area = reels;
    sparkles.delayMax = 1.6f;
    sparkles.velocityMin = eng::Vec2(-30.0f, -30.0f);
    sparkles.velocityMax = eng::Vec2(30.0f, 40.0f);
    sparkles.lifeMin = 0.35f;
    sparkles.lifeMax = 0.7f;
    sparkles.scaleMin = 0.35f;
    sparkles.scaleMax = 0.85f;
    sparkles.spinMin = -120.0f;
    sparkles.spinMax = 120.0f;
    sparkles.fadeInSeconds = 0.12f;
    sparkles.fadeOutSeconds = 0.3f;
    sparkles.firstFrame = 1;
    particles_->emit(sparkles, kSparkles);

    particles_->onFinished = [this]() { removeFromParent(); };

    auto* tap = eng::TouchListener::create();
    tap->swallowTouches = false;
    tap->onBegan = [this](eng::Touch const&) {
        skip();
        return false; // the tap goes on to the button or machine under it
    };
    addTouchListener(tap);
    SoundsManager::fxPlayDoRewardCoins();
}

void CoinShowerNode::skip() {
    // Each tap during the shower lands here, so the flag keeps a second one from starting the fade
    // again.
    if (skipped_ || particles_ == nullptr) {
        return;
    }
    skipped_ = true;
    particles_->fadeOutAll(kSkipFadeSeconds);
}
