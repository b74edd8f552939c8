// Small rules on top of the model and the level curves.
#include "core/HelperLogic.h"

#include "core/GameClock.h"
#include "core/Helper.h"
#include "core/ModelLevel.h"
#include "core/RulesContext.h"

// Answers small rule questions from the model, the player in the rules context and the game clock,
// keeping no state of its own. The stake search walks the model's bet and line lists through their
// getNext methods, so the level limits applied there also bound its result. It writes the chosen
// pair back into the model.
int64_t HelperLogic::tsNow() { return GameClock::nowSeconds(); }

int HelperLogic::getExperienceByCoinsAmount(ModelLevel* model, UserMoney const& amount) {
    int64_t coins = amount.amount;
    if (!(amount > UserMoney::ZERO)) {
        // A zero or negative amount falls back to the last spin; without a model the result is 0.
        coins = model ? model->logic_lastSpin.totalBet.amount : 0;
    }
    return static_cast<int32_t>(coins);
}

void HelperLogic::setMaxAllowBetAndLines(ModelLevel* model) {
    if (!model) {
        return;
    }
    UserMoney balance = RulesContext::player().getCoinsAmount();
    // The smallest stake is selected without comparing it to the balance, so a player who cannot
    // cover it still ends with a defined selection.
    model->logic_betValue = model->betValue_getMin();
    model->logic_linesCount = model->linesCount_getMin();
    UserMoney best = model->logic_betValue * static_cast<float>(model->logic_linesCount);

    // Bounded by the list sizes so a list with a repeated value cannot loop forever.
    size_t betsLeft = model->logic_betsList.size();
    for (UserMoney bet = model->betValue_getMin(); bet != UserMoney::ZERO && betsLeft > 0;
         bet = model->betValue_getNext(bet), --betsLeft) {
        size_t linesLeft = model->logic_linesCountsList.size();
        for (int lines = model->linesCount_getMin(); lines != 0 && linesLeft > 0;
             lines = model->linesCount_getNext(lines), --linesLeft) {
            UserMoney total = bet * static_cast<float>(lines);
            // The strict comparison keeps the first of two equal totals: 1 x 10 is met before 2 x
            // 5 and stays.
            if (total > best && total <= balance) {
                model->logic_betValue = bet;
                model->logic_linesCount = lines;
                best = total;
            }
        }
    }
}

UserMoney HelperLogic::scaleCoinsByUserLevel(UserMoney const& amount) {
    // Widened before subtracting so the lowest int cannot overflow. At level 11 the extra is ten
    // tenths, so 1000 becomes 2000.
    int64_t levelsAbove = static_cast<int64_t>(RulesContext::player().getLevel()) - 1;
    UserMoney extra = amount * static_cast<float>(levelsAbove);
    return amount + extra * 0.1f;
}

std::string HelperLogic::generateID(int count) {
    static char const kDigits[] = "0123456789ABCDEF";
    std::string id;
    // A count of zero or less gives an empty string.
    for (int i = 0; i < count; ++i) {
        int digit = trevok::Helper::getRandInt(0, 15);
        id += kDigits[digit];
    }
    return id;
}
