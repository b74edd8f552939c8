// Children started with posix_spawnp and reaped with waitpid(WNOHANG).
#include "platform/ProcessSpawn.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>    // posix_spawnp()
#include <sys/wait.h> // waitpid()

#include "engine/base/Log.h"

// Records the pid of each child it starts in one process-wide list, which reaping shrinks; the
// list has no lock, so keep calls on one thread.
extern char** environ;

namespace platform {
namespace {

std::vector<pid_t>& startedChildren() {
    static std::vector<pid_t> children;
    return children;
}

} // namespace

bool spawnDetached(std::vector<std::string> const& argv) {
    reapFinishedChildren();
    if (argv.empty() || argv.front().empty()) {
        eng::log("SPAWN: nothing to start");
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (auto const& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // posix_spawnp finds the vector's end by this null, hence the extra slot reserved.
    args.push_back(nullptr);

    pid_t pid = 0;
    int error = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (error != 0) {
        eng::log("SPAWN: cannot start %s: %s", args[0], std::strerror(error));
        return false;
    }
    startedChildren().push_back(pid);
    return true;
}

void reapFinishedChildren() {
    auto& children = startedChildren();
    for (size_t i = 0; i < children.size();) {
        int status = 0;
        pid_t done = waitpid(children[i], &status, WNOHANG);
        // A result of 0 means still running, so the pid stays; ECHILD means there is no such child
        // left to wait for.
        if (done == children[i] || (done < 0 && errno == ECHILD)) {
            // The last pid fills the gap and i stays put to test it next: [5, 7, 9] with 5
            // finished becomes [9, 7].
            children[i] = children.back();
            children.pop_back();
        } else {
            ++i;
        }
    }
}

int pendingChildCount() { return static_cast<int>(startedChildren().size()); }

} // namespace platform
