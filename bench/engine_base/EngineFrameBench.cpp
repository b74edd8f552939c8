// One frame of the headless engine with 500 nodes that turn and fade for ever:
// the action and timer step alone, and the tree walk a renderer would see.
#include <benchmark/benchmark.h>

#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Renderer.h"
#include "engine/base/Scene.h"

namespace {

// Stands in for a sprite: one textured quad per node.
class QuadNode : public eng::Node {
public:
    // The content size of 80 x 80 matches the source rectangle in draw(), so the quad is asked for
    // at its natural size.
    QuadNode(eng::Texture* texture) : texture_(texture) { setContentSize({80, 80}); }
    void draw(eng::Renderer& r, eng::DrawState const& s) override {
        r.drawTexture(*texture_, eng::Rect(0, 0, 80, 80), s.transform, contentSize(), s.color, false, false);
    }

private:
    // A plain pointer that holds no reference: the RefPtr in each benchmark must outlive the
    // nodes.
    eng::Texture* texture_;
};

class NullTexture : public eng::Texture {
public:
    int width() const override { return 80; }
    int height() const override { return 80; }
};

class CountingRenderer : public eng::Renderer {
public:
    void drawTexture(eng::Texture const&, eng::Rect const&, eng::AffineTransform const& m, eng::Size const&,
                     eng::Color4B c, bool, bool) override {
        // Adding up a value from the transform and one from the colour makes each draw depend on
        // what the tree walk worked out for that node.
        sum += m.tx + c.a;
    }
    void fillQuad(eng::AffineTransform const&, eng::Size const&, eng::Color4B) override {}
    float sum = 0;

protected:
    void setClip(std::optional<eng::Rect> const&) override {}
};

eng::Scene* buildScene(eng::Texture* texture, int count) {
    auto* scene = eng::Scene::create();
    for (int i = 0; i < count; ++i) {
        auto* node = eng::make<QuadNode>(texture);
        // Forty nodes to a row: node 499 is in column 19 of row 12, at (532, 600).
        node->setPosition(float(i % 40) * 28, float(i / 40) * 50);
        node->setAnchorPoint({0.5f, 0.5f});
        // Seven durations, from 1.0 to 1.6 seconds for a quarter turn, keep the nodes from all
        // starting a new turn on the same frame.
        node->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f + float(i % 7) * 0.1f, 90)));
        node->runAction(eng::RepeatForever::create(
            eng::Sequence::create(eng::FadeTo::create(0.5f, 64), eng::FadeTo::create(0.5f, 255))));
        scene->addChild(node, i % 3);
    }
    return scene;
}

void BM_FrameUpdate500(benchmark::State& state) {
    auto& director = eng::Director::instance();
    director.reset();
    eng::RefPtr<NullTexture> texture = eng::make<NullTexture>();
    director.runWithScene(buildScene(texture.get(), 500));
    // The step is fixed at a sixtieth of a second, so the animation moves on equally per iteration
    // however fast the machine is.
    for (auto _ : state) director.mainLoop(1.0f / 60);
    director.reset();
}
BENCHMARK(BM_FrameUpdate500);

void BM_FrameUpdateAndVisit500(benchmark::State& state) {
    auto& director = eng::Director::instance();
    director.reset();
    CountingRenderer renderer;
    // The director gets the address of a local, so no frame may run with this renderer after the
    // function returns.
    director.setRenderer(&renderer);
    eng::RefPtr<NullTexture> texture = eng::make<NullTexture>();
    director.runWithScene(buildScene(texture.get(), 500));
    for (auto _ : state) director.mainLoop(1.0f / 60);
    // Reading the sum here keeps the compiler from dropping the additions in drawTexture().
    benchmark::DoNotOptimize(renderer.sum);
    director.reset();
}
BENCHMARK(BM_FrameUpdateAndVisit500);

} // namespace
