// A horizontal progress bar with a label.
//
// The fill image is seen through a stencil whose horizontal scale is the
// shown ratio (never below 0.01); a rising bar may animate, a falling one
// never does. The label shows a text, a number or a coin amount.
#pragma once

#include <cstdint>
#include <string>

#include "core/UserMoney.h"
#include "engine/base/Node.h"

class GameEventsProtocol;

namespace eng {
class Label;
class Sprite;
} // namespace eng

class ProgressNode : public eng::Node {
public:
    static ProgressNode* create();

    // Empty frame names leave that part out.
    void initialize(GameEventsProtocol* protocol, std::string const& backFrame, std::string const& fillFrame,
                    std::string const& overlayFrame1, std::string const& overlayFrame2, bool labelOffset);
    void setProgressState(float value, float maximum, bool animated);
    void setLabel(std::string const& text, bool animated);
    void setLabel(int value, bool animated);
    void setLabel(UserMoney const& amount, bool animated);

    // The ratio a value shows: 0.01 at least (also for a maximum not above 0), 1 at most.
    static float ratioFor(float value, float maximum);
    // The label factor for a coin amount: very large amounts are drawn smaller.
    static float labelFactorFor(UserMoney const& amount);

    float progress() const { return progress_; }
    float labelFactor() const { return labelFactor_; }
    eng::Sprite* fillSprite() const { return fillSprite_; }
    eng::Label* label() const { return label_; }

private:
    GameEventsProtocol* protocol_ = nullptr;
    eng::Sprite* fillSprite_ = nullptr;
    eng::Label* label_ = nullptr;
    float labelFactor_ = 1.0f;
    float progress_ = 0.0f;
    int32_t lastNumber_ = 0;
    UserMoney lastAmount_ = UserMoney::ZERO;
    bool labelOffset_ = false;
};
