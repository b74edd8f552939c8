// The run's stop request, set from signal handlers.
#include "tools/slotgame-sim/StopSignal.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstring>

namespace sim {

namespace {

volatile std::sig_atomic_t requested = 0;
std::atomic<bool>* workerStop = nullptr; // the worker's flag, in memory its parent sees too

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets the flag");

void onStopSignal(int signal) {
    requested = signal;
    if (workerStop != nullptr) {
        workerStop->store(true, std::memory_order_relaxed);
    }
}

// SA_RESETHAND: the handler runs once; the second signal takes its default course and ends the process.
// A signal ignored from the start stays ignored (a run started with nohup, or in the background of a script).
void handle(int signal) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

void installStopHandlers() {
    handle(SIGINT);
    handle(SIGTERM);
}

void installWorkerStopHandlers(std::atomic<bool>& stop) {
    workerStop = &stop;
    handle(SIGINT);
    handle(SIGTERM);
    // A parent ended by a second signal takes its workers along.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

int stopSignal() { return requested; }

void clearStopRequest() { requested = 0; }

char const* stopSignalName(int signal) {
    switch (signal) {
    case SIGINT: return "Ctrl-C";
    case SIGTERM: return "SIGTERM";
    default: return strsignal(signal);
    }
}

} // namespace sim
