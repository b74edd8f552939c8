// Bursts of many small sprites drawn by one node: coins, sparkles, confetti.
//
//  [X] a fixed pool of particles, allocated when the node is made; emitting,
//      stepping and drawing never allocate (no node per particle)
//  [X] each particle: a sprite frame moved by its velocity and gravity, turned,
//      "flipped" about its vertical axis (a coin seen edge on), faded in and out
//  [X] its own small random generator, seeded by the owner: an effect never
//      draws from the game's generator, and the same seed plays the same effect
//  [X] fade everything out early (a skip), and a callback once the last one is gone
//
// Particles live in the node's own space (y up) and draw in emission order,
// so later emissions lie on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Node.h"
#include "engine/sdl/SpriteFrame.h"

namespace eng {

// splitmix64: small, fast, and good enough for scattering particles.
class ParticleRandom {
public:
    explicit ParticleRandom(uint64_t seed = 0) : state_(seed) {}
    uint32_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
    }
    // lo .. hi (both may be reached only approximately).
    float uniform(float lo, float hi) {
        return lo + (hi - lo) * static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
    }

private:
    uint64_t state_;
};

// How one emission scatters its particles; every range is drawn uniformly.
struct ParticleEmitter {
    Rect area;                    // where particles appear, node space
    float delayMax = 0;           // each starts after 0 .. delayMax seconds
    Vec2 velocityMin, velocityMax; // points per second, y up
    float gravity = 0;            // points per second², pulling down
    float lifeMin = 1, lifeMax = 1;
    float scaleMin = 1, scaleMax = 1;
    float spinMin = 0, spinMax = 0; // degrees per second in the plane
    float flipMin = 0, flipMax = 0; // turns per second about the vertical axis; 0: never flips
    float fadeInSeconds = 0.05f;
    float fadeOutSeconds = 0.3f;  // the end of each life
    size_t firstFrame = 0;        // frames firstFrame .. firstFrame + frameCount - 1 of the system
    size_t frameCount = 1;
};

class ParticleSystem : public Node {
public:
    // `frames` are the looks a particle may take; `capacity` the most particles alive at once.
    static ParticleSystem* create(std::vector<RefPtr<SpriteFrame>> frames, size_t capacity);

    void setSeed(uint64_t seed) { random_ = ParticleRandom(seed); }
    // Starts `count` particles (no more than the free slots); answers how many started.
    size_t emit(ParticleEmitter const& emitter, size_t count);
    // Fades every particle out over `seconds` and starts no waiting one.
    void fadeOutAll(float seconds);
    // Particles alive, including those still waiting for their delay.
    size_t liveCount() const { return live_; }
    size_t capacity() const { return pool_.size(); }
    bool isFinished() const { return live_ == 0; }
    // Called once each time the last particle has gone (after an emission).
    std::function<void()> onFinished;

    void update(float dt) override;
    void draw(Renderer& renderer, DrawState const& state) override;

    ParticleSystem(std::vector<RefPtr<SpriteFrame>> frames, size_t capacity);

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float gravity = 0;
        float delay = 0; // seconds until it shows
        float age = 0;
        float life = 0;
        float rotation = 0;
        float spin = 0;
        float flipPhase = 0; // turns
        float flipSpeed = 0;
        float scale = 1;
        float fadeIn = 0;
        float fadeOut = 0;
        uint32_t frame = 0;
        bool alive = false;
    };
    // The pool, for tests and tools.
    std::vector<Particle> const& particles() const { return pool_; }

protected:
    ~ParticleSystem() override = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    std::vector<Particle> pool_; // sized once
    size_t live_ = 0;
    ParticleRandom random_;
    float fadeLeft_ = 0;  // seconds left of a fade of everything; 0: none
    float fadeTotal_ = 0;
    bool notified_ = true;
};

} // namespace eng
