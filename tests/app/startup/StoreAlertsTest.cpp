// What the game tells the player of each settings-store report.
#include "app/startup/StoreAlerts.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Kind = eng::StoreReport::Kind;

// Builds a report with the defaults of a plain fault, so a test names just the fields its kind
// needs. The arguments are positional: to give a `key`, the `movedTo` and `valuesKept` before it
// must be written out too.
eng::StoreReport report(Kind kind, std::string reason = "", std::string movedTo = "", bool valuesKept = false,
                        std::string key = "") {
    eng::StoreReport r;
    r.kind = kind;
    // This path lies in the HOME that the fixture sets, which is why the expected messages show it
    // with "~". The two must change together.
    r.path = "/home/player/.local/share/slotgame/settings.sqlite";
    r.reason = std::move(reason);
    r.movedTo = std::move(movedTo);
    r.valuesKept = valuesKept;
    r.key = std::move(key);
    return r;
}

bool has(std::string const& text, std::string const& part) { return text.find(part) != std::string::npos; }

// The dialogs shorten paths by HOME, which belongs to the whole process. Each test therefore runs
// with a known HOME, and the former value is put back afterwards so that other tests in the same
// program are not affected.
class StoreAlertsTest : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // `getenv` gives null for an unset variable, and a string must not be built from null. The
        // value is copied because the pointer may no longer hold after the `setenv` below.
        savedHome_ = home ? home : "";
        setenv("HOME", "/home/player", 1);
    }
    void TearDown() override { setenv("HOME", savedHome_.c_str(), 1); }
    std::string savedHome_;
};

TEST_F(StoreAlertsTest, EachReportSaysWhatHappenedAndWhere) {
    struct Case {
        eng::StoreReport report;
        const char* title;
        std::vector<std::string> parts; // each in the message
    };
    // Some kinds appear twice because a second field decides the text. `Damaged` with a `movedTo`
    // names the kept file, without one it says the file cannot be moved. `CannotSave` changes its
    // title with `valuesKept`. The line break in the first case is part of the expectation:
    // "~/.local/share/slotgame/" is 24 characters and the broken file's name 36, too long
    // together, while the 39 characters up to "settings.sqlite" stay on one line.
    const Case cases[] = {
        {report(Kind::Damaged, "it is damaged", "/home/player/.local/share/slotgame/settings.sqlite.broken-20261225-2210"),
         "Save damaged",
         {"new game", "kept as", "~/.local/share/slotgame/\nsettings.sqlite.broken-20261225-2210"}},
        {report(Kind::Damaged, "it is damaged"), "Save damaged", {"cannot be moved aside", "not saved"}},
        {report(Kind::CannotSave, "it belongs to root", "", false),
         "Save not opened",
         {"it belongs to root", "not saved", "~/.local/share/slotgame/settings.sqlite"}},
        {report(Kind::CannotSave, "its folder is read-only", "", true),
         "Progress not saved",
         {"its folder is read-only", "keeps trying", "~/.local/share/slotgame/settings.sqlite"}},
        {report(Kind::SaveFailed, "the disk is full"), "Saving failed", {"the disk is full", "tries again"}},
        {report(Kind::UnreadableValue, "the text 'abc'", "", false, "Player:c1"),
         "Saved values reset",
         {"Player:c1 (the text 'abc')"}},
        {report(Kind::NotReadable, "another program is using it"),
         "Save not readable",
         {"cannot be read now: another program is using it", "Nothing is saved",
          "~/.local/share/slotgame/settings.sqlite"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        auto alerts = StoreAlerts::alertsFor({c.report});
        // The checks below index the first alert, so the test must stop here if there is none.
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_FALSE(alerts[0].toast);
        EXPECT_EQ(alerts[0].title, c.title);
        for (auto const& part : c.parts) {
            EXPECT_TRUE(has(alerts[0].message, part)) << alerts[0].message << "\nlacks: " << part;
        }
    }
}

// Six reports become three alerts, in the order their kinds first appear. The two failed saves
// merge into one dialog. The three unreadable values merge into another, which names the first two
// keys and counts the rest as "and 1 more". `SavingAgain` keeps its toast because no failure
// follows it in the batch.
TEST_F(StoreAlertsTest, ABatchIsToldOncePerKind) {
    auto alerts = StoreAlerts::alertsFor({
        report(Kind::SaveFailed, "the disk is full"),
        report(Kind::UnreadableValue, "the text 'abc'", "", false, "Player:c1"),
        report(Kind::SaveFailed, "the disk is full"),
        report(Kind::UnreadableValue, "binary data of 4 bytes", "", false, "Player:lvl"),
        report(Kind::UnreadableValue, "the number 2.5", "", false, "rwrdD:goal"),
        report(Kind::SavingAgain),
    });
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[0].title, "Saving failed");
    EXPECT_EQ(alerts[1].title, "Saved values reset");
    EXPECT_TRUE(has(alerts[1].message, "Player:c1")) << alerts[1].message;
    EXPECT_TRUE(has(alerts[1].message, "Player:lvl")) << alerts[1].message;
    EXPECT_TRUE(has(alerts[1].message, "and 1 more")) << alerts[1].message;
    EXPECT_TRUE(alerts[2].toast);
    EXPECT_TRUE(has(alerts[2].message, "saved again"));

    // Saving that works again and then fails once more ends failing: no toast.
    auto later = StoreAlerts::alertsFor({report(Kind::SavingAgain), report(Kind::SaveFailed, "the disk is full")});
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].title, "Saving failed");
}

