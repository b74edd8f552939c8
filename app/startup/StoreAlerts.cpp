// The store's reports as the game's dialogs and toasts.
#include "app/startup/StoreAlerts.h"

#include <filesystem>

#include "app/bridges/NativeAlert.h"
#include "app/bridges/TrevokApplication.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/sdl/SpriteFrame.h"

namespace StoreAlerts {
namespace {

using Kind = eng::StoreReport::Kind;

// start() and stop() both pass this key with a null target, so stop() can only end the poll while
// the two agree.
constexpr char kScheduleKey[] = "StoreAlerts";
constexpr float kPollSeconds = 0.5f;
// The dialog is drawn in the game's look once this frame is loaded.
constexpr char kDialogArt[] = "basic/dialog-panel.png";
// Counted in seconds of polls that found reports waiting, not from launch: at 0.5 s a poll, the
// eighth such poll reaches 4.0 and shows them without the art.
constexpr float kMostWaitForArt = 4.0f;

constexpr size_t kLine = 40;
constexpr int kNotReadableTag = 1302;

// The file on a line of its own; a long path (it has no spaces to wrap at)
// as its folder and its name on two, each cut short in the middle when it
// would still not fit the panel.
std::string fileLines(std::string const& path) {
    // The length is tested on the shortened form, so a long home folder alone does not force two
    // lines.
    std::string shown = shownPath(path);
    if (shown.size() <= kLine) {
        return shown;
    }
    // Split from the full path, then the folder is shortened again. Its closing slash is added
    // before fitLine, so it counts toward the limit and stays in the kept end.
    std::filesystem::path p(path);
    return fitLine(shownPath(p.parent_path().string()) + "/") + "\n" + fitLine(p.filename().string());
}

// Titles fit the dialog's band and messages its panel: two lines of words,
// then the file.
Alert damaged(eng::StoreReport const& report) {
    // An empty movedTo means the damaged file is still in its place, so the message names that
    // path and says the game is not saved; otherwise it names where the old file went.
    if (report.movedTo.empty()) {
        return {"Save damaged", "Your save is damaged and cannot be moved aside. This game is not saved.\n" +
                                    fileLines(report.path)};
    }
    return {"Save damaged", "Your save could not be read: a new game begins. The old file is kept as\n" +
                                fileLines(report.movedTo)};
}

Alert cannotSave(eng::StoreReport const& report) {
    // valuesKept tells a save that never opened, where nothing of this game is stored, from one
    // whose values are held while the store keeps trying.
    if (!report.valuesKept) {
        return {"Save not opened",
                "Your save cannot be opened: " + report.reason + ". This game is not saved.\n" + fileLines(report.path)};
    }
    return {"Progress not saved", "Progress cannot be saved: " + report.reason + ". The game keeps trying.\n" +
                                      fileLines(report.path)};
}

Alert saveFailed(eng::StoreReport const& report) {
    return {"Saving failed", "Saving failed: " + report.reason + ". Your progress is kept; the game tries again.\n" +
                                 fileLines(report.path)};
}

// Needs at least one report, since front() gives the file shown; alertsFor calls it only with
// some. Two values are spelled out and the rest counted: five reports read as two keys with their
// reasons "and 3 more".
Alert unreadable(std::vector<eng::StoreReport const*> const& reports) {
    std::string list;
    for (size_t i = 0; i < reports.size() && i < 2; ++i) {
        list += (i > 0 ? ", " : "") + reports[i]->key + " (" + reports[i]->reason + ")";
    }
    if (reports.size() > 2) {
        list += " and " + std::to_string(reports.size() - 2) + " more";
    }
    return {"Saved values reset",
            "Saved values could not be read and start afresh: " + list + ".\n" +
                fileLines(reports.front()->path)};
}

Alert notReadable(std::string const& path, std::string const& reason) {
    Alert alert{"Save not readable",
                "Your save cannot be read now: " + reason + ". Nothing is saved until it can be read.\n" +
                    fileLines(path)};
    // This flag makes show() offer the two buttons and hold back a second copy while one is up.
    alert.retry = true;
    return alert;
}

std::vector<Alert>& history() {
    static std::vector<Alert> alerts;
    return alerts;
}

void remember(Alert const& alert) {
    // Dropping the oldest before adding keeps the list at 16 entries or fewer.
    if (history().size() >= 16) {
        history().erase(history().begin());
    }
    history().push_back(alert);
}

bool askingToRead = false; // the "Save not readable" dialog is up
std::function<void()> reloadGame;

// Null when the settings store is not the SQLite one; callers must check, as then there is no file
// to read again.
eng::SqliteSettingsStore* saveFile() { return dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore()); }

void show(Alert const& alert) {
    // Tested before remember(), so a repeated question is neither stacked on screen nor listed in
    // shown().
    if (alert.retry && askingToRead) {
        return; // asked already
    }
    remember(alert);
    if (alert.toast) {
        trevok::Application::shared()->showMessage(alert.message.c_str());
    } else if (alert.retry) {
        askingToRead = true;
        trevok::NativeAlert::showWithCallback(alert.title, alert.message, "Play on", "Try again", "", kNotReadableTag,
                                              [](int, int button) {
                                                  // Cleared before trying again: a failed try calls
                                                  // show() with another retry alert, which would be
                                                  // dropped while this still said the dialog was up.
                                                  askingToRead = false;
                                                  if (button == 1) {
                                                      tryReadingAgain();
                                                  }
                                              });
    } else {
        trevok::NativeAlert::show(alert.title, alert.message, "OK");
    }
}

float waitedForArt = 0;
// Why saving fails now, from the latest report; empty once it works again.
std::string saveProblem;

// Goes through the reports in order, so the last one about saving or reading decides saveProblem.
// Damaged saves and unreadable values leave it as it was.
void noteSaving(std::vector<eng::StoreReport> const& reports) {
    for (eng::StoreReport const& report : reports) {
        if (report.kind == Kind::CannotSave || report.kind == Kind::SaveFailed) {
            saveProblem = report.reason;
        } else if (report.kind == Kind::NotReadable) {
            saveProblem = "it cannot be read now (" + report.reason + ")";
        } else if (report.kind == Kind::SavingAgain || report.kind == Kind::ReadableAgain) {
            saveProblem.clear();
        }
    }
}

// The save read again with other values than the game holds: the game starts over from them.
void reloadIfStale() {
    eng::SqliteSettingsStore* file = saveFile();
    // mustReload() is asked on each poll, apart from the reports, so a restart does not wait for
    // the dialog art.
    if (file == nullptr || !file->mustReload()) {
        return;
    }
    if (reloadGame) {
        reloadGame();
    } else {
        // With no reload function set, nothing here can restart the game, so the store is told
        // directly that the reload is done.
        file->reloadDone();
    }
}

void poll(float dt) {
    reloadIfStale();
    if (!eng::hasStoreReports()) {
        return;
    }
    // Not set back after showing, only by start(): once the limit is used up, later reports no
    // longer wait for the art.
    waitedForArt += dt;
    // Returning here leaves the reports in the store's queue, so ones that arrive during the wait
    // are handled in the same batch.
    if (!eng::SpriteFrameCache::instance().hasSpriteFrame(kDialogArt) && waitedForArt < kMostWaitForArt) {
        return;
    }
    // Taken once and used twice: noteSaving() keeps the reason for the dialog at the end of the
    // game, alertsFor() makes what is shown now.
    std::vector<eng::StoreReport> const reports = eng::takeStoreReports();
    noteSaving(reports);
    for (Alert const& alert : alertsFor(reports)) {
        show(alert);
    }
}

} // namespace

