// Particle bursts: the pool, its step and its textured quads.
#include "engine/sdl/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Renderer.h"

namespace eng {

namespace {

// A coin seen exactly edge on would vanish; it keeps a sliver.
constexpr float kThinnestFlip = 0.06f;
// Edge on, a flipped particle is shaded this dark.
constexpr float kEdgeShade = 0.62f;

} // namespace

// Scheduling happens here and not in the constructor; without it update() would not be run and
// emitted particles would stand still.
ParticleSystem* ParticleSystem::create(std::vector<RefPtr<SpriteFrame>> frames, size_t capacity) {
    ParticleSystem* system = make<ParticleSystem>(std::move(frames), capacity);
    system->scheduleUpdate();
    return system;
}

ParticleSystem::ParticleSystem(std::vector<RefPtr<SpriteFrame>> frames, size_t capacity)
    : frames_(std::move(frames)), pool_(capacity) {}

// Reuses dead slots in pool order and stops at `count` or at the end of the pool, so a full pool
// starts fewer than asked.
size_t ParticleSystem::emit(ParticleEmitter const& e, size_t count) {
    // Also protects the frame choice below: with at least one frame and a frameCount of at least
    // one, `last - 1` cannot wrap and the modulo is not by zero.
    if (frames_.empty() || e.frameCount == 0) {
        return 0;
    }
    size_t started = 0;
    for (Particle& p : pool_) {
        if (started == count) {
            break;
        }
        if (p.alive) {
            continue;
        }
        // One draw per statement: the order of the draws is the order of the fields.
        float const x = random_.uniform(e.area.origin.x, e.area.origin.x + e.area.size.width);
        float const y = random_.uniform(e.area.origin.y, e.area.origin.y + e.area.size.height);
        float const vx = random_.uniform(e.velocityMin.x, e.velocityMax.x);
        float const vy = random_.uniform(e.velocityMin.y, e.velocityMax.y);
        p.position = Vec2(x, y);
        p.velocity = Vec2(vx, vy);
        p.gravity = e.gravity;
        p.delay = random_.uniform(0, e.delayMax);
        p.age = 0;
        p.life = random_.uniform(e.lifeMin, e.lifeMax);
        p.scale = random_.uniform(e.scaleMin, e.scaleMax);
        p.rotation = random_.uniform(0, 360);
        p.spin = random_.uniform(e.spinMin, e.spinMax);
        p.flipPhase = random_.uniform(0, 1);
        p.flipSpeed = random_.uniform(e.flipMin, e.flipMax);
        p.fadeIn = e.fadeInSeconds;
        p.fadeOut = e.fadeOutSeconds;
        // The range is cut to the frames that exist. With 5 frames, firstFrame 3 and frameCount 4
        // pick index 3 or 4; firstFrame 9 falls back to index 4.
        size_t const last = std::min(frames_.size(), e.firstFrame + e.frameCount);
        size_t const first = std::min(e.firstFrame, last - 1);
        size_t const pick = first + static_cast<size_t>(random_.next() % static_cast<uint32_t>(last - first));
        p.frame = static_cast<uint32_t>(pick);
        p.alive = true;
        ++started;
    }
    // live_ must equal the number of alive slots: it grows here and drops wherever update() clears
    // `alive`. The early exits and the end of a burst depend on it.
    live_ += started;
    if (started > 0) {
        // Arms onFinished again; an emission that started nothing leaves it as it was.
        notified_ = false;
    }
    return started;
}

// Only sets the timers: update() runs them down and draw() turns their ratio into opacity.
void ParticleSystem::fadeOutAll(float seconds) {
    if (live_ == 0) {
        return;
    }
    // A fade already running keeps going if it ends sooner.
    if (fadeLeft_ > 0 && fadeLeft_ <= seconds) {
        return;
    }
    // The lower bound keeps fadeTotal_ above zero, which is how update() and draw() recognise a
    // fade, and draw() divides by it. A request for 0 seconds thus still counts as a fade.
    fadeTotal_ = std::max(seconds, 0.001f);
    fadeLeft_ = fadeTotal_;
}

void ParticleSystem::update(float dt) {
    if (live_ > 0) {
        bool const fading = fadeTotal_ > 0;
        if (fading) {
            fadeLeft_ -= dt;
        }
        // Once the time is up every living particle goes in this same step, so live_ reaches 0 and
        // the timers are reset below.
        bool const faded = fading && fadeLeft_ <= 0;
        for (Particle& p : pool_) {
            if (!p.alive) {
                continue;
            }
            // A fade takes the waiting ones at once and the rest when it ends.
            if (faded || (fading && p.delay > 0)) {
                p.alive = false;
                --live_;
                continue;
            }
            float step = dt;
            if (p.delay > 0) {
                p.delay -= dt;
                if (p.delay > 0) {
                    continue;
                }
                // With a delay of 0.01 and a dt of 0.016 the particle moves for 0.006 seconds, so
                // starts are not rounded to whole frames.
                step = -p.delay; // what is left of the frame after the wait
                p.delay = 0;
            }
            p.age += step;
            // Tested before moving, so a particle that survives the step has life left and draw()
            // gets a positive remainder.
            if (p.age >= p.life) {
                p.alive = false;
                --live_;
                continue;
            }
            // Velocity changes first and the new value moves the particle: a vertical speed of
            // 100, gravity 200 and a step of 0.1 give 80 and a rise of 8.
            p.velocity.y -= p.gravity * step;
            p.position.x += p.velocity.x * step;
            p.position.y += p.velocity.y * step;
            p.rotation += p.spin * step;
            p.flipPhase += p.flipSpeed * step;
        }
    }
    if (live_ == 0) {
        fadeLeft_ = 0;
        fadeTotal_ = 0;
        if (!notified_) {
            // Set before the call, because a callback that emits again clears the flag through
            // emit(); setting it afterwards would lose the next notification. The pool loop is
            // over by then, so emitting is possible here.
            notified_ = true;
            if (onFinished) {
                onFinished();
            }
        }
    }
}

void ParticleSystem::draw(Renderer& renderer, DrawState const& state) {
    if (live_ == 0) {
        return;
    }
    float const allFade = fadeTotal_ > 0 ? std::clamp(fadeLeft_ / fadeTotal_, 0.0f, 1.0f) : 1.0f;
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    for (Particle const& p : pool_) {
        if (!p.alive || p.delay > 0) {
            continue;
        }
        SpriteFrame const* frame = frames_[p.frame].get();
        if (frame == nullptr || frame->texture() == nullptr) {
            continue;
        }
        // The fades multiply: an age of 0.02 with a fade-in of 0.05 gives 0.4, reduced further by
        // the fade-out at the end of life and by a fade of the whole system.
        float alpha = allFade;
        if (p.fadeIn > 0 && p.age < p.fadeIn) {
            alpha *= p.age / p.fadeIn;
        }
        float const left = p.life - p.age;
        if (p.fadeOut > 0 && left < p.fadeOut) {
            alpha *= left / p.fadeOut;
        }
        // Clamped before the cast, since converting a float outside the range of uint8_t is
        // undefined.
        auto const opacity = static_cast<uint8_t>(std::clamp(alpha * static_cast<float>(state.color.a), 0.0f, 255.0f));
        if (opacity == 0) {
            continue;
        }
        float scaleX = p.scale;
        float shade = 1.0f;
        if (p.flipSpeed != 0) {
            // flipPhase counts turns: 0 is face on, 0.25 edge on, and 0.5 face on again, as the
            // absolute value keeps the image from being mirrored.
            float const face = std::abs(std::cos(p.flipPhase * 2.0f * std::numbers::pi_v<float>));
            scaleX *= std::max(face, kThinnestFlip);
            // Runs from full brightness face on to kEdgeShade edge on; a face of 0.5 gives 0.62 +
            // 0.38 * 0.5 = 0.81. Opacity is left alone.
            shade = kEdgeShade + (1.0f - kEdgeShade) * face;
        }
        Color4B const color{static_cast<uint8_t>(static_cast<float>(state.color.r) * shade),
                            static_cast<uint8_t>(static_cast<float>(state.color.g) * shade),
                            static_cast<uint8_t>(static_cast<float>(state.color.b) * shade), opacity};

        // translate(position) · rotate(clockwise) · scale · translate(−centre), as a node would.
        Size const original = frame->originalSize();
        float const radians = p.rotation * kDegrees;
        float const cosR = std::cos(radians);
        float const sinR = std::sin(radians);
        AffineTransform local;
        // The flip narrows only the image's own x axis, before the rotation, so a turned coin
        // still thins across its own width.
        local.a = cosR * scaleX;
        local.b = -sinR * scaleX;
        local.c = sinR * p.scale;
        local.d = cosR * p.scale;
        float const ax = original.width * 0.5f;
        float const ay = original.height * 0.5f;
        // Puts the centre of the untrimmed image on the particle's position, so frames trimmed
        // differently turn about the same point.
        local.tx = p.position.x - (local.a * ax + local.c * ay);
        local.ty = p.position.y - (local.b * ax + local.d * ay);
        AffineTransform transform = state.transform * local;
        // The trimmed rectangle inside the untrimmed image.
        Vec2 const origin = frame->trimmedOrigin();
        // The offset goes through the matrix, so it turns and scales with the image.
        transform.tx += transform.a * origin.x + transform.c * origin.y;
        transform.ty += transform.b * origin.x + transform.d * origin.y;
        Rect const& rect = frame->rect();
        renderer.drawTexture(*frame->texture(), rect, transform, rect.size, color, false, false);
    }
}

} // namespace eng
