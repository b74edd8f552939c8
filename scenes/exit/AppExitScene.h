// The goodbye screen: "Come back soon for new rewards!" for a moment, then
// the exit advertisement, after which the application ends.
#pragma once

#include "scenes/framework/DummyScene.h"

namespace eng {
class Label;
}

class AppExitScene : public DummyScene {
public:
    static eng::Scene* createScene();

    void onCreate() override;
    void onEnter() override;

    eng::Label* objMessageLabel() const { return message_; }

    static constexpr float kExitAdDelay = 0.66f;

private:
    eng::Label* message_ = nullptr;
};
