// Game recall: ten cards of the ledger's rounds, each a small copy of the machine.
#include "scenes/history/HistoryScene.h"

#include <algorithm>
#include <ctime>

#include "app/graphics/GraphicsExt.h"
#include "app/startup/Dim.h"
#include "core/GameplayUI.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "engine/sdl/Label.h"
#include "engine/sdl/Sprite.h"
#include "scenes/PageParts.h"
#include "scenes/SceneManager.h"
#include "scenes/mainmenu/MainMenuPages.h"
#include "slotmachine/SMWinLineNodes.h"
#include "slotmachine/SlotMachineLineNode.h"
#include "slotmachine/SlotMachineNode.h"

namespace {

using namespace PageParts; // the pages' labels, colours and card frames

// The two side margins and the gaps between cards come off the page width before it is split into
// cards.
constexpr float kMargin = 24.0f;
constexpr float kGap = 14.0f;
constexpr float kCardPadding = 8.0f;
constexpr float kTextScale = 0.42f;

// Gives the round's time in the player's local time zone. If the conversion fails, or the text
// would not fit the 32 bytes, the result is "", so the buffer is never read unset and the card
// shows the round number alone.
std::string clockTime(int64_t seconds) {
    std::time_t const time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32];
    if (localtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%d %b %H:%M:%S", &parts) == 0) {
        return "";
    }
    return text;
}

// What a round's specials won, in a few words ("" when nothing).
std::string specialsText(CoinLedgerEntry const& round) {
    std::string text;
    for (CoinLedgerEntry::Special const& special : round.specials) {
        // For action 1 the value is the number of spins; any other action but 2 gives an empty
        // part, which is skipped below. Action 1 with value 10 followed by action 2 reads "10 FREE
        // SPINS + BONUS WHEEL".
        std::string const part = special.action == 1   ? std::to_string(special.value) + " FREE SPINS"
                                 : special.action == 2 ? "BONUS WHEEL"
                                                       : "";
        if (!part.empty()) {
            text += (text.empty() ? "" : " + ") + part;
        }
    }
    // The big win is only a fallback: a round that already names a special does not show it.
    if (text.empty() && round.bigWin) {
        text = "BIG WIN";
    }
    return text;
}

} // namespace

eng::Scene* HistoryScene::createScene() { return SceneManager::createScreen<HistoryScene>(); }

void HistoryScene::installMainMenuEntry() {
    MainMenuPages::add({"history", "HISTORY", 20, [](MainMenuScene&) { SceneManager::manager()->runSceneHistory(); }, {}});
}

// Defined here and not in the header, because the unique_ptr must see the whole ModelLevel to
// delete it and the header only forward-declares that type.
HistoryScene::~HistoryScene() = default;

// Walks the line from the left and stops at the first symbol that breaks the run. With wild W, the
// line W A A K gives 3: W counts, the first A becomes the base, the second matches it and K ends
// the run. A line of wilds alone counts in full.
int HistoryScene::payingCount(CoinLedgerEntry const& round, CoinLedgerEntry::Line const& line, std::string const& wild) {
    std::string base;
    int count = 0;
    for (int column = 0; column < round.columns && column < static_cast<int>(line.rows.size()); ++column) {
        std::string const symbol = round.symbolAt(column, line.rows[static_cast<size_t>(column)]);
        if (symbol.empty()) {
            break;
        }
        if (symbol != wild) {
            // Leading wilds leave the base empty, so the first ordinary symbol chooses it, however
            // many wilds came before.
            if (base.empty()) {
                base = symbol;
            } else if (symbol != base) {
                break;
            }
        }
        ++count;
    }
    return count;
}

// A mask kept in the entry wins; 0 means none was kept, and the mask is then rebuilt from
// payingCount(), which can only describe an unbroken run from the left.
int HistoryScene::payingColumns(CoinLedgerEntry const& round, CoinLedgerEntry::Line const& line,
                                std::string const& wild) {
    if (line.payingColumns != 0) {
        return line.payingColumns;
    }
    // The cap keeps the shift below inside a signed 32-bit int.
    int const count = std::min(payingCount(round, line, wild), 30);
    // Sets the lowest count bits: 3 gives 8 - 1 = 7, which is columns 0, 1 and 2. A count of 0
    // gives an empty mask, so the line gets no frames.
    return (1 << count) - 1;
}

