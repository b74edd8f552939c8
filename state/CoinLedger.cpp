/*
 * Keeps a numbered history of coin movements as one line of text per entry, in a ring of slots in
 * the settings store. append() gives the next number, encodes the entry, raises the count and
 * passes the entry to PlayStats, all in one transaction. newestFirst() walks back from the count
 * and decodes each slot, dropping those it cannot use. encode() and decode() share one fixed order
 * of fields and have to change together, while toJson() is a separate output form that nothing
 * here reads back.
 */
#include "state/CoinLedger.h"

#include <charconv>
#include <cstdio>

#include "engine/base/SettingsStore.h"
#include "state/PlayStats.h"
#include "state/UserVarsManager.h"

namespace {

constexpr UserVarsKey kCountKey("Ledger:count");
// First field of each stored entry; decode() refuses a text that starts with another value. A
// change in the order or meaning of the fields needs a new one, or old entries would be read
// wrongly.
constexpr std::string_view kVersion = "L1";

// Numbers start at 1, so entry 1 goes to slot 0 and entry kCapacity + 1 overwrites it.
std::string slotKey(int64_t number) { return "Ledger:" + std::to_string((number - 1) % CoinLedger::kCapacity); }

struct KindName {
    CoinLedgerEntry::Kind kind;
    const char* name;
};
// These names are part of the stored text: after a rename, saved entries with the old name no
// longer decode. A kind missing from the table would be written as "other" and come back as Other.
constexpr KindName kKindNames[] = {
    {CoinLedgerEntry::Kind::Round, "round"},
    {CoinLedgerEntry::Kind::DailyBonus, "daily-bonus"},
    {CoinLedgerEntry::Kind::TwoHourBonus, "two-hour-bonus"},
    {CoinLedgerEntry::Kind::VideoReward, "video-reward"},
    {CoinLedgerEntry::Kind::LevelReward, "level-reward"},
    {CoinLedgerEntry::Kind::BonusWheel, "bonus-wheel"},
    {CoinLedgerEntry::Kind::DoubleUpIn, "double-up-in"},
    {CoinLedgerEntry::Kind::DoubleUpOut, "double-up-out"},
    {CoinLedgerEntry::Kind::Other, "other"},
};

// Symbol ids are short texts of the machine; the separators of the stored form never appear in them.
std::string cleanSymbol(std::string const& symbol) {
    // Each unwanted byte is replaced by one "?", not removed, so the text keeps its length and a
    // grid keeps its cells in place: "A|B" becomes "A?B".
    std::string clean;
    for (char c : symbol) {
        clean += (c == '|' || c == ',' || c == ':' || c == '.' || c == '"' || c == '\\' ||
                  static_cast<unsigned char>(c) < 0x20)
                     ? '?'
                     : c;
    }
    return clean;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // An empty text has no parts rather than one empty part, so an entry without winning lines
    // decodes to an empty list instead of failing on a blank item.
    if (text.empty()) {
        return parts;
    }
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // Empty parts in the middle or at the end are kept, "a||b" giving three, which lets
        // decode() rely on fixed positions. The parts are views into the caller's text and are
        // valid only as long as it is.
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The whole text must be one number that fits T: "12x" and an overflow are refused, a minus sign
// is accepted. After a refusal *value may already have been changed, so callers drop the result.
template <typename T>
bool parseNumber(std::string_view text, T* value) {
    if (text.empty()) {
        return false;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string CoinLedgerEntry::symbolAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) {
        return "";
    }
    // With 5 columns, column 2 of row 1 is 1 * 5 + 2 = 7. The size check after it answers an empty
    // text when a stored grid is shorter than its columns and rows promise.
    size_t index = static_cast<size_t>(row * columns + column);
    return index < grid.size() ? grid.substr(index, 1) : "";
}

int64_t CoinLedger::count() { return UserVarsManager::manager()->getInt(kCountKey, 0); }

void CoinLedger::append(CoinLedgerEntry entry) {
    UserVarsManager* vars = UserVarsManager::manager();
    eng::SettingsTransaction transaction(eng::settingsStore());
    // Read inside the transaction and stamped over any number the caller set. Slot and count are
    // then saved as one: a count raised without its slot would point at an older entry or none.
    int64_t number = count() + 1;
    entry.number = number;
    vars->setString(slotKey(number), encode(entry));
    vars->setInt(kCountKey, static_cast<int>(number));
    PlayStats::count(entry); // in the same transaction
}

std::vector<CoinLedgerEntry> CoinLedger::newestFirst(int limit) {
    std::vector<CoinLedgerEntry> entries;
    int64_t newestNumber = count();
    UserVarsManager* vars = UserVarsManager::manager();
    // Goes back at most kCapacity numbers, since older ones have been overwritten. `limit` counts
    // the entries that were accepted, so a skipped slot is made up for by an older entry; a limit
    // of 0 gives an empty list.
    for (int64_t number = newestNumber; number >= 1 && number > newestNumber - kCapacity &&
                                        static_cast<int64_t>(entries.size()) < limit;
         --number) {
        std::optional<CoinLedgerEntry> entry = decode(vars->getString(slotKey(number), ""));
        // A slot that does not hold this number (edited, or from a damaged save) is skipped.
        if (entry && entry->number == number) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

std::optional<CoinLedgerEntry> CoinLedger::newest() {
    // The newest entry that can be read, which is an older one when the last slot is damaged.
    std::vector<CoinLedgerEntry> entries = newestFirst(1);
    if (entries.empty()) {
        return std::nullopt;
    }
    return entries.front();
}

const char* CoinLedger::kindName(CoinLedgerEntry::Kind kind) {
    for (KindName const& known : kKindNames) {
        if (known.kind == kind) {
            return known.name;
        }
    }
    return "other";
}

std::optional<CoinLedgerEntry::Kind> CoinLedger::kindFromName(std::string_view name) {
    for (KindName const& known : kKindNames) {
        if (name == known.name) {
            return known.kind;
        }
    }
    // Unlike kindName(), an unknown name does not turn into Other: decode() drops the entry
    // instead of showing it under a wrong kind.
    return std::nullopt;
}

std::string CoinLedger::encode(CoinLedgerEntry const& e) {
    std::string text(kVersion);
    // Puts the separator before each value, so the version and the 16 fields below make the 17
    // parts decode() asks for. Text is added as it is, which is why the symbols go through
    // cleanSymbol() first; flags are passed as 1 or 0.
    auto field = [&text](auto const& value) {
        text += '|';
        if constexpr (std::is_convertible_v<decltype(value), std::string_view>) {
            text += value;
        } else {
            text += std::to_string(value);
        }
    };
    field(kindName(e.kind));
    field(e.number);
    field(e.time);
    field(e.stake);
    field(e.win);
    field(e.balance);
    field(e.freeSpin ? 1 : 0);
    field(e.betPerLine);
    field(e.lines);
    field(e.level);
    field(e.columns);
    field(e.rows);
    field(cleanSymbol(e.grid));
    std::string lines;
    for (CoinLedgerEntry::Line const& line : e.payingLines) {
        if (!lines.empty()) {
            lines += ',';
        }
        lines += std::to_string(line.lineNumber) + ':' + std::to_string(line.win) + ':';
        for (size_t i = 0; i < line.rows.size(); ++i) {
            lines += (i ? "." : "") + std::to_string(line.rows[i]);
        }
        // A mask of 0 means the columns are not known, and the fourth part is left out; decode()
        // accepts both lengths.
        if (line.payingColumns != 0) {
            lines += ':' + std::to_string(line.payingColumns);
        }
    }
    field(lines);
    std::string specials;
    for (CoinLedgerEntry::Special const& special : e.specials) {
        if (!specials.empty()) {
            specials += ',';
        }
        // All five parts are written each time, for example "W:3:1:10:2" for symbol, count,
        // action, value and multiplier.
        specials += cleanSymbol(special.symbol) + ':' + std::to_string(special.count) + ':' +
                    std::to_string(special.action) + ':' + std::to_string(special.value) + ':' +
                    std::to_string(special.multiplier);
    }
    field(specials);
    field(e.bigWin ? 1 : 0);
    return text;
}

std::optional<CoinLedgerEntry> CoinLedger::decode(std::string_view text) {
    std::vector<std::string_view> f = split(text, '|');
    // The count is checked before any field is touched, so the fixed indexes below stay in range.
    if (f.size() != 17 || f[0] != kVersion) {
        return std::nullopt;
    }
    CoinLedgerEntry e;
    std::optional<CoinLedgerEntry::Kind> kind = kindFromName(f[1]);
    int freeSpin = 0;
    int bigWin = 0;
    // One bad number refuses the whole entry, so a caller gets a complete entry or none. Fields 13
    // to 15 are missing from this test because the grid is plain text and the two lists are taken
    // apart below.
    if (!kind || !parseNumber(f[2], &e.number) || !parseNumber(f[3], &e.time) || !parseNumber(f[4], &e.stake) ||
        !parseNumber(f[5], &e.win) || !parseNumber(f[6], &e.balance) || !parseNumber(f[7], &freeSpin) ||
        !parseNumber(f[8], &e.betPerLine) || !parseNumber(f[9], &e.lines) || !parseNumber(f[10], &e.level) ||
        !parseNumber(f[11], &e.columns) || !parseNumber(f[12], &e.rows) || !parseNumber(f[16], &bigWin)) {
        return std::nullopt;
    }
    e.kind = *kind;
    e.freeSpin = freeSpin != 0;
    e.bigWin = bigWin != 0;
    e.grid = std::string(f[13]);
    for (std::string_view item : split(f[14], ',')) {
        std::vector<std::string_view> parts = split(item, ':');
        CoinLedgerEntry::Line line;
        // line:win:rows, and the paying columns when they are known.
        if ((parts.size() != 3 && parts.size() != 4) || !parseNumber(parts[0], &line.lineNumber) ||
            !parseNumber(parts[1], &line.win) || (parts.size() == 4 && !parseNumber(parts[3], &line.payingColumns))) {
            return std::nullopt;
        }
        // An empty rows part gives a line without rows, matching what encode() writes for one.
        for (std::string_view row : split(parts[2], '.')) {
            int value = 0;
            if (!parseNumber(row, &value)) {
                return std::nullopt;
            }
            line.rows.push_back(value);
        }
        e.payingLines.push_back(std::move(line));
    }
    for (std::string_view item : split(f[15], ',')) {
        std::vector<std::string_view> parts = split(item, ':');
        CoinLedgerEntry::Special special;
        // The symbol in parts[0] is taken as it stands; just the four numbers after it are tested.
        if (parts.size() != 5 || !parseNumber(parts[1], &special.count) || !parseNumber(parts[2], &special.action) ||
            !parseNumber(parts[3], &special.value) || !parseNumber(parts[4], &special.multiplier)) {
            return std::nullopt;
        }
        special.symbol = std::string(parts[0]);
        e.specials.push_back(std::move(special));
    }
    return e;
}

namespace {

void jsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // Quotes and backslashes get a backslash in front, or they would end or alter the JSON
            // string. Bytes from 0x20 up pass unchanged, so UTF-8 text stays intact.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

std::string CoinLedger::toJson(CoinLedgerEntry const& e) {
    std::string out = "{\"kind\":";
    jsonString(out, kindName(e.kind));
    out += ",\"number\":" + std::to_string(e.number) + ",\"time\":" + std::to_string(e.time) +
           ",\"stake\":" + std::to_string(e.stake) + ",\"win\":" + std::to_string(e.win) +
           ",\"balance\":" + std::to_string(e.balance);
    // The other kinds stop at the balance: bet, level, grid and lists are written for rounds
    // alone, so a reader must not expect these keys elsewhere.
    if (e.kind == CoinLedgerEntry::Kind::Round) {
        out += std::string(",\"freeSpin\":") + (e.freeSpin ? "true" : "false") + ",\"bet\":" +
               std::to_string(e.betPerLine) + ",\"lines\":" + std::to_string(e.lines) +
               ",\"level\":" + std::to_string(e.level) + ",\"columns\":" + std::to_string(e.columns) +
               ",\"rows\":" + std::to_string(e.rows) + ",\"grid\":";
        jsonString(out, e.grid);
        out += ",\"payingLines\":[";
        for (size_t i = 0; i < e.payingLines.size(); ++i) {
            CoinLedgerEntry::Line const& line = e.payingLines[i];
            // The comma goes in front of each object but the first, so the list has no trailing
            // comma. The paying columns are stored in the save but not written here.
            out += (i ? ",{" : "{") + std::string("\"line\":") + std::to_string(line.lineNumber) +
                   ",\"win\":" + std::to_string(line.win) + ",\"rows\":[";
            for (size_t r = 0; r < line.rows.size(); ++r) {
                out += (r ? "," : "") + std::to_string(line.rows[r]);
            }
            out += "]}";
        }
        out += "],\"specials\":[";
        for (size_t i = 0; i < e.specials.size(); ++i) {
            CoinLedgerEntry::Special const& special = e.specials[i];
            out += i ? ",{\"symbol\":" : "{\"symbol\":";
            jsonString(out, special.symbol);
            out += ",\"count\":" + std::to_string(special.count) + ",\"action\":" + std::to_string(special.action) +
                   ",\"value\":" + std::to_string(special.value) +
                   ",\"multiplier\":" + std::to_string(special.multiplier) + "}";
        }
        out += std::string("],\"bigWin\":") + (e.bigWin ? "true" : "false");
    }
    // Closes the object for rounds and for the shorter entries alike.
    out += '}';
    return out;
}
