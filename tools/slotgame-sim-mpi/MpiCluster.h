// The ranks of an MPI job as the simulation's processes.
#pragma once

#include <mpi.h>

#include <vector>

#include "tools/slotgame-sim/Cluster.h"

namespace sim {

class MpiCluster final : public Cluster {
public:
    MpiCluster();
    ~MpiCluster() override;
    MpiCluster(MpiCluster const&) = delete;
    MpiCluster& operator=(MpiCluster const&) = delete;

    int rank() const override { return rank_; }
    int size() const override { return size_; }
    int defaultJobs(int cores) const override;
    WorkerRange workers(int localJobs) override;
    void broadcast(std::string& text) override;
    uint64_t progress(uint64_t localDone) override;
    std::vector<Part> collect(Part const& mine, std::function<void(uint64_t)> const& onProgress) override;

private:
    void receiveProgress();

    int rank_ = 0;
    int size_ = 1;
    int ranksOnThisMachine_ = 1;
    // Root: every rank's latest count. Others: the count being sent.
    std::vector<uint64_t> done_;
    uint64_t sending_ = 0;
    MPI_Request sendRequest_ = MPI_REQUEST_NULL;
};

} // namespace sim