void HistoryScene::onCreate() {
    DummyScene::onCreate();
    // The model must be filled before the first card is made, since makeGrid() reads symbols, size
    // and line colours from it.
    machine_ = std::make_unique<ModelLevel>();
    ModelBuilder_BasicGame::initModelStates(machine_.get());
    openPage("GAME RECALL", "History");

    for (CoinLedgerEntry const& entry : CoinLedger::newestFirst()) {
        // The limit counts rounds, not ledger entries, so entries of other kinds take no card
        // away. The entries are copied into the scene.
        if (entry.kind == CoinLedgerEntry::Kind::Round && static_cast<int>(rounds_.size()) < kRoundsShown) {
            rounds_.push_back(entry);
        }
    }

    eng::Size const area = contentSize();
    if (rounds_.empty()) {
        eng::Label* note = label("No rounds played yet.\nThe last 10 rounds are kept here.", 0.6f, kDim, {0.5f, 0.5f});
        note->setPosition(area.width * 0.5f, (area.height - kTopBarRoom) * 0.5f);
        addChild(note, kZOrderContent);
        emptyNote_ = note;
        // On this path the card, cell and frame lists stay empty, so objCells() and objPayFrames()
        // have no valid index.
        return;
    }

    float const cardWidth = (area.width - 2 * kMargin - (kCardsPerRow - 1) * kGap) / kCardsPerRow;
    // Two rows share what is left under the top bar after one gap between them and one margin
    // below.
    float const cardHeight = (area.height - kTopBarRoom - kMargin - kGap) / 2.0f;
    // Sized before the loop because makeGrid() appends to the slot of its own card index.
    cells_.resize(rounds_.size());
    payFrames_.resize(rounds_.size());
    for (size_t i = 0; i < rounds_.size(); ++i) {
        eng::Node* card = makeCard(rounds_[i], eng::Size(cardWidth, cardHeight), i);
        // Card 7 lands in column 2 of row 1, the lower row.
        int const column = static_cast<int>(i) % kCardsPerRow;
        int const row = static_cast<int>(i) / kCardsPerRow;
        // With y pointing up, a card is placed by its bottom left corner, hence row + 1 heights.
        // For the lower row two heights and one gap come off, which leaves exactly kMargin beneath
        // it.
        card->setPosition(kMargin + static_cast<float>(column) * (cardWidth + kGap),
                          area.height - kTopBarRoom - static_cast<float>(row + 1) * cardHeight -
                              static_cast<float>(row) * kGap);
        addChild(card, kZOrderContent);
        cards_.push_back(card);
    }
}

// Fixes the header at the top and the text lines at the foot first, then fits the grid into the
// height that remains.
eng::Node* HistoryScene::makeCard(CoinLedgerEntry const& round, eng::Size size, size_t index) {
    eng::LayerColor* card = eng::LayerColor::create(kCardFill, size);
    addEdge(card, size);
    float const inner = size.width - 2 * kCardPadding;
    float y = size.height - kCardPadding;

    eng::Label* header = label("#" + std::to_string(round.number) + "  " + clockTime(round.time), kTextScale, kDim,
                               {0.0f, 1.0f});
    header->setPosition(kCardPadding, y);
    card->addChild(header, 2);
    y -= 22.0f;

    // The texts stand at the card's foot, the grid in the room between them and the header.
    float const line = 20.0f;
    std::string const specials = specialsText(round);
    // The labels hang from their top edge, so this is the top of the first foot line: 8 + 40 = 48
    // with two lines, 68 when the specials need a third.
    float foot = kCardPadding + line * (specials.empty() ? 2.0f : 3.0f);
    std::string const stake = round.freeSpin ? "FREE SPIN" : "BET " + coins(round.stake);
    eng::Label* stakeLabel = label(stake, kTextScale, round.freeSpin ? kTag : kDim, {0.0f, 1.0f});
    stakeLabel->setPosition(kCardPadding, foot);
    card->addChild(stakeLabel, 2);
    eng::Label* win = label("WIN " + coins(round.win), kTextScale, round.win > 0 ? kGold : kDim, {1.0f, 1.0f});
    win->setPosition(size.width - kCardPadding, foot);
    card->addChild(win, 2);
    foot -= line;
    eng::Label* balance = label("BALANCE " + coins(round.balance), kTextScale, kDim, {0.0f, 1.0f});
    balance->setPosition(kCardPadding, foot);
    card->addChild(balance, 2);
    foot -= line;
    if (!specials.empty()) {
        eng::Label* tag = label(specials, kTextScale, kTag, {0.0f, 1.0f});
        tag->setPosition(kCardPadding, foot);
        card->addChild(tag, 2);
    }

    float const top = y;
    // Worked out afresh because foot has moved down by now; the extra 4 units part the grid from
    // the texts.
    float const bottom = kCardPadding + line * (specials.empty() ? 2.0f : 3.0f) + 4.0f;
    // The floor keeps the scale positive when a card is too low for its texts.
    float const room = std::max(10.0f, top - bottom);
    eng::Node* grid = makeGrid(round, inner, index);
    float const fullHeight = grid->contentSize().height;
    // The grid arrives scaled to the card's width; the smaller of the two scales fits both ways. A
    // grid 400 units high in 200 units of room gets 0.5 at most.
    grid->setScale(std::min(grid->scale(), room / fullHeight));
    grid->setPosition(size.width * 0.5f, (top + bottom) * 0.5f);
    card->addChild(grid, 2);
    return card;
}

