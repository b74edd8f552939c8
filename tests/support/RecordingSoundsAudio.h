// A silent sound device for the headless stages: it remembers every effect
// asked for, in order, every single stop and every stop-all.
#pragma once

#include <string>
#include <vector>

#include "app/sounds/SoundsAudio.h"

class RecordingSoundsAudio : public SilentSoundsAudio {
public:
    unsigned playEffect(std::string const& path, bool, float, float, float gain) override {
        played.push_back(path);
        gains.push_back(gain);
        return static_cast<unsigned>(played.size());
    }
    void stopEffect(unsigned id) override { stopped.push_back(id); }
    void stopAllEffects() override { ++stopAllCount; }
    // How often the effect "snd/<name>.ogg" was played.
    int count(std::string const& name) const {
        std::string const path = "snd/" + name + ".ogg";
        int n = 0;
        for (auto const& p : played) {
            n += p == path ? 1 : 0;
        }
        return n;
    }

    std::vector<std::string> played;
    std::vector<float> gains; // the gain of each played effect
    std::vector<unsigned> stopped;
    int stopAllCount = 0;
};
