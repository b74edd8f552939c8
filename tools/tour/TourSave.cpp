/*
 * Prepares a folder for one tour run in three stages: decide whether the folder may be emptied,
 * empty it, then create it and write the marker. The ownership check comes before the first
 * deletion, so a refusal leaves the folder as it was.
 */
#include "tools/tour/TourSave.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace tour {

bool prepareFreshSave(std::string const& saveDir, std::string& error) {
    fs::path const folder(saveDir);
    fs::path const marker = folder / kSaveMarkerName;
    std::error_code ec;
    fs::file_status const status = fs::symlink_status(folder, ec);
    if (fs::exists(status)) {
        // symlink_status does not follow links, so a link in place of the folder or of the marker
        // fails these tests and the folder is refused.
        bool const ours = fs::is_directory(status) && fs::is_regular_file(fs::symlink_status(marker, ec));
        bool const empty = fs::is_directory(status) && fs::is_empty(folder, ec) && !ec;
        if (!ours && !empty) {
            error = saveDir + " already exists and was not made by a tour; the tour will not delete it. "
                              "Choose another --tour folder, or move that one away.";
            return false;
        }
        if (ours) {
            for (auto const& entry : fs::directory_iterator(folder, ec)) {
                fs::remove_all(entry.path(), ec);
                if (ec) {
                    error = "cannot empty the tour's save folder " + saveDir + " (" + ec.message() + ")";
                    return false;
                }
            }
        }
    }
    // The emptying removed the old marker too, so it is written anew each time. A folder that
    // could not be created shows up below, when the marker cannot be opened.
    fs::create_directories(folder, ec);
    std::ofstream out(marker);
    out << "This folder is the save of a slotgame --tour run; the next tour empties it.\n";
    if (!out) {
        error = "cannot make the tour's save folder " + saveDir;
        return false;
    }
    return true;
}

} // namespace tour
