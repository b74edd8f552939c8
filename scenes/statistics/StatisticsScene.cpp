// The statistics page: a table card, the biggest win's card and the chart's card.
#include "scenes/statistics/StatisticsScene.h"

#include <algorithm>
#include <cstdio>

#include "app/graphics/GraphicsExt.h"
#include "core/GameplayUI.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "core/UserMoney.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/PageParts.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "state/PlayStats.h"
#include "widgets/amount/RewardAmountNode.h"

namespace {

using namespace PageParts; // the pages' labels, colours and card frames

constexpr float kMargin = 24.0f;
constexpr float kGap = 16.0f;
constexpr float kPadding = 16.0f;
constexpr float kTextScale = 0.5f;
constexpr float kRowHeight = 44.0f;
constexpr eng::Color4B kBarColour{255, 214, 92, 120};
constexpr eng::Color4B kCapColour{255, 214, 92, 255};
constexpr eng::Color4B kStartColour{120, 240, 255, 160};

// With nothing staked there is no meaningful return, so a dash is shown. Otherwise one decimal is
// kept: 95.26 reads "95.3 %".
std::string percent(PlayStats::Figures const& figures) {
    if (figures.staked <= 0) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", figures.returnPercent());
    return text;
}

} // namespace

eng::Scene* StatisticsScene::createScene() { return SceneManager::createScreen<StatisticsScene>(); }

void StatisticsScene::installMainMenuEntry() {
    MainMenuPages::add({"statistics", "STATISTICS", 10,
                        [](MainMenuScene&) { SceneManager::manager()->runScene(StatisticsScene::createScene(), true); },
                        {}});
}

// Defined here, where ModelLevel is a complete type, which the unique_ptr needs in order to delete
// it.
StatisticsScene::~StatisticsScene() = default;

