// The statistics page: this session and all time side by side (spins, coins
// staked and won, return, free-spins series, bonus games, time played), the
// biggest win with its grid, and the balance over the session's rounds as a
// small chart.
//
// Pushed over the main menu (its "STATISTICS" entry) or the game screen (the
// top bar's menu). Reads PlayStats only; the close button and Escape go back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/PageScene.h"

class ModelLevel;

namespace eng {
class Label;
}

class StatisticsScene : public PageScene {
public:
    static eng::Scene* createScene();
    static void installMainMenuEntry();

    ~StatisticsScene() override;
    void onCreate() override;

    // The figures as shown: one row per figure, {name, session, all time} (tests).
    std::vector<std::vector<std::string>> const& shownRows() const { return rows_; }
    std::vector<eng::Node*> const& objGridCells() const { return gridCells_; }
    std::vector<eng::Node*> const& objChartBars() const { return chartBars_; }

    // "1:05:09" / "4:09" style.
    static std::string timeText(int64_t seconds);

private:
    void addTable(eng::Rect box);
    void addBiggestWin(eng::Rect box);
    void addChart(eng::Rect box);
    eng::Node* card(eng::Rect box, std::string const& title);

    std::unique_ptr<ModelLevel> machine_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<eng::Node*> gridCells_;
    std::vector<eng::Node*> chartBars_;
};
