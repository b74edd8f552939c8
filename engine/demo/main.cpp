// engine-demo: a tour of the engine on art it draws for itself.
//
// Scene one: a sheet sprite spinning, a coin playing a frame animation, a label
// and a button that counts clicks; a second button fades over to scene two,
// whose button fades back. Windowed by default; with
// "--headless --frames N --screenshot out.png" it runs N frames off-screen and
// saves the last one ("--click-next" presses the fade button first).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scene.h"
#include "engine/demo/DemoAssets.h"
#include "engine/sdl/Animation.h"
#include "engine/sdl/Application.h"
#include "engine/sdl/FileUtils.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Menu.h"
#include "engine/sdl/Sprite.h"
#include "engine/sdl/SpriteFrame.h"
#include "engine/sdl/TextureArchive.h"

namespace {

// Must stay the name writeFont() gives the font file; it is found through the search path added at
// launch.
constexpr char kFont[] = "demo-font.fnt";

// The game's rule for the work area: 960 x 640 widened or heightened to the frame's shape.
eng::Size workArea() {
    eng::Size const frame = eng::Director::instance().frameSize();
    // Neither side drops below 960 x 640. A 1920 x 1080 frame gives about 1138 x 640; a 1024 x 768
    // frame would give a width of 853, so it becomes 960 x 720 instead.
    float const aspect = frame.width / frame.height;
    eng::Size area(640 * aspect, 640);
    if (area.width < 960) area = eng::Size(960, 960 / aspect);
    return area;
}

eng::Scene* makeScene(eng::Color4B background) {
    eng::Scene* scene = eng::Scene::create();
    eng::Size const area = workArea();
    eng::Size const frame = eng::Director::instance().frameSize();
    scene->setContentSize(area);
    // The area has the frame's shape, so both ratios agree except for rounding, and the smaller
    // one keeps the whole area inside. For 1920 x 1080 it is 1080 / 640 = 1.6875. Children are
    // placed in work-area units, whatever the window size.
    scene->setScale(std::min(frame.width / area.width, frame.height / area.height));
    scene->addChild(eng::LayerColor::create(background, area));
    return scene;
}

// Builds a button from the two sheet frames, so the sheet must be loaded before a scene is made.
// The title is a child of the item, which is why its position is half the item's size and not a
// place in the scene.
eng::MenuItemSprite* button(std::string const& title, eng::MenuItem::Callback callback) {
    eng::MenuItemSprite* item =
        eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName("demo/button.png"),
                                    eng::Sprite::createWithSpriteFrameName("demo/button-pressed.png"),
                                    std::move(callback));
    eng::Label* label = eng::Label::createWithBMFont(kFont, title, eng::TextHAlignment::Center);
    label->setPosition(item->contentSize().width / 2, item->contentSize().height / 2);
    label->setScale(0.8f);
    item->addChild(label, 10);
    return item;
}

// Declared early because each scene's button builds the other scene.
eng::Scene* sceneTwo();

// Builds a new scene at each call, so coming back from scene two starts the click count at 0
// again.
eng::Scene* sceneOne() {
    eng::Scene* scene = makeScene({20, 30, 70, 255});
    eng::Size const area = workArea();
    float const cx = area.width / 2, cy = area.height / 2;

    eng::Label* title = eng::Label::createWithBMFont(kFont, "ENGINE DEMO\nSCENE ONE", eng::TextHAlignment::Center);
    title->setPosition(cx, area.height - 80);
    title->setColor({255, 230, 120});
    scene->addChild(title);

    eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("demo/star.png");
    star->setPosition(cx - 200, cy + 40);
    star->setScale(1.5f);
    // A whole turn ends at the angle it began with, so the repetition shows no jump.
    star->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, 360)));
    scene->addChild(star);

    std::vector<eng::SpriteFrame*> frames;
    // Runs to the narrowest coin and back. The closing 0 is left out because the next round begins
    // with it; otherwise that frame would show twice as long. Six frames of 0.08 s make a round of
    // 0.48 s.
    for (int i : {0, 1, 2, 3, 2, 1}) frames.push_back(eng::SpriteFrameCache::instance().getSpriteFrameByName(
                                          "demo/coin-" + std::to_string(i) + ".png"));
    eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("demo/coin-0.png");
    coin->setPosition(cx + 200, cy + 40);
    coin->setScale(3);
    coin->runAction(eng::RepeatForever::create(eng::Animate::create(eng::Animation::create(frames, 0.08f))));
    scene->addChild(coin);

    eng::Label* counter = eng::Label::createWithBMFont(kFont, "CLICKS: 0");
    counter->setPosition(cx, cy - 100);
    scene->addChild(counter);

    // The count has to outlive this function, and copies of the callback must share it, hence the
    // shared pointer. The label is captured as a plain pointer, which relies on the scene holding
    // both the label and the button that uses it.
    auto clicks = std::make_shared<int>(0);
    eng::MenuItemSprite* count = button("CLICK", [counter, clicks](eng::MenuItem*) {
        counter->setString("CLICKS: " + std::to_string(++*clicks));
        // A quick second click may come while the label is still shrinking. The old action is
        // stopped first so that it cannot pull against the new one, then the label jumps to 1.3
        // and settles at 1 in 0.2 s.
        counter->stopAllActions();
        counter->setScale(1.3f);
        counter->runAction(eng::ScaleTo::create(0.2f, 1.0f));
    });
    // Scene two is built when the button is pressed, not together with scene one; building both up
    // front would make the two functions call each other without end.
    eng::MenuItemSprite* next = button("NEXT", [](eng::MenuItem*) {
        eng::Director::instance().replaceScene(sceneTwo(), eng::FadeTransition{0.6f, {0, 0, 0}});
    });
    eng::Menu* menu = eng::Menu::createWithItems(count, next);
    // Two buttons 150 wide with 40 between them span 340, well inside the narrowest work area of
    // 960.
    menu->alignItemsHorizontallyWithPadding(40);
    menu->setPosition(cx, cy - 200);
    scene->addChild(menu);
    return scene;
}