// A save that cannot be read asks to try again (only it does); reading again is a toast.
TEST_F(StoreAlertsTest, ASaveThatCannotBeReadOffersTryAgainAndItsEndIsAToast) {
    eng::StoreReport again = report(Kind::ReadableAgain);
    eng::StoreReport reloaded = report(Kind::ReadableAgain);
    // The flag changes the toast's wording: with it the player is also told that the game goes on
    // from the save that was read.
    reloaded.reload = true;
    struct Case {
        const char* name;
        std::vector<eng::StoreReport> reports;
        std::vector<std::string> shown; // titles, or a toast's message
    };
    // Between `NotReadable` and `ReadableAgain` the later report wins, and the earlier one is not
    // shown at all. `ReadableAgain` and `SavingAgain` do not cancel each other, so that batch
    // gives two toasts in the order of the reports.
    const Case cases[] = {
        {"not readable", {report(Kind::NotReadable, "the disk could not read it")}, {"Save not readable"}},
        {"told once per batch",
         {report(Kind::NotReadable, "another program is using it"), report(Kind::NotReadable, "it is damaged")},
         {"Save not readable"}},
        {"read again at once", {report(Kind::NotReadable, "another program is using it"), again},
         {"Your save can be read again"}},
        {"read again with other values", {reloaded}, {"Your save can be read again: the game goes on from it"}},
        {"read again, then not", {again, report(Kind::NotReadable, "another program is using it")},
         {"Save not readable"}},
        {"read again, then saved", {again, report(Kind::SavingAgain)},
         {"Your save can be read again", "Your progress is saved again"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const alerts = StoreAlerts::alertsFor(c.reports);
        ASSERT_EQ(alerts.size(), c.shown.size());
        for (size_t i = 0; i < alerts.size(); ++i) {
            // `shown` holds a title for a dialog but the message for a toast, so the alert's own
            // `toast` flag chooses which text to compare.
            EXPECT_EQ(alerts[i].toast ? alerts[i].message : alerts[i].title, c.shown[i]);
            // This checks both directions: the unreadable save must offer a retry, and an alert
            // with another title, toasts included, must not.
            EXPECT_EQ(alerts[i].retry, alerts[i].title == "Save not readable") << alerts[i].title;
        }
    }
    auto const others = StoreAlerts::alertsFor({report(Kind::SaveFailed, "the disk is full"),
                                                report(Kind::CannotSave, "it belongs to root")});
    for (auto const& alert : others) {
        EXPECT_FALSE(alert.retry) << alert.title;
    }
}

// A save deep in folders (up to the 4096 bytes of a Linux path) keeps the
// dialog's lines to the panel: the path's start and end, the middle cut.
TEST_F(StoreAlertsTest, AVeryLongPathIsCutInTheMiddleToFitThePanel) {
    // The thirty folders bring the path to 505 bytes, far over one line. Each holds a two-byte
    // letter, so bytes and letters differ in count.
    std::string folder = "/srv/games";
    for (int i = 0; i < 30; ++i) {
        folder += "/Spielst\u00e4nde-" + std::to_string(i);
    }
    std::string const path = folder + "/slotgame/settings.sqlite";
    for (Kind kind : {Kind::CannotSave, Kind::SaveFailed, Kind::Damaged, Kind::NotReadable}) {
        // A damaged save's dialog shows where the file was moved, the other kinds the save's own
        // path, so the long path must be in `movedTo` as well for that kind.
        eng::StoreReport r = report(kind, "it cannot be opened", kind == Kind::Damaged ? path + ".broken-1" : "");
        r.path = path;
        auto const alerts = StoreAlerts::alertsFor({r});
        ASSERT_EQ(alerts.size(), 1u);
        std::string const& message = alerts[0].message;
        // Drops the message's first line, which is not part of the path. With no line break at
        // all, `npos + 1` wraps to 0 and the whole message is measured.
        std::string const lastLines = message.substr(message.find('\n') + 1);
        size_t start = 0;
        int lines = 0;
        // For "ab\ncd" (5 bytes) the first line is 0 to 2 and `start` becomes 3. The second search
        // finds no break, so `std::min` turns `npos` into 5, and `start` becomes 6, which ends the
        // loop with two lines. The `<=` also counts an empty line after a final break.
        while (start <= lastLines.size()) {
            size_t end = std::min(lastLines.find('\n', start), lastLines.size());
            // The width is measured in bytes, which is stricter than letters: an "ä" counts as two
            // and the ellipsis as three.
            EXPECT_LE(end - start, 40u) << "a line wider than the panel: " << lastLines.substr(start, end - start);
            start = end + 1;
            ++lines;
        }
        EXPECT_EQ(lines, 2) << message;
        EXPECT_TRUE(has(lastLines, "/srv/games/")) << message;
        EXPECT_TRUE(has(lastLines, "\u2026")) << message;
        // The cut falls inside the folder line: the last folders survive, and the file name
        // follows on a line of its own.
        EXPECT_TRUE(has(lastLines, "-29/slotgame/\n")) << message;
    }
}

TEST_F(StoreAlertsTest, FitLineKeepsShortTextAndWholeLetters) {
    EXPECT_EQ(StoreAlerts::fitLine("/srv/save/", 44), "/srv/save/");
    // Sixty letters are fitted into 31. The ellipsis takes one place, and the other 30 are split
    // one third to two thirds: 10 from the start and 20 from the end, so the more telling end of a
    // path keeps more.
    std::string const cut = StoreAlerts::fitLine(std::string(30, 'a') + std::string(30, 'b'), 31);
    EXPECT_EQ(cut, std::string(10, 'a') + "\u2026" + std::string(20, 'b'));
    // Two-byte letters on both sides of the cut are never split.
    std::string letters;
    for (int i = 0; i < 40; ++i) {
        letters += "\u00e4";
    }
    std::string const fitted = StoreAlerts::fitLine(letters, 21);
    // Whole letters give an even number of bytes and the ellipsis adds three, so the total is odd.
    // Half a letter left on one side would make it even.
    EXPECT_EQ(fitted.size() % 2, 1u) << "whole two-byte letters and the three-byte ellipsis";
    EXPECT_EQ(fitted.rfind("\u2026"), fitted.find("\u2026"));
    // An even offset means that the part before the ellipsis holds whole letters, and with the odd
    // total so does the part after it. A missing ellipsis fails here too, since `npos` is odd.
    EXPECT_EQ(fitted.find("\u2026") % 2, 0u);
}

TEST_F(StoreAlertsTest, PathsInTheHomeFolderAreShortened) {
    EXPECT_EQ(StoreAlerts::shownPath("/home/player/.local/share/slotgame"), "~/.local/share/slotgame");
    EXPECT_EQ(StoreAlerts::shownPath("/home/player"), "~");
    // "/home/player" is a prefix of this text but not a parent folder of it: a match must end at a
    // slash or at the end of the path.
    EXPECT_EQ(StoreAlerts::shownPath("/home/player2/x"), "/home/player2/x");
    EXPECT_EQ(StoreAlerts::shownPath("/srv/save"), "/srv/save");
}

// Without a usable HOME the save lives in the user database's home: the dialogs shorten that home too.
TEST_F(StoreAlertsTest, WithoutAUsableHomeTheUserDatabasesHomeIsShortened) {
    struct passwd const* user = getpwuid(getuid());
    // Without an entry, or with a home that is relative or the root, there is nothing to shorten
    // and the test cannot say anything.
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/' || std::string(user->pw_dir) == "/") {
        GTEST_SKIP() << "no home folder in the user database";
    }
    // Copied at once, because `getpwuid` returns storage that a later look-up in the user database
    // may overwrite.
    std::string const home = user->pw_dir;
    // The three unusable forms of HOME are unset, empty and relative. The cast gives the list one
    // element type; a bare `nullptr` beside string literals would not compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value == nullptr ? "HOME unset" : value);
        if (value == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", value, 1);
        }
        EXPECT_EQ(StoreAlerts::shownPath(home + "/.local/share/slotgame"), "~/.local/share/slotgame");
        // With HOME gone, "/home/player" is an ordinary folder and its path stays whole, unless
        // the user database names that very folder as the home of whoever runs the tests.
        EXPECT_EQ(StoreAlerts::shownPath("/home/player/.local/share/slotgame"),
                  home == "/home/player" ? "~/.local/share/slotgame" : "/home/player/.local/share/slotgame");
    }
}

} // namespace
