// Forked workers writing their sums through pipes.
#include "tools/slotgame-sim/ParallelRun.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "tools/slotgame-sim/StopSignal.h"

namespace sim {

namespace {

// Runs a simulation in forked children and adds up their results in the parent. Each child gets a
// pipe and a slot in shared memory: the slot carries its progress count and stop flag while it
// plays, the pipe its serialized sums at the end. The parent polls the pipes, spreads stop
// requests and reads until each pipe closes, then reaps the children and merges in index order.
// writeAll serves the child's side: it goes on after a partial write and retries on EINTR, so
// false means a real write error.
bool writeAll(int fd, std::string const& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += size_t(n);
    }
    return true;
}

// One child as the parent sees it. A pid of -1 means that it was never started; fd is the read end
// of its pipe, -1 before the start and after end of file.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string bytes;
};

// Shared memory for the progress counters, visible to parent and children.
class SharedProgress {
public:
    // Must be built before the first fork: a shared mapping stays the same memory in parent and
    // children, while ordinary memory would be copied and the parent would see no counts. When
    // mapping fails, items_ stays null, so ok() has to be asked before the other methods.
    explicit SharedProgress(int count) : count_(count) {
        size_ = sizeof(WorkerProgress) * size_t(count);
        void* p = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            items_ = static_cast<WorkerProgress*>(p);
            for (int i = 0; i < count_; ++i) {
                new (&items_[i]) WorkerProgress();
            }
        }
    }
    ~SharedProgress() {
        if (items_ != nullptr) {
            ::munmap(items_, size_);
        }
    }
    SharedProgress(SharedProgress const&) = delete;
    SharedProgress& operator=(SharedProgress const&) = delete;

    bool ok() const { return items_ != nullptr; }
    WorkerProgress& at(int i) { return items_[i]; }
    // Every worker finishes what it is in and stops.
    void stopAll() {
        for (int i = 0; i < count_; ++i) {
            // Relaxed order is enough, since the flag guards no other data; the sums travel
            // through the pipe.
            items_[i].stop.store(true, std::memory_order_relaxed);
        }
    }
    // Lets the parent notice a stop that reached only one worker and pass it on to the rest.
    bool anyStopped() const {
        for (int i = 0; i < count_; ++i) {
            if (items_[i].stop.load(std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    uint64_t total() const {
        uint64_t sum = 0;
        for (int i = 0; i < count_; ++i) {
            sum += items_[i].done.load(std::memory_order_relaxed);
        }
        return sum;
    }

private:
    int count_;
    size_t size_ = 0;
    WorkerProgress* items_ = nullptr;
};

} // namespace

ParallelResult runInWorkers(int jobs, WorkerFunction const& work, ProgressFunction const& onProgress) {
    ParallelResult result;
    SharedProgress progress(jobs);
    if (!progress.ok()) {
        result.error = "cannot map memory for the workers' progress";
        return result;
    }
    // Text still buffered at the fork would be copied into every child and printed again by the
    // child's own flush.
    std::fflush(stdout);
    std::fflush(stderr);

    std::vector<Worker> workers(static_cast<size_t>(jobs));
    for (int i = 0; i < jobs; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) {
            result.error = std::string("cannot create a pipe: ") + std::strerror(errno);
            // Workers already started are still read and reaped below; the error text keeps the
            // result from being ok.
            break;
        }
        pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            result.error = std::string("cannot start a worker: ") + std::strerror(errno);
            break;
        }
        if (pid == 0) {
            ::close(fds[0]);
            installWorkerStopHandlers(progress.at(i).stop);
            // The child inherits the read ends of earlier workers: worker 3 holds those of 0, 1
            // and 2. Left open, they would keep those pipes readable after the parent closed its
            // own end.
            for (int k = 0; k < i; ++k) {
                ::close(workers[size_t(k)].fd);
            }
            RunSums sums = work(i, progress.at(i));
            bool sent = writeAll(fds[1], serialize(sums));
            ::close(fds[1]);
            // _exit skips the usual flushing of stdio, so it is done by hand. Exit code 3 tells
            // the parent that the sums were not fully written.
            std::fflush(stdout);
            std::fflush(stderr);
            ::_exit(sent ? 0 : 3);
        }
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now. Were it open, read would never
        // report end of file and the loop below would not finish.
        workers[size_t(i)].pid = pid;
        workers[size_t(i)].fd = fds[0];
    }

    // Gather the sums as they arrive, so no worker blocks on a full pipe.
    std::vector<pollfd> polls;
    for (;;) {
        // Rebuilt on each pass, because finished workers drop out; an empty list ends the loop.
        polls.clear();
        for (Worker const& w : workers) {
            if (w.fd >= 0) {
                polls.push_back({w.fd, POLLIN, 0});
            }
        }
        if (polls.empty()) {
            break;
        }
        // The timeout of 250 ms keeps progress and stop requests moving while no worker has
        // anything to send.
        int ready = ::poll(polls.data(), polls.size(), 250);
        // A signal to this process, or one a worker got: all of them stop.
        if (stopSignal() != 0 || progress.anyStopped()) {
            progress.stopAll();
        }
        if (onProgress) {
            onProgress(progress.total());
        }
        if (ready < 0 && errno != EINTR) {
            result.error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            break;
        }
        for (pollfd const& p : polls) {
            // A hang-up counts too: a closed pipe may report POLLHUP without POLLIN, and the read
            // that follows then returns 0 and retires the descriptor.
            if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                continue;
            }
            for (Worker& w : workers) {
                if (w.fd != p.fd) {
                    continue;
                }
                char buffer[65536];
                ssize_t n = ::read(w.fd, buffer, sizeof buffer);
                if (n > 0) {
                    w.bytes.append(buffer, size_t(n));
                } else if (n == 0 || errno != EINTR) {
                    ::close(w.fd);
                    w.fd = -1;
                }
            }
        }
    }

    bool allOk = result.error.empty();
    for (size_t i = 0; i < workers.size(); ++i) {
        Worker& w = workers[i];
        // Still open only when poll failed. Closing it before waitpid matters, since a child
        // blocked on a full pipe would otherwise never exit.
        if (w.fd >= 0) {
            ::close(w.fd);
        }
        if (w.pid < 0) {
            continue;
        }
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        RunSums sums;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !deserialize(w.bytes, sums)) {
            if (allOk) {
                result.error = "worker " + std::to_string(i) + " failed";
            }
            // The first failure names the error and stops further merging, but the loop goes on so
            // that every child is reaped.
            allOk = false;
            continue;
        }
        if (allOk) {
            result.merged.merge(sums);
        }
    }
    if (allOk && workers.size() == size_t(jobs)) {
        result.ok = true;
    } else if (result.error.empty()) {
        result.error = "not every worker could start";
    }
    if (onProgress && result.ok) {
        // Reports the final count, which may have grown since the last pass of the loop.
        onProgress(progress.total());
    }
    return result;
}

} // namespace sim
