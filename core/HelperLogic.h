// Small rules on top of the model and the level curves: experience earned,
// the largest affordable stake, level scaling of rewards, time and random ids.
#pragma once

#include <cstdint>
#include <string>

#include "core/UserMoney.h"

class ModelLevel;

class HelperLogic {
public:
    // Whole seconds since the epoch, from the game clock.
    static int64_t tsNow();
    // The amount when above zero, else the last spin's total bet; low 32 bits.
    static int getExperienceByCoinsAmount(ModelLevel* model, UserMoney const& amount);
    // Picks the bet and line count with the largest total the balance covers.
    static void setMaxAllowBetAndLines(ModelLevel* model);
    // Adds 10 % of the amount per player level above 1.
    static UserMoney scaleCoinsByUserLevel(UserMoney const& amount);
    // count characters from 0-9 and A-F.
    static std::string generateID(int count);
};
