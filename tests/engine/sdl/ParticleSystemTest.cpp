// The particle system: the pool and its limit, the seed, motion, lives and the
// early fade, what it draws, and that stepping and drawing allocate nothing.
//
// This program counts the C++ allocations of the whole process (its own
// operator new), which is why it is a test program of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/base/Renderer.h"
#include "engine/base/Scene.h"
#include "engine/sdl/ParticleSystem.h"
#include "engine/sdl/TextureCache.h"
#include "tests/engine/sdl/EngineFixture.h"

namespace {
// Tests a particle pool by stepping it with fixed time steps and reading its live count, particle
// state and drawn quads. Most tests call update directly, without a scene, so elapsed time is
// exactly what they add up; one puts the system on a real frame. The counter here is raised by the
// replaced global allocation operators, and the last test compares it before and after a run to
// show that emitting, stepping and drawing allocate nothing.
std::atomic<long> allocations{0};
} // namespace

void* operator new(std::size_t size) {
    // Relaxed order is enough: only the total matters and no other data depends on it.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory; asking for one byte
    // avoids that.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    std::abort(); // the game builds without exceptions: out of memory ends it
}
// Forwards to the single-object form, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
// Counts for itself, since this form must return null on failure where the plain one aborts.
void* operator new(std::size_t size, std::nothrow_t const&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, std::nothrow_t const& tag) noexcept { return operator new(size, tag); }
// Every delete form ends in free, to match the malloc above; the sized ones have no use for the
// size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Counts the quads it is asked to draw and keeps the last colour; draws nothing.
class CountingRenderer : public eng::Renderer {
public:
    void drawTexture(eng::Texture const&, eng::Rect const&, eng::AffineTransform const& transform, eng::Size const& size,
                     eng::Color4B color, bool, bool) override {
        ++quads;
        lastColor = color;
        // Maps the middle of the quad through its transform, giving the point it is centred on
        // whatever its scale or rotation.
        lastCentre = transform.apply(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    }
    void fillQuad(eng::AffineTransform const&, eng::Size const&, eng::Color4B) override {}
    int quads = 0;
    eng::Color4B lastColor{};
    eng::Vec2 lastCentre;

protected:
    void setClip(std::optional<eng::Rect> const&) override {}
};

class ParticleSystemTest : public EngineFixture {
protected:
    ParticleSystemTest() : EngineFixture(200, 200) {}

    eng::SpriteFrame* whiteFrame() {
        // Plain white, so the colour handed to the renderer is the particle's tint alone.
        eng::Texture* texture = eng::TextureCache::instance().addImage(solidImage(8, 8, {255, 255, 255, 255}), "white8");
        return eng::SpriteFrame::create(texture, eng::Rect(0, 0, 8, 8));
    }
    // The fixed default seed makes each run scatter alike.
    eng::ParticleSystem* system(size_t capacity, uint64_t seed = 7) {
        eng::ParticleSystem* made = eng::ParticleSystem::create({whiteFrame()}, capacity);
        made->setSeed(seed);
        return made;
    }
    // Every range a single value: the particle's path is known.
    static eng::ParticleEmitter exact(eng::Vec2 at, eng::Vec2 velocity, float gravity, float life) {
        eng::ParticleEmitter e;
        // An area without extent leaves a single starting point.
        e.area = eng::Rect(at, eng::Size(0, 0));
        e.velocityMin = e.velocityMax = velocity;
        e.gravity = gravity;
        e.lifeMin = e.lifeMax = life;
        // No fades, so a particle has full opacity for its whole life unless a test fades it
        // early.
        e.fadeInSeconds = 0;
        e.fadeOutSeconds = 0;
        return e;
    }
    static void step(eng::ParticleSystem* s, float seconds, float dt = 1.0f / 60.0f) {
        // The small slack keeps rounding in the summed time from adding a step: 0.5 s at 1/60
        // should take 30.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            s->update(dt);
        }
    }
    static eng::DrawState plainState() { return eng::DrawState{eng::AffineTransform::identity(), {255, 255, 255, 255}}; }
};

TEST_F(ParticleSystemTest, EmitsNoMoreThanThePoolHoldsAndFreesSlotsForLaterEmissions) {
    eng::ParticleSystem* s = system(60);
    eng::ParticleEmitter e = exact({0, 0}, {0, 0}, 0, 0.5f);
    // emit returns how many particles it took; the 40 beyond the capacity are dropped, not queued.
    EXPECT_EQ(s->emit(e, 100), 60u);
    EXPECT_EQ(s->liveCount(), 60u);
    EXPECT_EQ(s->emit(e, 5), 0u) << "the pool is full";
    step(s, 0.6f);
    EXPECT_EQ(s->liveCount(), 0u);
    EXPECT_EQ(s->emit(e, 10), 10u);
    EXPECT_EQ(s->capacity(), 60u);
}