// Limits are in bytes, with the ellipsis counted as one though it takes three in UTF-8. For most =
// 36, head is 35 / 3 = 11 and tail 24, so a 100-byte text keeps bytes 0 to 10 and 76 to 99, 38
// bytes in all. Below 8 there is no room for a useful cut and the text comes back whole.
std::string fitLine(std::string const& text, size_t most) {
    if (text.size() <= most || most < 8) {
        return text;
    }
    // The start says where it is and the end which folder: both kept, the middle left out.
    size_t const head = (most - 1) / 3;
    size_t tail = most - 1 - head;
    // Cannot wrap below zero, because the text is longer than most and tail is smaller than most.
    size_t cut = text.size() - tail;
    // Whole UTF-8 letters only: never start the end part inside one.
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        ++cut;
    }
    size_t keep = head;
    // The byte at keep is the first one left out; if it continues a letter, that letter would be
    // split, so the cut moves back to where the letter starts.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return text.substr(0, keep) + "\u2026" + text.substr(cut);
}

std::string shownPath(std::string const& path) {
    // The home the save's own folder comes from (HOME, or the user database's without it).
    std::string prefix = eng::homeFolder();
    // Closing slashes go so that the test below finds the separator in the path itself. A home of
    // "/" stays one character long and is then never replaced.
    while (prefix.size() > 1 && prefix.back() == '/') {
        prefix.pop_back();
    }
    // The match must end at a slash or at the path's end: with a home of /home/me, /home/me2/save
    // stays as it is while /home/me/save becomes ~/save.
    if (prefix.size() > 1 && path.compare(0, prefix.size(), prefix) == 0 &&
        (path.size() == prefix.size() || path[prefix.size()] == '/')) {
        return "~" + path.substr(prefix.size());
    }
    return path;
}