eng::Node* HistoryScene::makeGrid(CoinLedgerEntry const& round, float width, size_t index) {
    ModelLevel* machine = machine_.get();
    GameplayUI const& ui = GameplayUI::I();
    // The machine's own layout at full size, scaled down as a whole: cells, frames and lines stay in step.
    int const columns = round.columns > 0 ? round.columns : machine->logic_slotColsCount;
    int const rows = round.rows > 0 ? round.rows : machine->logic_slotRowsCount;
    // There is one spacing fewer than there are cells, as the outer cells touch the grid's edges.
    float const fullWidth = static_cast<float>(columns) * ui.symbolCellSize.width +
                            static_cast<float>(columns - 1) * ui.reelSpacing;
    float const fullHeight = static_cast<float>(rows) * ui.symbolCellSize.height +
                             static_cast<float>(rows - 1) * ui.rowSpacing;
    eng::Node* grid = eng::make<eng::Node>();
    grid->setContentSize(eng::Size(fullWidth, fullHeight));
    grid->setAnchorPoint({0.5f, 0.5f});
    grid->setScale(width / fullWidth);
    eng::Vec2 const centre(fullWidth * 0.5f, fullHeight * 0.5f);
    // The reel's offset and the icon's offset within the reel are both added to the grid's centre.
    // Cells, frames and line points all use this one function, so they cannot drift apart.
    auto cellCentre = [&](int column, int row) {
        return centre + SlotMachineNode::getLinePosition(machine, column) +
               SlotMachineLineNode::getIconPosition(machine, column, row, false);
    };

    eng::LayerColor* window = eng::LayerColor::create(kWindow, eng::Size(fullWidth, fullHeight));
    grid->addChild(window, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::string const symbol = round.symbolAt(column, row);
            auto found = machine->logic_symbolsParams.find(symbol);
            std::string const sprite = found != machine->logic_symbolsParams.end() ? found->second.spriteName : "";
            // A symbol the machine does not know gets a bare node, so the card's list still holds
            // one cell for each position: the cell at (column, row) is entry row * columns +
            // column.
            eng::Node* cell = sprite.empty() ? static_cast<eng::Node*>(eng::make<eng::Node>())
                                             : GraphicsExt::createSpriteSafely("gameplay/slotico-" + sprite + ".png");
            cell->setPosition(cellCentre(column, row));
            grid->addChild(cell, 1);
            cells_[index].push_back(cell);
        }
    }
    // Each paying line as the machine marks it: a frame on its paying symbols, the line across the reels.
    for (CoinLedgerEntry::Line const& line : round.payingLines) {
        int const paying = payingColumns(round, line, machine->logic_symbolWild);
        SMWinLineConnectorNode* connector = SMWinLineConnectorNode::create();
        connector->setModel(machine);
        for (int column = 0; column < columns && column < static_cast<int>(line.rows.size()); ++column) {
            int const row = line.rows[static_cast<size_t>(column)];
            // The bound keeps the shift within the bits the mask can use. A mask of 5 frames
            // columns 0 and 2 and skips column 1.
            if (column < 31 && ((paying >> column) & 1) != 0) {
                SMWinLineBorderFrameNode* frame = SMWinLineBorderFrameNode::create();
                frame->initialize(machine, line.lineNumber);
                frame->setPosition(cellCentre(column, row));
                grid->addChild(frame, 2);
                payFrames_[index].push_back(frame);
            }
            // A point is added whether or not the column paid, so the line runs on past the paying
            // symbols.
            connector->addPoint(cellCentre(column, row), row);
        }
        // Drawn once the loop has added the points; the connector lies above the frames, which lie
        // above the symbols.
        connector->drawConnection(line.lineNumber);
        grid->addChild(connector, 3);
    }
    return grid;
}
