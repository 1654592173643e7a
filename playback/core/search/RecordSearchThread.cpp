/*
 * Runs day record searches on one jthread started in the constructor. Start, Cancel and Stop
 * change pending_ and latest_ under mutex_ and wake changed_. Run takes the pending request and
 * numbers it with latest_. It pages through SearchDayRecords and hands a page to on_page_ only
 * while that number is still latest_, then calls on_end_ if the search is still current.
 */
#include "playback/core/search/RecordSearchThread.h"

#include "platform/netctrl/NetCtrl.h"

CRecordSearchThread::CRecordSearchThread(NetCtrl& connection, PageSink on_page, EndSink on_end)
    : connection_(connection), on_page_(std::move(on_page)), on_end_(std::move(on_end)) {
    worker_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
}

CRecordSearchThread::~CRecordSearchThread() { Stop(); }

std::uint64_t CRecordSearchThread::Start(const Request& request) {
    std::lock_guard lock(mutex_);
    pending_ = request;
    day_pending_ = true;
    changed_.notify_all();
    // latest_ starts at 0 and is incremented before it is returned, so the first search is number
    // 1.
    return ++latest_;
}

void CRecordSearchThread::Cancel() {
    std::lock_guard lock(mutex_);
    pending_.reset();
    day_pending_ = false;
    // Raising latest_ makes the running search's next Current check fail, so it asks for no
    // further page.
    ++latest_;
    changed_.notify_all();
}

void CRecordSearchThread::WaitForDay() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, worker_.get_stop_token(), [this] { return !day_pending_; });
}

void CRecordSearchThread::Stop() {
    if (!worker_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        pending_.reset();
        ++latest_;
    }
    worker_.request_stop();
    worker_.join();
}

bool CRecordSearchThread::Current(std::uint64_t search) {
    std::lock_guard lock(mutex_);
    return search == latest_;  // a stop counts latest_ on too
}

void CRecordSearchThread::DayAsked(std::uint64_t search) {
    std::lock_guard lock(mutex_);
    if (search == latest_) day_pending_ = false;
    changed_.notify_all();
}

void CRecordSearchThread::Run(const std::stop_token& stop) {
    for (;;) {
        Request request;
        std::uint64_t search = 0;
        {
            std::unique_lock lock(mutex_);
            // The wait returns false only on a stop request with nothing pending, and that ends
            // the worker.
            if (!changed_.wait(lock, stop, [this] { return pending_.has_value(); })) return;
            request = *pending_;
            pending_.reset();
            search = latest_;
        }
        if (request.stop_play) connection_.StopNetPlayFile();
        bool day_asked = false;
        const int result = SearchDayRecords(connection_, request.day_key, request.rows, page_,
                                            [&](const PageMarks& marks) {
                                                // The first page marks the day as asked even if the
                                                // search has been replaced; DayAsked clears the wait
                                                // only for the latest number.
                                                if (!day_asked) DayAsked(search);
                                                day_asked = true;
                                                if (!Current(search)) return false;
                                                on_page_(search, marks);
                                                return true;
                                            });
        // A search that returns no page still releases WaitForDay.
        if (!day_asked) DayAsked(search);
        if (Current(search)) on_end_(search, result);
    }
}
