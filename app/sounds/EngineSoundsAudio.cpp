// Forwards the sound manager's calls to eng::AudioEngine.
#include "app/sounds/EngineSoundsAudio.h"

#include "engine/sdl/AudioEngine.h"

namespace {
// Passes each call unchanged to the engine's single audio instance, with no checks of its own. The
// instance is fetched anew for every call, so objects of the class hold no data and creating one
// does not touch the engine. Ids answered by playEffect are the engine's own and go back through
// stopEffect.
eng::AudioEngine& engine() { return eng::AudioEngine::instance(); }
} // namespace

unsigned EngineSoundsAudio::playEffect(std::string const& path, bool loop, float pitch, float pan, float gain) {
    return engine().playEffect(path, loop, pitch, pan, gain);
}
void EngineSoundsAudio::stopEffect(unsigned id) { engine().stopEffect(id); }
void EngineSoundsAudio::stopAllEffects() { engine().stopAllEffects(); }
void EngineSoundsAudio::preloadEffect(std::string const& path) { engine().preloadEffect(path); }
void EngineSoundsAudio::unloadEffect(std::string const& path) { engine().unloadEffect(path); }
void EngineSoundsAudio::playBackgroundMusic(std::string const& path, bool loop) {
    engine().playBackgroundMusic(path, loop);
}
void EngineSoundsAudio::stopBackgroundMusic() { engine().stopBackgroundMusic(); }
void EngineSoundsAudio::setBackgroundMusicVolume(float volume) { engine().setBackgroundMusicVolume(volume); }