// Hours appear only from 3600 seconds on: 3725 gives "1:02:05" and 125 gives "2:05". Negative
// input counts as zero and gives "0:00".
std::string StatisticsScene::timeText(int64_t seconds) {
    seconds = std::max<int64_t>(0, seconds);
    char text[48];
    if (seconds >= 3600) {
        // The casts match %lld, as int64_t is not long long on every platform.
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return text;
}

// Makes a framed card, adds it to the scene and returns it as the parent for its contents.
// Children are therefore placed relative to the card's lower left corner, not the page's.
eng::Node* StatisticsScene::card(eng::Rect box, std::string const& title) {
    eng::LayerColor* made = eng::LayerColor::create(kCardFill, box.size);
    made->setPosition(box.origin);
    addEdge(made, box.size);
    eng::Label* heading = label(title, kTextScale, kGold, {0.0f, 1.0f});
    heading->setPosition(kPadding, box.size.height - 10.0f);
    made->addChild(heading, 2);
    addChild(made, kZOrderContent);
    return made;
}

void StatisticsScene::onCreate() {
    DummyScene::onCreate();
    // This machine is built only for its symbol table, which addBiggestWin uses to find sprite
    // names, so it must be filled before the cards are made.
    machine_ = std::make_unique<ModelLevel>();
    ModelBuilder_BasicGame::initModelStates(machine_.get());
    openPage("STATISTICS", "Statistics");

    eng::Size const area = contentSize();
    float const top = area.height - kTopBarRoom;
    float const height = top - kMargin;
    // The left card gets 54 per cent of what remains after both margins and the gap. A width of
    // 1280 leaves 1216, which splits into 656.64 and 559.36.
    float const left = (area.width - 2 * kMargin - kGap) * 0.54f;
    float const right = area.width - 2 * kMargin - kGap - left;
    addTable(eng::Rect(kMargin, kMargin, left, height));
    // The right column is split after taking off its gap: a height of 600 gives the win card 321.2
    // and the chart the remaining 262.8, so both columns end level at top and bottom.
    float const winHeight = (height - kGap) * 0.55f;
    addBiggestWin(eng::Rect(kMargin + left + kGap, top - winHeight, right, winHeight));
    addChart(eng::Rect(kMargin + left + kGap, kMargin, right, height - kGap - winHeight));
}

void StatisticsScene::addTable(eng::Rect box) {
    eng::Node* table = card(box, "FIGURES");
    PlayStats::Figures const now = PlayStats::session();
    PlayStats::Figures const ever = PlayStats::lifetime();
    // Each row must have exactly three cells, name, session and all time, because the loop below
    // reads them by index. An empty third cell means there is no lifetime figure to show.
    rows_ = {
        {"SPINS", std::to_string(now.spins), std::to_string(ever.spins)},
        {"COINS STAKED", coins(now.staked), coins(ever.staked)},
        {"COINS WON", coins(now.won), coins(ever.won)},
        {"RETURN", percent(now), percent(ever)},
        {"FREE-SPINS SERIES", std::to_string(now.series), std::to_string(ever.series)},
        {"BONUS GAMES", std::to_string(now.bonusGames), std::to_string(ever.bonusGames)},
        {"TIME PLAYED", timeText(now.seconds), timeText(ever.seconds)},
        {"NET THIS SESSION", (PlayStats::sessionNet() >= 0 ? "+" : "-") + coins(std::abs(PlayStats::sessionNet())), ""},
    };
    // Both figure columns are anchored at their right edge, so these are the x positions where the
    // numbers end.
    float const sessionX = box.size.width * 0.66f;
    float const everX = box.size.width - kPadding;
    float y = box.size.height - 56.0f;
    eng::Label* sessionHead = label("THIS SESSION", kTextScale * 0.85f, kTag, {1.0f, 0.5f});
    sessionHead->setPosition(sessionX, y);
    table->addChild(sessionHead, 2);
    eng::Label* everHead = label("ALL TIME", kTextScale * 0.85f, kTag, {1.0f, 0.5f});
    everHead->setPosition(everX, y);
    table->addChild(everHead, 2);
    y -= kRowHeight;
    for (std::vector<std::string> const& row : rows_) {
        eng::LayerColor* rule = eng::LayerColor::create(kRule, eng::Size(box.size.width - 2 * kPadding, 1));
        // The rule lies half a row above the text, which also parts the first row from the column
        // heads.
        rule->setPosition(kPadding, y + kRowHeight * 0.5f);
        table->addChild(rule, 1);
        eng::Label* name = label(row[0], kTextScale, kDim, {0.0f, 0.5f});
        name->setPosition(kPadding, y);
        table->addChild(name, 2);
        eng::Label* session = label(row[1], kTextScale, kGold, {1.0f, 0.5f});
        session->setPosition(sessionX, y);
        table->addChild(session, 2);
        if (!row[2].empty()) {
            eng::Label* all = label(row[2], kTextScale, kGold, {1.0f, 0.5f});
            all->setPosition(everX, y);
            table->addChild(all, 2);
        }
        y -= kRowHeight;
    }
}

void StatisticsScene::addBiggestWin(eng::Rect box) {
    eng::Node* holder = card(box, "BIGGEST WIN EVER");
    std::optional<CoinLedgerEntry> const best = PlayStats::lifetime().biggestWin;
    // No recorded win leaves the optional empty; the card then holds only a note, and gridCells_
    // stays empty.
    if (!best) {
        eng::Label* note = label("No win yet.", kTextScale, kDim, {0.5f, 0.5f});
        note->setPosition(box.size.width * 0.5f, box.size.height * 0.45f);
        holder->addChild(note, 2);
        return;
    }
    RewardAmountNode* amount = RewardAmountNode::createWithCoins(UserMoney(best->win));
    amount->setScale(0.2f);
    amount->setPosition(box.size.width - kPadding - 70.0f, box.size.height - 24.0f);
    holder->addChild(amount, 2);

    GameplayUI const& ui = GameplayUI::I();
    // At least one column and one row keep the grid's size above zero, since the scale below
    // divides by it.
    int const columns = std::max(1, best->columns);
    int const rows = std::max(1, best->rows);
    float const step = ui.symbolCellSize.width + ui.reelSpacing;
    // The last column has no spacing after it: five cells of 100 with a spacing of 10 make 5 * 110
    // - 10 = 540.
    float const fullWidth = static_cast<float>(columns) * step - ui.reelSpacing;
    float const fullHeight = static_cast<float>(rows) * ui.symbolCellSize.height;
    float const roomWidth = box.size.width - 2 * kPadding;
    // Keeps 50 free at the top for heading and amount, and 34 at the bottom for the foot line,
    // which is centred at 17.
    float const roomHeight = box.size.height - 50.0f - 34.0f;
    // The smaller ratio makes the grid fit both ways. For a room of 400 by 200 and a grid of 800
    // by 500 the ratios are 0.5 and 0.4, so 0.4 is used.
    float const scale = std::min(roomWidth / fullWidth, roomHeight / fullHeight);
    // The grid is laid out at the game's full cell size and scaled as a whole, so the window and
    // the symbols keep their proportions without separate sums.
    eng::Node* grid = eng::make<eng::Node>();
    grid->setContentSize(eng::Size(fullWidth, fullHeight));
    grid->setAnchorPoint({0.5f, 0.5f});
    grid->setScale(scale);
    grid->setPosition(box.size.width * 0.5f, 34.0f + roomHeight * 0.5f);
    grid->addChild(eng::LayerColor::create(kWindow, eng::Size(fullWidth, fullHeight)), 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::string const symbol = best->symbolAt(column, row);
            auto found = machine_->logic_symbolsParams.find(symbol);
            // A symbol the machine does not know leaves its place blank, so gridCells_ can hold
            // fewer nodes than rows times columns and its index does not give the position.
            if (found == machine_->logic_symbolsParams.end()) {
                continue;
            }
            eng::Node* cell = GraphicsExt::createSpriteSafely("gameplay/slotico-" + found->second.spriteName + ".png");
            // Positions are cell centres. Row 0 is the bottom row, because y grows upwards.
            cell->setPosition(static_cast<float>(column) * step + ui.symbolCellSize.width * 0.5f,
                              (static_cast<float>(row) + 0.5f) * ui.symbolCellSize.height);
            grid->addChild(cell, 1);
            gridCells_.push_back(cell);
        }
    }
    holder->addChild(grid, 2);
    // A free spin is named as such in place of its stake.
    std::string const how = (best->freeSpin ? "FREE SPIN" : "BET " + coins(best->stake)) + "   ROUND #" +
                            std::to_string(best->number);
    eng::Label* foot = label(how, kTextScale * 0.8f, kDim, {0.5f, 0.5f});
    foot->setPosition(box.size.width * 0.5f, 17.0f);
    holder->addChild(foot, 2);
}

