// What the bonus-game scene offers to its wheel node.
#pragma once

#include "core/UserMoney.h"

class BonusGameEventsProtocol {
public:
    // Announces the wheel's win and leaves the bonus game; the bonus-game scene overrides it.
    virtual void showRewardNotificationAndPopScene(UserMoney const& coins) { (void)coins; }

protected:
    ~BonusGameEventsProtocol() = default;
};
