#include "update/app/ToolWorker.h"

#include <utility>

#include "common/ui/widgets/QueuedGate.h"

ToolWorker::ToolWorker(QObject* window) : gate_(CreateQueuedGate(window)) {}

ToolWorker::~ToolWorker() { Stop(); }

bool ToolWorker::Start(Work work, CWindowGate::Task done) {
    if (running_ || gate_->IsClosed()) return false;
    // The last piece has posted its end; its thread is gone or about to be.
    if (thread_.joinable()) thread_.join();
    running_ = true;
    thread_ = std::thread([this, gate = gate_, work = std::move(work), done = std::move(done)] {
        work(*gate);
        gate->Post([this, done] {
            running_ = false;
            done();
        });
    });
    return true;
}

void ToolWorker::Stop() {
    gate_->Close();
    if (thread_.joinable()) thread_.join();
    running_ = false;
}