// Folds one batch into its alerts: dialogs in report order, then one for all unreadable values,
// then the toasts. Later reports can cancel earlier ones, so the order of the input matters.
std::vector<Alert> alertsFor(std::vector<eng::StoreReport> const& reports) {
    std::vector<Alert> alerts;
    // Points into the caller's reports, which outlive this call; nothing returned refers to them.
    std::vector<eng::StoreReport const*> values;
    bool failedShown = false;
    bool savingAgain = false;
    // An index and not a pointer, since adding to alerts may move its elements. It stays right
    // because nothing before it is erased.
    int notReadableAt = -1; // its dialog among `alerts`
    eng::StoreReport const* readableAgain = nullptr;
    for (eng::StoreReport const& report : reports) {
        switch (report.kind) {
        case Kind::Damaged:
            alerts.push_back(damaged(report));
            break;
        case Kind::CannotSave:
            alerts.push_back(cannotSave(report));
            break;
        case Kind::SaveFailed:
            // Only the first failure of a batch gets a dialog, but each one cancels an earlier
            // "saved again", so the toast appears only if no failure follows it.
            if (!failedShown) {
                alerts.push_back(saveFailed(report));
                failedShown = true;
            }
            savingAgain = false;
            break;
        case Kind::SavingAgain:
            savingAgain = true;
            break;
        case Kind::UnreadableValue:
            values.push_back(&report);
            break;
        case Kind::NotReadable:
            if (notReadableAt < 0) {
                notReadableAt = static_cast<int>(alerts.size());
                alerts.push_back(notReadable(report.path, report.reason));
            }
            // A failure after a recovery takes back the toast, so the batch tells the latest
            // state.
            readableAgain = nullptr;
            break;
        case Kind::ReadableAgain:
            // A dialog for reading that works again already would only ask for nothing.
            if (notReadableAt >= 0) {
                alerts.erase(alerts.begin() + notReadableAt);
                notReadableAt = -1;
            }
            // The latest recovery wins, and its reload flag picks the toast's wording.
            readableAgain = &report;
            break;
        }
    }
    if (!values.empty()) {
        alerts.push_back(unreadable(values));
    }
    if (readableAgain != nullptr) {
        alerts.push_back({"", readableAgain->reload ? "Your save can be read again: the game goes on from it"
                                                    : "Your save can be read again",
                          true});
    }
    if (savingAgain) {
        alerts.push_back({"", "Your progress is saved again", true});
    }
    return alerts;
}

Alert unsavedAtEnd(std::string const& path) {
    std::vector<eng::StoreReport> others;
    for (eng::StoreReport& report : eng::takeStoreReports()) {
        // Must come before the move below, which may leave the report's reason empty. Reports of
        // saving are noted here too, although they get no dialog of their own.
        noteSaving({report});
        if (report.kind != Kind::CannotSave && report.kind != Kind::SaveFailed && report.kind != Kind::SavingAgain &&
            report.kind != Kind::NotReadable && report.kind != Kind::ReadableAgain) {
            others.push_back(std::move(report));
        }
    }
    for (Alert const& alert : alertsFor(others)) {
        show(alert);
    }
    // The fallback serves when no saving problem was noted, or when the last one noted was cleared
    // by a recovery.
    std::string const reason = saveProblem.empty() ? "the save cannot be written" : saveProblem;
    Alert const alert{"Progress not saved", "Your latest coins are not saved: " + reason +
                                                ". Free space or fix the folder, then try again.\n" +
                                                fileLines(path)};
    // Recorded directly and not through show(), which would also put it on screen although the
    // caller does that.
    remember(alert);
    return alert;
}

std::vector<Alert> const& shown() { return history(); }

void setReloadGame(std::function<void()> reload) { reloadGame = std::move(reload); }

// Also true when the store has no SQLite file or is readable already, so true does not mean that a
// new read took place.
bool tryReadingAgain() {
    eng::SqliteSettingsStore* file = saveFile();
    if (file == nullptr || file->isReadable()) {
        return true;
    }
    if (file->retryReading()) {
        // Done at once, so the game does not play on with stale values until the next poll.
        reloadIfStale();
        return true;
    }
    eng::log("STORE: %s still cannot be read: %s", file->path().c_str(), file->readProblem().c_str());
    // Reached from the dialog's own button, this opens a new one; while a dialog is still up,
    // show() ignores it.
    show(notReadable(file->path(), file->readProblem()));
    return false;
}

// Clears what an earlier run left in these globals, but keeps the reload function, so
// setReloadGame() may be called before or after.
void start() {
    waitedForArt = 0;
    askingToRead = false;
    saveProblem.clear();
    history().clear();
    eng::Director::instance().scheduler().schedule([](float dt) { poll(dt); }, nullptr, kScheduleKey, kPollSeconds);
}

// Ends only the polling: the list from shown() stays, and reports not yet taken remain with the
// store.
void stop() { eng::Director::instance().scheduler().unschedule(nullptr, kScheduleKey); }

} // namespace StoreAlerts
