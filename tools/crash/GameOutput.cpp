/*
 * Turns the text a game run prints into resting points and ledger entries that can be compared.
 * One line splitter feeds the parsers, and field() pulls numbers out of both JSON lines and
 * name=value lines. ledgerLine() gives an entry decoded from a save or from printed output the
 * same shape as one parsed from JSON, and wholeLedger() joins a save's entries with older printed
 * ones. Lines that do not match a parser's form are skipped without an error.
 */
#include "tools/crash/GameOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace crash {
namespace {

// Calls `each` with every complete line of `output`; `lastToo` takes an unfinished last line as well.
template <typename Each>
void forEachLine(std::string const& output, bool lastToo, Each each) {
    size_t start = 0;
    while (start < output.size()) {
        // For "a\nb" the callback gets "a", and then "b" only with `lastToo`. A blank line arrives
        // as an empty string.
        size_t const end = output.find('\n', start);
        if (end == std::string::npos) {
            if (lastToo) {
                each(output.substr(start));
            }
            return;
        }
        each(output.substr(start, end - start));
        start = end + 1;
    }
}

std::string textField(std::string const& line, std::string const& name) {
    std::string const key = "\"" + name + "\":\"";
    size_t const at = line.find(key);
    if (at == std::string::npos) {
        return "";
    }
    size_t const end = line.find('"', at + key.size());
    // A value with no closing quote counts as absent, so half a string is not returned.
    return end == std::string::npos ? "" : line.substr(at + key.size(), end - at - key.size());
}

} // namespace

std::optional<int64_t> field(std::string const& line, std::string const& name) {
    // The JSON form is tried first. Only the first occurrence of each key is looked at, and if no
    // number follows it the next form gets its turn.
    for (std::string const& key : {"\"" + name + "\":", name + "="}) {
        size_t at = line.find(key);
        if (at != std::string::npos) {
            at += key.size();
            // Skipping quotes as well as spaces lets a quoted number read like a bare one: "win":
            // "40" gives 40.
            while (at < line.size() && (line[at] == ' ' || line[at] == '"')) {
                ++at;
            }
            char* end = nullptr;
            long long const value = std::strtoll(line.c_str() + at, &end, 10);
            // strtoll leaves `end` where it began when it finds no digits, which tells a missing
            // number from a real 0.
            if (end != line.c_str() + at) {
                return value;
            }
        }
    }
    return std::nullopt;
}

std::vector<RestPoint> restPoints(std::string const& output) {
    std::vector<RestPoint> points;
    forEachLine(output, false, [&](std::string const& line) {
        if (line.rfind("AUTOPLAY rest ", 0) == 0) {
            // A missing value becomes -1, so it cannot pass for a real count of 0.
            points.push_back({field(line, "balance").value_or(-1), static_cast<int>(field(line, "freespins").value_or(-1)),
                              field(line, "ledger").value_or(-1), static_cast<int>(field(line, "wheels").value_or(-1))});
        }
    });
    return points;
}

std::vector<LedgerLine> ledgerLines(std::string const& output) {
    std::vector<LedgerLine> lines;
    forEachLine(output, true, [&](std::string const& line) {
        // Both fields must be present here, because they are dereferenced unchecked below; a
        // missing stake or win just counts as 0.
        if (line.empty() || line.front() != '{' || !field(line, "balance") || !field(line, "number")) {
            return;
        }
        LedgerLine entry;
        entry.text = line;
        entry.kind = textField(line, "kind");
        entry.number = *field(line, "number");
        entry.stake = field(line, "stake").value_or(0);
        entry.win = field(line, "win").value_or(0);
        entry.balance = *field(line, "balance");
        lines.push_back(std::move(entry));
    });
    return lines;
}

LedgerLine ledgerLine(CoinLedgerEntry const& entry) {
    LedgerLine line;
    line.text = CoinLedger::toJson(entry);
    line.kind = CoinLedger::kindName(entry.kind);
    line.number = entry.number;
    line.stake = entry.stake;
    line.win = entry.win;
    line.balance = entry.balance;
    line.freeSpin = entry.kind == CoinLedgerEntry::Kind::Round && entry.freeSpin;
    // Awards add up over the specials: actions 1, 2, 1 with values 10, 1, 5 give 15 free spins and
    // 1 wheel. Other actions add nothing.
    for (CoinLedgerEntry::Special const& special : entry.specials) {
        line.freeSpinsWon += special.action == 1 ? special.value : 0;
        line.wheelsWon += special.action == 2 ? special.value : 0;
    }
    return line;
}

std::vector<LedgerLine> printedEntries(std::string const& output) {
    static std::string const kMark = "AUTOPLAY entry ";
    std::vector<LedgerLine> lines;
    forEachLine(output, false, [&](std::string const& line) {
        if (line.rfind(kMark, 0) != 0) {
            return;
        }
        // An entry that does not decode is dropped, and the rest are still read.
        if (std::optional<CoinLedgerEntry> entry = CoinLedger::decode(std::string_view(line).substr(kMark.size()))) {
            lines.push_back(ledgerLine(*entry));
        }
    });
    return lines;
}

std::vector<LedgerLine> wholeLedger(std::vector<LedgerLine> kept, std::vector<LedgerLine> const& printed) {
    // With nothing kept the limit stays at the maximum, so the printed entries alone make up the
    // ledger.
    int64_t oldestKept = INT64_MAX;
    for (LedgerLine const& line : kept) {
        oldestKept = std::min(oldestKept, line.number);
    }
    std::vector<LedgerLine> older;
    for (LedgerLine const& line : printed) {
        bool const known = std::any_of(older.begin(), older.end(),
                                       [&](LedgerLine const& o) { return o.number == line.number; });
        // Entries the save still holds are taken from the save alone, and a number printed twice
        // is added once. With 6 to 105 kept and 1 to 105 printed, only 1 to 5 are added.
        if (line.number < oldestKept && !known) {
            older.push_back(line);
        }
    }
    // Every number here is below the oldest kept one, so sorting downwards and appending keeps the
    // whole list newest first, provided `kept` came in that order.
    std::sort(older.begin(), older.end(), [](LedgerLine const& a, LedgerLine const& b) { return a.number > b.number; });
    kept.insert(kept.end(), older.begin(), older.end());
    return kept;
}

} // namespace crash
