// The tour's save folder: emptied only when the tour made it.
#include "tools/tour/TourSave.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Checks which folders may be emptied for a tour's fresh save, first by calling prepareFreshSave
// directly, then by running the game over a folder it must refuse. Each case builds its starting
// state with writeFile under a temporary folder, then checks both the answer and what is left on
// disk. Among folders with something in them, a regular file with the marker's name tells one that
// may be emptied from one that must be kept.
void writeFile(fs::path const& path, std::string const& text) {
    // An output stream does not create folders, so the parents come first; writing a file inside
    // the save folder also creates that folder.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(TourSave, OnlyAFolderTheTourMadeIsEmptied) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and work only on the path they
        // are given.
        void (*before)(fs::path const& save);
        bool accepted;
        // An empty string stands for the save path itself.
        const char* survivor;  // a file that must still be there afterwards (refused cases)
    };
    const Case cases[] = {
        {"no folder yet", [](fs::path const&) {}, true, nullptr},
        {"an empty folder", [](fs::path const& save) { fs::create_directories(save); }, true, nullptr},
        {"the tour's own save",
         [](fs::path const& save) {
             writeFile(save / tour::kSaveMarkerName, "");
             writeFile(save / "settings.sqlite", "old");
             // A nested file shows that emptying reaches into subfolders.
             writeFile(save / "sub" / "x", "old");
         },
         true, nullptr},
        {"a player's files", [](fs::path const& save) { writeFile(save / "settings.sqlite", "coins"); }, false,
         "settings.sqlite"},
        {"a marker that is a folder",
         [](fs::path const& save) {
             // The right name is not enough: the marker must be a regular file.
             fs::create_directories(save / tour::kSaveMarkerName);
             writeFile(save / "notes.txt", "mine");
         },
         false, "notes.txt"},
        {"a file, not a folder", [](fs::path const& save) { writeFile(save, "mine"); }, false, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so none sees what another left behind.
        TempDir temp("slotgame-tour-save");
        ASSERT_FALSE(temp.path().empty());
        fs::path const save = temp.path() / "save";
        c.before(save);
        std::string error;
        EXPECT_EQ(tour::prepareFreshSave(save.string(), error), c.accepted) << error;
        if (c.accepted) {
            EXPECT_TRUE(error.empty());
            EXPECT_TRUE(fs::is_regular_file(save / tour::kSaveMarkerName));
            // The marker is the one entry left, so the old settings and the subfolder must be
            // gone.
            EXPECT_EQ(std::distance(fs::directory_iterator(save), fs::directory_iterator()), 1);
        } else {
            EXPECT_NE(error.find(save.string()), std::string::npos) << error;
            EXPECT_NE(error.find("not made by a tour"), std::string::npos) << error;
            // Joining an empty name would add a trailing separator, and such a path does not
            // resolve for a plain file, so that case tests the save path itself.
            EXPECT_TRUE(fs::exists(*c.survivor != '\0' ? save / c.survivor : save));
        }
    }
}

// The program refuses before it plays anything, and says why.
TEST(TourSave, TheGameRefusesATourOverAPlayersSave) {
    TempDir temp("slotgame-tour-refused");
    ASSERT_FALSE(temp.path().empty());
    // The game is given the parent folder; the refusal concerns the "save" folder inside it.
    writeFile(temp.path() / "save" / "settings.sqlite", "a player's coins");
    // Both output streams are joined, so the message is found on either.
    std::string const command = std::string(SLOTGAME_PROGRAM) + " --tour " + temp.path().string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    size_t read = 0;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    int const status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("not made by a tour"), std::string::npos) << output;
    EXPECT_EQ(output.find("TOUR:"), std::string::npos) << "the tour must not start:\n" << output;
    std::ifstream in(temp.path() / "save" / "settings.sqlite");
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    // Comparing the content also catches a file that was truncated or rewritten in place.
    EXPECT_EQ(kept, "a player's coins");
}

} // namespace