void StatisticsScene::addChart(eng::Rect box) {
    eng::Node* holder = card(box, "BALANCE THIS SESSION");
    std::vector<int64_t> const& points = PlayStats::sessionBalances();
    eng::Rect const plot(kPadding, kPadding, box.size.width - 2 * kPadding, box.size.height - 44.0f - kPadding);
    eng::LayerColor* window = eng::LayerColor::create(kWindow, plot.size);
    window->setPosition(plot.origin);
    holder->addChild(window, 1);
    // A chart needs two balances. Returning here also protects the code below from dereferencing
    // the extremes of an empty list and from dividing by a count of zero.
    if (points.size() < 2) {
        eng::Label* note = label("Spin to draw the chart.", kTextScale * 0.85f, kDim, {0.5f, 0.5f});
        note->setPosition(plot.origin.x + plot.size.width * 0.5f, plot.origin.y + plot.size.height * 0.5f);
        holder->addChild(note, 2);
        return;
    }
    auto [low, high] = std::minmax_element(points.begin(), points.end());
    // When all balances are equal the span would be 0; raising it to 1 avoids the division by zero
    // and leaves every bar at the floor height.
    double const span = std::max<double>(1.0, static_cast<double>(*high - *low));
    // A bar per round from a floor below the lowest balance, capped in gold.
    float const floorShare = 0.08f;
    float const barWidth = plot.size.width / static_cast<float>(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Maps the balances to heights between 8 and 96 per cent of the plot, leaving a little
        // room above the highest. Balances of 1000, 1500 and 2000 give 0.08, 0.52 and 0.96.
        float const share = floorShare + (1.0f - floorShare - 0.04f) *
                                             static_cast<float>(static_cast<double>(points[i] - *low) / span);
        // At least as high as the cap, so the cap never drops below the plot's lower edge.
        float const h = std::max(2.0f, plot.size.height * share);
        float const x = plot.origin.x + barWidth * static_cast<float>(i);
        // Half a unit is left free between bars. With many rounds the width stops at 1 so that
        // bars stay visible, even if neighbours then overlap: 1000 points on a width of 500 are
        // only 0.5 apart.
        eng::LayerColor* bar = eng::LayerColor::create(kBarColour, eng::Size(std::max(1.0f, barWidth - 0.5f), h));
        bar->setPosition(x, plot.origin.y);
        holder->addChild(bar, 2);
        eng::LayerColor* cap = eng::LayerColor::create(kCapColour, eng::Size(std::max(1.0f, barWidth), 2.0f));
        cap->setPosition(x, plot.origin.y + h - 2.0f);
        holder->addChild(cap, 3);
        chartBars_.push_back(bar);
    }
    // The first balance as a line across, the highest and lowest named.
    float const startShare = floorShare + (1.0f - floorShare - 0.04f) *
                                              static_cast<float>(static_cast<double>(points.front() - *low) / span);
    // The line uses the same mapping as the bars, so it meets the top of the first one; change
    // both formulas together. It is drawn above bars and caps, which would otherwise hide it.
    eng::LayerColor* start = eng::LayerColor::create(kStartColour, eng::Size(plot.size.width, 1.0f));
    start->setPosition(plot.origin.x, plot.origin.y + plot.size.height * startShare);
    holder->addChild(start, 4);
    // Both figures sit inside the plot's right edge, anchored at the upper and lower corner, and
    // on the highest layer so that bars do not cover them.
    eng::Label* highText = label(coins(*high), kTextScale * 0.7f, kDim, {1.0f, 1.0f});
    highText->setPosition(plot.origin.x + plot.size.width - 4.0f, plot.origin.y + plot.size.height - 4.0f);
    holder->addChild(highText, 5);
    eng::Label* lowText = label(coins(*low), kTextScale * 0.7f, kDim, {1.0f, 0.0f});
    lowText->setPosition(plot.origin.x + plot.size.width - 4.0f, plot.origin.y + 4.0f);
    holder->addChild(lowText, 5);
}