TEST_F(ParticleSystemTest, TheSameSeedScattersTheSameWayAndAnotherSeedOtherwise) {
    eng::ParticleEmitter e;
    e.area = eng::Rect(0, 0, 100, 50);
    e.velocityMin = eng::Vec2(-50, 100);
    e.velocityMax = eng::Vec2(50, 200);
    e.delayMax = 0.5f;
    e.lifeMin = 1;
    e.lifeMax = 2;
    e.flipMin = 1;
    e.flipMax = 3;
    auto scatter = [&](uint64_t seed) {
        eng::ParticleSystem* s = system(30, seed);
        s->emit(e, 30);
        // Shorter than the shortest life of 1 s, so no particle has ended when the slots are read.
        step(s, 0.4f);
        std::vector<float> xs;
        for (auto const& p : s->particles()) {
            xs.push_back(p.position.x);
            xs.push_back(p.position.y);
            xs.push_back(p.flipPhase);
        }
        return xs;
    };
    EXPECT_EQ(scatter(42), scatter(42));
    EXPECT_NE(scatter(42), scatter(43));
    for (auto const& p : system(30, 42)->particles()) {
        EXPECT_FALSE(p.alive) << "nothing lives before an emission";
    }
}

TEST_F(ParticleSystemTest, AParticleFliesItsBallisticPathUntilItsLifeEnds) {
    eng::ParticleSystem* s = system(1);
    s->emit(exact({10, 20}, {30, 200}, 100, 1.0f), 1);
    // An Euler step errs by about g t dt / 2: here 100 * 0.5 / 240 / 2, or 0.1, within the 0.2
    // allowed for y. At 1/60 it would be about 0.4.
    step(s, 0.5f, 1.0f / 240.0f);
    ASSERT_EQ(s->liveCount(), 1u);
    eng::ParticleSystem::Particle const& p = s->particles().front();
    // x = x0 + vx t, y = y0 + vy t - g t² / 2 (a small step keeps the integration close).
    EXPECT_NEAR(p.position.x, 10 + 30 * 0.5f, 0.01f);
    EXPECT_NEAR(p.position.y, 20 + 200 * 0.5f - 100 * 0.25f / 2, 0.2f);
    EXPECT_NEAR(p.velocity.y, 200 - 100 * 0.5f, 0.01f);
    // Brings the total to 1.05 s, past the life of 1 s.
    step(s, 0.55f);
    EXPECT_EQ(s->liveCount(), 0u);
}

TEST_F(ParticleSystemTest, TheFinishedCallbackComesOnceWhenTheLastParticleHasGone) {
    eng::ParticleSystem* s = system(20);
    int finished = 0;
    s->onFinished = [&] { ++finished; };
    s->update(0.1f);
    EXPECT_EQ(finished, 0) << "not before anything was emitted";
    eng::ParticleEmitter e = exact({0, 0}, {0, 0}, 0, 0.3f);
    // Spreads the lives over 0.3 to 0.6 s. At 0.45 s some particles remain, and at 0.75 s all are
    // gone.
    e.lifeMax = 0.6f;
    s->emit(e, 20);
    step(s, 0.45f);
    EXPECT_GT(s->liveCount(), 0u);
    EXPECT_EQ(finished, 0);
    step(s, 0.3f);
    EXPECT_EQ(finished, 1);
    step(s, 0.3f);
    EXPECT_EQ(finished, 1);
}

