// With no audio device the game's sounds play nothing and nothing fails.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/sounds/EngineSoundsAudio.h"
#include "app/sounds/SoundsManager.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/AudioEngine.h"
#include "state/UserVarsManager.h"

namespace {

// The silent state is reached through a real failed init(), not through a fake audio object, so
// the adapter between the manager and the engine is exercised too.
TEST(SoundsWithoutDeviceTest, EveryCallIsSilentAndAnswersNoEffect) {
    eng::setLogSink([](std::string const&) {});
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    EXPECT_FALSE(eng::AudioEngine::instance().init());
    EXPECT_TRUE(eng::AudioEngine::instance().isSilent());

    EngineSoundsAudio audio;
    SoundsManager::setAudio(&audio);
    SoundsManager::manager()->init();
    // If sounds were off, the zeros below would come from the switch and prove nothing about the
    // device, so the test stops here in that case.
    ASSERT_TRUE(SoundsManager::isSoundsEnabled());
    SoundsManager::preloadEffect("button-click;do-reward");
    EXPECT_EQ(SoundsManager::fxPlayButtonClick(), 0u);
    EXPECT_EQ(SoundsManager::fxPlaySlotSpinStart(false), 0u);
    SoundsManager::fxPlaySlotSpinStopAll();
    EXPECT_EQ(SoundsManager::playEffectFromList("a;b;c"), 0u);
    SoundsManager::playBackMusic("theme.ogg");
    SoundsManager::bgMusicMute();
    SoundsManager::stopBackMusic();
    SoundsManager::stopAllEffects();
    SoundsManager::unloadEffect("button-click");
    SoundsManager::setIsSoundsEnabled(false);
    SoundsManager::setIsSoundsEnabled(true);

    // Detaches the local adapter while it still exists; the manager would otherwise keep a pointer
    // to a dead object for the next test.
    SoundsManager::setAudio(nullptr);
    eng::AudioEngine::instance().shutdown();
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    eng::setLogSink({});
}

} // namespace