eng::Scene* sceneTwo() {
    eng::Scene* scene = makeScene({70, 25, 40, 255});
    eng::Size const area = workArea();
    eng::Label* title = eng::Label::createWithBMFont(kFont, "SCENE TWO", eng::TextHAlignment::Center);
    title->setPosition(area.width / 2, area.height - 80);
    title->setScale(1.5f);
    scene->addChild(title);
    // The last argument is the wrapping width. Letters of this font advance 18, so about 33 of
    // them fit on a line of 600.
    eng::Label* text = eng::Label::createWithBMFont(
        kFont, "A FADE BROUGHT YOU HERE. LONG LINES WRAP AT THE WIDTH THE LABEL IS GIVEN.",
        eng::TextHAlignment::Center, 600);
    text->setPosition(area.width / 2, area.height / 2 + 40);
    scene->addChild(text);
    eng::Menu* menu = eng::Menu::createWithItems(button("BACK", [](eng::MenuItem*) {
        eng::Director::instance().replaceScene(sceneOne(), eng::FadeTransition{0.6f, {255, 255, 255}});
    }));
    menu->setPosition(area.width / 2, area.height / 2 - 150);
    scene->addChild(menu);
    return scene;
}

class DemoApp : public eng::Application {
public:
    DemoApp(std::string assets, bool clickNext) : assets_(std::move(assets)), clickNext_(clickNext) {}

    // The order matters: the files must exist before the sheet is loaded, the search path must be
    // set before they are looked up by bare name, and the frames must be loaded before sceneOne()
    // asks for them. A failed write returns before any of this.
    bool applicationDidFinishLaunching() override {
        if (!demo::writeDemoAssets(assets_)) {
            eng::log("DEMO: cannot write the demo's art into %s", assets_.c_str());
            return false;
        }
        eng::FileUtils::instance().addSearchPath(assets_);
        eng::SpriteFrameCache::instance().addSpriteFramesWithFile("demo.plist", "demo.pvr.ccz");
        eng::Director::instance().runWithScene(sceneOne());
        // Scene one is already running here, so the fade has a scene to start from.
        if (clickNext_) {
            // As if the player pressed NEXT: the fade to scene two starts at once.
            eng::Director::instance().replaceScene(sceneTwo(), eng::FadeTransition{0.6f, {0, 0, 0}});
        }
        return true;
    }

    void applicationDidEnterBackground() override { eng::Director::instance().stopAnimation(); }
    void applicationWillEnterForeground() override { eng::Director::instance().startAnimation(); }

private:
    std::string assets_;
    bool clickNext_;
};

} // namespace

int main(int argc, char** argv) {
    eng::LaunchOptions options;
    options.title = "engine-demo";
    std::string error;
    // Collects the arguments the engine's parser does not know. The loop below accepts just
    // --click-next, which may be repeated without effect, and ends with status 2 on anything else.
    std::vector<std::string> others;
    std::string const usage = "usage: engine-demo [options]\n" + eng::launchOptionsUsage() +
                              "  --click-next           headless: press the fade button first\n";
    if (!eng::parseLaunchOptions(argc, argv, options, error, &others)) {
        std::fprintf(stderr, "engine-demo: %s\n%s", error.c_str(), usage.c_str());
        return 2;
    }
    bool clickNext = false;
    for (std::string const& arg : others) {
        if (arg != "--click-next") {
            std::fprintf(stderr, "engine-demo: unknown option \"%s\"\n%s", arg.c_str(), usage.c_str());
            return 2;
        }
        clickNext = true;
    }
    // Help is answered after the leftovers are checked, so --help beside an unknown option still
    // ends with status 2. Requested help goes to standard output, errors to standard error.
    if (options.help) {
        std::printf("%s", usage.c_str());
        return 0;
    }

    // The demo encrypts its sheet with the build's key, as the asset build does.
    unsigned const key[4] = {SLOTGAME_TEXTURE_KEY_0, SLOTGAME_TEXTURE_KEY_1, SLOTGAME_TEXTURE_KEY_2,
                             SLOTGAME_TEXTURE_KEY_3};
    // Has to come before app.run(), since the sheet is both written and loaded during launch and
    // the two steps must use the same key.
    for (int i = 0; i < 4; ++i) eng::TextureArchive::setKeyPart(i, key[i]);

    // The process id gives each running demo its own folder, so one that ends does not delete the
    // art of another.
    std::filesystem::path const assets =
        std::filesystem::temp_directory_path() / ("slotgame-engine-demo-" + std::to_string(::getpid()));
    int status = 0;
    {
        // The inner block destroys the application before its asset folder is removed below.
        DemoApp app(assets.string(), clickNext);
        status = app.run(options);
    }
    std::error_code ec;
    // With the error_code form, a failed clean-up neither throws nor changes the status the
    // application returned.
    std::filesystem::remove_all(assets, ec);
    return status;
}
