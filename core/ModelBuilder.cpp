// Writing a machine definition into a model.
#include "core/ModelBuilder.h"

#include "core/ConsoleReports.h"
#include "core/GameplayUI.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"

// Writes a machine definition into a model: symbols and their weights, win rules, special rules
// and the tease limits derived from them. The basic machine's builder fills the model through the
// setters below; control then returns here to adapt the UI to the gameplay type. The column check
// comes last because the count is known only once the builder has set it. The bonus and scatter
// ids must be set before the special rules, which compare against them.
void ModelBuilder::initModelStatesAndGameplayUI(ModelLevel* model) {
    ModelBuilder_BasicGame::initModelStatesAndGameplayUI(model);
    if (model->logic_gameplayType == 3) {
        GameplayUI::I().spinStartStyle = 3;
        GameplayUI::I().reelLengthMode = 3;
    }
    checkColumnsCount(model);
}

void ModelBuilder::checkColumnsCount(ModelLevel* model) {
    // Five columns pass, six do not.
    if (model->logic_slotColsCount >= 6) {
        CRASH("ModelBuilder::initModelStatesAndGameplayUI", "You define too big value for {model->logic_slotColsCount}");
    }
}

void ModelBuilder::logic_setSymbolBasics(ModelLevel* model) {
    model->logic_symbolWild = "*";
    model->logic_symbolScatter = "S";
    model->logic_symbolBonus = "B";
    model->logic_symbolAny = "-";
    model->logic_symbolRewardedVideo = "V";
    // The weight of 0 registers the symbol and its sprite without putting it in the pool.
    logic_setSymbol(model, "V", "rwvideo", 0, 0);
}

void ModelBuilder::logic_setSymbol(ModelLevel* model, std::string const& symbolId, std::string const& spriteName,
                                   int maxCountInGrid, int weight) {
    // Setting an id again overwrites its parameters, but the pool below still grows by the new
    // weight.
    SlotSymbolParamsStruct& params = model->logic_symbolsParams[symbolId];
    params.symbolId = symbolId;
    params.spriteName = spriteName;
    params.maxCountInGrid = maxCountInGrid;
    for (int i = 0; i < weight; ++i) {
        // The pool holds the id once per unit of weight, so a uniform pick from it follows the
        // weights. A weight of zero or less adds nothing.
        model->logic_symbolsPool += symbolId;
    }
    model->markRulesChanged();
}

void ModelBuilder::logic_setWinRule(ModelLevel* model, std::string const& pattern, int multiplier, bool wildAllowed,
                                    SymbolAnimation const& animation) {
    SlotWinRuleStruct rule;
    rule.pattern = pattern;
    for (char c : pattern) {
        // Each character becomes a string of its own, so it can be compared with symbol ids:
        // "AAA--" gives "A", "A", "A", "-", "-".
        rule.patternSymbols.emplace_back(1, c);
    }
    rule.multiplier = multiplier;
    rule.wildAllowed = wildAllowed;
    rule.animation = animation;
    model->logic_winRules.push_back(std::move(rule));
    model->markRulesChanged();
}

void ModelBuilder::logic_setSpecialRule(ModelLevel* model, std::string const& symbolId, int symbolsCount,
                                        kSpecialWinAction action, SymbolAnimation const& animation, int actionValue,
                                        int actionMultiplier) {
    SlotSpecialRuleStruct rule;
    rule.symbolId = symbolId;
    rule.symbolsCount = symbolsCount;
    rule.action = action;
    rule.animation = animation;
    rule.actionValue = actionValue;
    rule.actionMultiplier = actionMultiplier;
    model->logic_specialRules.push_back(std::move(rule));
    model->markRulesChanged();

    // The tease limits end as the smallest trigger count minus one.
    int tease = symbolsCount - 1;
    if (symbolId == model->logic_symbolBonus) {
        // Here 0 stands for a limit not set yet, so the first rule sets it and later ones can only
        // lower it. Counts of 5, 4 and 3 give 4, then 3, then 2, in whatever order they are added.
        if (model->logic_bonusSymbolsMaxTease == 0 || model->logic_bonusSymbolsMaxTease > tease) {
            model->logic_bonusSymbolsMaxTease = tease;
        }
    } else if (symbolId == model->logic_symbolScatter) {
        if (model->logic_scatterSymbolsMaxTease == 0 || model->logic_scatterSymbolsMaxTease > tease) {
            model->logic_scatterSymbolsMaxTease = tease;
        }
    }
}
