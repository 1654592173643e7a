#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <vector>

#include "common/ui/widgets/MessageBoxSeam.h"
#include "tests/support/PollUntil.h"

// Answers the message boxes a test causes, in place of the real modal boxes, and keeps what
// they said. Without a queued answer a box gets its accepting button (OK or Yes).
class MessageBoxAnswers {
public:
    MessageBoxAnswers() {
        previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            requests_.push_back(request);
            return NextAnswer(request);
        });
        previous_open_ =
            SetOpenBoxHandler([this](const MessageBoxRequest& request, MessageBoxClosed closer) {
                requests_.push_back(request);
                if (hold_open_) {
                    closers_.push_back(std::move(closer));
                } else if (closer) {
                    closer(NextAnswer(request));
                }
            });
    }
    ~MessageBoxAnswers() {
        SetOpenBoxHandler(previous_open_);
        SetMessageBoxHandler(previous_);
    }
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    void Answer(MessageBoxAnswer answer) { answers_.push_back(answer); }

    // Boxes shown without a modal loop stay up, as an operator away from the screen leaves
    // them, until CloseOpenBoxes.
    void HoldOpenBoxes() { hold_open_ = true; }
    std::size_t OpenBoxCount() const { return closers_.size(); }
    void CloseOpenBoxes() {
        std::vector<MessageBoxClosed> closers;
        closers.swap(closers_);
        for (const MessageBoxClosed& closer : closers) {
            if (closer) closer(MessageBoxAnswer::kOk);
        }
    }

    const std::vector<MessageBoxRequest>& Requests() const { return requests_; }
    QStringList Texts() const {
        QStringList texts;
        for (const MessageBoxRequest& request : requests_)
            texts << request.text;
        return texts;
    }

    // Runs the event loop until `count` boxes have been shown or the one generous limit passes.
    bool WaitForCount(std::size_t count) const {
        const QDeadlineTimer deadline(kPollLimit_ms);
        while (requests_.size() < count && !deadline.hasExpired()) {
            QEventLoop wait;
            QTimer::singleShot(10, &wait, &QEventLoop::quit);
            wait.exec();
        }
        return requests_.size() >= count;
    }

private:
    MessageBoxAnswer NextAnswer(const MessageBoxRequest& request) {
        if (answers_.empty()) {
            return request.buttons == MessageBoxButtons::kYesNo ? MessageBoxAnswer::kYes
                                                                : MessageBoxAnswer::kOk;
        }
        const MessageBoxAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    MessageBoxHandler previous_;
    OpenBoxHandler previous_open_;
    bool hold_open_ = false;
    std::vector<MessageBoxClosed> closers_;
    std::deque<MessageBoxAnswer> answers_;
    std::vector<MessageBoxRequest> requests_;
};
