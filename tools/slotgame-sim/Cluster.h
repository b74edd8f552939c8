// The processes of one simulation: this process alone, or every rank of an
// MPI job (slotgame-sim-mpi). Workers are numbered across all processes, so a
// worker's seed and share of the spins depend only on its number and on the
// total number of workers, never on which process ran it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim {

// The global workers one process runs: first, first + 1, ... first + count - 1 of total.
struct WorkerRange {
    int first = 0;
    int count = 0;
    int total = 0;
};

class Cluster {
public:
    virtual ~Cluster() = default;

    // Process 0 (the root) reads the inputs, prints and writes; the others only play.
    virtual int rank() const { return 0; }
    virtual int size() const { return 1; }
    bool isRoot() const { return rank() == 0; }

    // Every process asks for `localJobs` workers (its own --jobs or its share of
    // its machine's cores); the answer places them among all processes'.
    virtual WorkerRange workers(int localJobs) = 0;
    // The root's text, handed to every process (a tuning file's contents).
    virtual void broadcast(std::string& text) = 0;
    // Default --jobs of this process: its share of the machine's cores.
    virtual int defaultJobs(int cores) const { return cores; }

    // While a run plays: this process's count of work done since the program
    // started. At the root, answers the count of all processes so far.
    virtual uint64_t progress(uint64_t localDone) = 0;

    // At the end of a run, every process hands in its sums (serialized; empty
    // when it ran no worker) or, when failed, an error. The root answers every
    // process's part in rank order, calling onProgress with the whole count
    // while it waits; the others answer an empty list.
    struct Part {
        bool ok = true;
        std::string bytes; // sums, or the error text when !ok
    };
    virtual std::vector<Part> collect(Part const& mine, std::function<void(uint64_t)> const& onProgress) = 0;
};

// One process, every worker forked from it: what plain slotgame-sim runs.
class LocalCluster final : public Cluster {
public:
    WorkerRange workers(int localJobs) override { return {0, localJobs, localJobs}; }
    void broadcast(std::string&) override {}
    uint64_t progress(uint64_t localDone) override { return localDone; }
    std::vector<Part> collect(Part const& mine, std::function<void(uint64_t)> const&) override { return {mine}; }
};

} // namespace sim