TEST_F(ParticleSystemTest, AnEarlyFadeTakesTheWaitingOnesAtOnceAndTheRestWhenItEnds) {
    eng::ParticleSystem* s = system(40);
    int finished = 0;
    s->onFinished = [&] { ++finished; };
    eng::ParticleEmitter shown = exact({0, 0}, {0, 0}, 0, 5.0f);
    s->emit(shown, 10);
    eng::ParticleEmitter waiting = shown;
    waiting.delayMax = 4.0f;
    size_t const late = s->emit(waiting, 30);
    s->update(1.0f / 60.0f);
    // liveCount includes particles still waiting out their delay, so taking off the 10 shown ones
    // leaves the delayed ones. With all 30 counted, the expectation after the fade starts is 10 +
    // (30 - 30) = 10.
    size_t const waitingNow = s->liveCount() - 10;
    ASSERT_GT(waitingNow, 0u);
    ASSERT_LE(waitingNow, late);

    s->fadeOutAll(0.25f);
    s->update(1.0f / 60.0f);
    EXPECT_EQ(s->liveCount(), 10u + (late - waitingNow)) << "the waiting ones never show";
    CountingRenderer half;
    // With the update above, about 0.12 s of the 0.25 s fade has passed, so alpha lies strictly
    // between 0 and 255.
    step(s, 0.1f);
    s->draw(half, plainState());
    EXPECT_LT(half.lastColor.a, 255) << "fading";
    EXPECT_GT(half.lastColor.a, 0);
    // Passes the end of the fade, long before the 5 s lives would have run out.
    step(s, 0.2f);
    EXPECT_EQ(s->liveCount(), 0u);
    EXPECT_EQ(finished, 1);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerShownParticleCentredOnItsPosition) {
    eng::ParticleSystem* s = system(10);
    CountingRenderer none;
    s->draw(none, plainState());
    EXPECT_EQ(none.quads, 0);

    s->emit(exact({50, 60}, {0, 0}, 0, 1.0f), 3);
    s->update(1.0f / 60.0f);
    CountingRenderer three;
    s->draw(three, plainState());
    EXPECT_EQ(three.quads, 3);
    EXPECT_NEAR(three.lastCentre.x, 50, 0.01f);
    EXPECT_NEAR(three.lastCentre.y, 60, 0.01f);

    // Seen edge on, a flipping particle is narrower and darker.
    eng::ParticleSystem* coin = system(1);
    eng::ParticleEmitter flip = exact({0, 0}, {0, 0}, 0, 10.0f);
    flip.flipMin = flip.flipMax = 1.0f;
    coin->emit(flip, 1);
    int darkest = 255;
    // Keeps the darkest of 60 samples, so the check does not depend on the phase at which the flip
    // starts.
    for (int i = 0; i < 60; ++i) {
        coin->update(1.0f / 60.0f);
        CountingRenderer one;
        coin->draw(one, plainState());
        darkest = std::min(darkest, int(one.lastColor.r));
    }
    EXPECT_LT(darkest, 170);
}

TEST_F(ParticleSystemTest, ALiveParticleShowsOnTheFrame) {
    eng::Scene* scene = eng::Scene::create();
    eng::ParticleSystem* s = system(1);
    eng::ParticleEmitter e = exact({100, 100}, {0, 0}, 0, 10.0f);
    // The 8 x 8 frame is drawn 24 x 24, about x and y 88..112, well away from the dark sample at
    // (20, 20).
    e.scaleMin = e.scaleMax = 3.0f;
    s->emit(e, 1);
    scene->addChild(s);
    eng::Director::instance().runWithScene(scene);
    driver().step(2);
    eng::Color4B const centre = driver().pixelAt(100, 100);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    eng::Color4B const away = driver().pixelAt(20, 20);
    EXPECT_LT(away.r, 50);
}

TEST_F(ParticleSystemTest, SteppingAndDrawingAllocateNothing) {
    eng::ParticleSystem* s = system(160);
    eng::ParticleEmitter e;
    e.area = eng::Rect(0, 0, 200, 20);
    e.velocityMin = eng::Vec2(-100, 300);
    e.velocityMax = eng::Vec2(100, 600);
    e.gravity = 900;
    e.delayMax = 0.5f;
    e.lifeMin = 0.5f;
    e.lifeMax = 1.5f;
    e.flipMin = 1;
    e.flipMax = 2;
    e.spinMin = -90;
    e.spinMax = 90;
    CountingRenderer renderer;
    // Read after the system and renderer exist, since building them may allocate. Everything up to
    // the comparison must stay free of allocations, the passing assertion on emit included.
    long const before = allocations.load();
    ASSERT_EQ(s->emit(e, 160), 160u);
    for (int frame = 0; frame < 120; ++frame) {
        s->update(1.0f / 60.0f);
        s->draw(renderer, plainState());
    }
    // Brings the early fade into the measured stretch as well.
    s->fadeOutAll(0.2f);
    for (int frame = 0; frame < 30; ++frame) {
        s->update(1.0f / 60.0f);
        s->draw(renderer, plainState());
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // Guards against an empty success: a system that drew nothing would also allocate nothing.
    EXPECT_GT(renderer.quads, 1000);

    // Proves that the replaced operators are in use; otherwise a count of zero would mean nothing.
    long const probe = allocations.load();
    ::operator delete(::operator new(16)); // a call the compiler may not leave out, as it may a new-expression
    EXPECT_EQ(allocations.load() - probe, 1) << "the count sees an allocation";
}

} // namespace
