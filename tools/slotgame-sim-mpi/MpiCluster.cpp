// Ranks, worker numbering, progress messages and the gathering of the sums.
//
// Progress: every rank sends its count to the root a few times a second, never
// waiting (a new count goes only once the last one has left). The end of a
// run: every rank sends its serialized sums to the root, which takes them in
// whatever order they arrive, keeps drawing the progress bar meanwhile, and
// answers them in rank order. Sums are exact integers (128-bit where squares
// need it), so the root's merge equals one process merging all the workers.
#include "tools/slotgame-sim-mpi/MpiCluster.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

namespace sim {

namespace {

constexpr int kProgressTag = 1;
constexpr int kPartTag = 2;

void sleepBriefly() {
    timespec pause{0, 20 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

} // namespace

MpiCluster::MpiCluster() {
    MPI_Init(nullptr, nullptr);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    MPI_Comm local;
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, rank_, MPI_INFO_NULL, &local);
    MPI_Comm_size(local, &ranksOnThisMachine_);
    MPI_Comm_free(&local);
    done_.assign(size_t(size_), 0);
}

MpiCluster::~MpiCluster() {
    if (sendRequest_ != MPI_REQUEST_NULL) {
        MPI_Wait(&sendRequest_, MPI_STATUS_IGNORE);
    }
    MPI_Finalize();
}

int MpiCluster::defaultJobs(int cores) const { return std::max(1, cores / std::max(1, ranksOnThisMachine_)); }

WorkerRange MpiCluster::workers(int localJobs) {
    std::vector<int> all(size_t(size_), 0);
    MPI_Allgather(&localJobs, 1, MPI_INT, all.data(), 1, MPI_INT, MPI_COMM_WORLD);
    WorkerRange range;
    for (int r = 0; r < size_; ++r) {
        if (r < rank_) {
            range.first += all[size_t(r)];
        }
        range.total += all[size_t(r)];
    }
    range.count = localJobs;
    return range;
}

void MpiCluster::broadcast(std::string& text) {
    unsigned long long length = text.size();
    MPI_Bcast(&length, 1, MPI_UNSIGNED_LONG_LONG, 0, MPI_COMM_WORLD);
    text.resize(size_t(length));
    if (length > 0) {
        MPI_Bcast(text.data(), int(length), MPI_CHAR, 0, MPI_COMM_WORLD);
    }
}

void MpiCluster::receiveProgress() {
    for (;;) {
        int waiting = 0;
        MPI_Status status;
        MPI_Iprobe(MPI_ANY_SOURCE, kProgressTag, MPI_COMM_WORLD, &waiting, &status);
        if (!waiting) {
            return;
        }
        unsigned long long count = 0;
        MPI_Recv(&count, 1, MPI_UNSIGNED_LONG_LONG, status.MPI_SOURCE, kProgressTag, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE);
        done_[size_t(status.MPI_SOURCE)] = count;
    }
}

uint64_t MpiCluster::progress(uint64_t localDone) {
    if (rank_ != 0) {
        int sent = 1;
        if (sendRequest_ != MPI_REQUEST_NULL) {
            MPI_Test(&sendRequest_, &sent, MPI_STATUS_IGNORE);
        }
        if (sent && localDone != sending_) {
            sending_ = localDone;
            MPI_Isend(&sending_, 1, MPI_UNSIGNED_LONG_LONG, 0, kProgressTag, MPI_COMM_WORLD, &sendRequest_);
        }
        return localDone;
    }
    done_[0] = localDone;
    receiveProgress();
    uint64_t total = 0;
    for (uint64_t d : done_) {
        total += d;
    }
    return total;
}

std::vector<Cluster::Part> MpiCluster::collect(Part const& mine, std::function<void(uint64_t)> const& onProgress) {
    if (rank_ != 0) {
        if (sendRequest_ != MPI_REQUEST_NULL) {
            MPI_Wait(&sendRequest_, MPI_STATUS_IGNORE);
        }
        std::string message = (mine.ok ? "1" : "0") + mine.bytes;
        if (message.size() > size_t(INT_MAX)) {
            message = "0sums too large for one message";
        }
        MPI_Send(message.data(), int(message.size()), MPI_CHAR, 0, kPartTag, MPI_COMM_WORLD);
        return {};
    }
    std::vector<Part> parts(static_cast<size_t>(size_));
    parts[0] = mine;
    // A quick rank may already have sent the sums of its next run: each rank's
    // first message is this run's, so the root asks every rank by name.
    std::vector<bool> received(static_cast<size_t>(size_), false);
    received[0] = true;
    int missing = size_ - 1;
    auto lastDraw = std::chrono::steady_clock::now();
    while (missing > 0) {
        bool took = false;
        for (int r = 1; r < size_; ++r) {
            int waiting = 0;
            MPI_Status status;
            if (received[size_t(r)]) {
                continue;
            }
            MPI_Iprobe(r, kPartTag, MPI_COMM_WORLD, &waiting, &status);
            if (!waiting) {
                continue;
            }
            int length = 0;
            MPI_Get_count(&status, MPI_CHAR, &length);
            std::string message(size_t(length), '\0');
            MPI_Recv(message.data(), length, MPI_CHAR, r, kPartTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            Part& part = parts[size_t(r)];
            part.ok = !message.empty() && message[0] == '1';
            part.bytes = message.empty() ? std::string("no answer") : message.substr(1);
            received[size_t(r)] = true;
            --missing;
            took = true;
        }
        if (took) {
            continue;
        }
        receiveProgress();
        auto now = std::chrono::steady_clock::now();
        if (onProgress && now - lastDraw > std::chrono::milliseconds(250)) {
            lastDraw = now;
            uint64_t total = 0;
            for (uint64_t d : done_) {
                total += d;
            }
            onProgress(total);
        }
        sleepBriefly();
    }
    // Progress sent before the sums is still to be taken off the line.
    receiveProgress();
    return parts;
}

} // namespace sim
