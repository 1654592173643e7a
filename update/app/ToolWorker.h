#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "common/ui/core/WindowGate.h"

class QObject;

// Runs what waits on the recorder (a log-in, an upload) off the window thread, one piece at a
// time, so that the window keeps answering. The work reaches the window only through the
// window's gate; when it ends, `done` runs on the window thread.
class ToolWorker {
public:
    using Work = std::function<void(CWindowGate& gate)>;

    explicit ToolWorker(QObject* window);
    ~ToolWorker();
    ToolWorker(const ToolWorker&) = delete;
    ToolWorker& operator=(const ToolWorker&) = delete;

    // Window thread. False, doing nothing, while a piece of work runs or after Stop.
    bool Start(Work work, CWindowGate::Task done);
    // Window thread: from Start until `done` has run.
    bool Running() const { return running_; }
    // Window thread, before the window goes: nothing more reaches the window, and the work
    // has ended when this returns (whoever it waits on should have been told to give up).
    void Stop();

private:
    std::shared_ptr<CWindowGate> gate_;
    std::thread thread_;
    bool running_ = false;
};
