/*
 * Sends every message box to one of two replaceable handlers or to a real QMessageBox.
 * ShowMessageBox uses the modal handler if one is set, otherwise a real box run with exec().
 * OpenMessageBox prefers the open-box handler, then the modal handler with an immediate close,
 * then a non-modal real box that reports its answer when finished. Both real paths share SetUp,
 * which sets the buttons and escape button and counts open boxes in a function-local static, so
 * each further box is shifted by one cascade step; the count drops when the box ends.
 */
#include "common/ui/widgets/MessageBoxSeam.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <utility>

namespace {

// A function-local static, built on first use, so it exists before any caller reaches it.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

QMessageBox::Icon ToQt(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::kInformation:
            return QMessageBox::Information;
        case MessageBoxIcon::kWarning:
            return QMessageBox::Warning;
        case MessageBoxIcon::kError:
            return QMessageBox::Critical;
        case MessageBoxIcon::kQuestion:
            return QMessageBox::Question;
        case MessageBoxIcon::kNone:
            break;
    }
    // kNone and any value outside the enum give no icon.
    return QMessageBox::NoIcon;
}

// Boxes open at the same time (the log-in failures of several devices) would lie exactly on
// top of each other; each further one steps down and to the right, so every one shows.
constexpr int kCascade_px = 24;

// The number of real boxes shown and not yet finished; it has no lock, so only the window thread
// may touch it.
int& OpenBoxes() {
    static int open = 0;
    return open;
}

OpenBoxHandler& OpenHandler() {
    static OpenBoxHandler handler;
    return handler;
}

QString CaptionOf(const MessageBoxRequest& request) {
    return request.caption.isEmpty() ? QApplication::applicationName() : request.caption;
}

void SetUp(QMessageBox& box, const MessageBoxRequest& request) {
    switch (request.buttons) {
        case MessageBoxButtons::kOk:
            box.setStandardButtons(QMessageBox::Ok);
            // Escape and the title bar's close answer with the escape button, so a closed box
            // reads as OK here and as Cancel or No below.
            box.setEscapeButton(QMessageBox::Ok);
            break;
        case MessageBoxButtons::kOkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
        case MessageBoxButtons::kYesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    // below is the number of boxes already open; for example, with two open the new box moves 48
    // pixels right and 48 down.
    const int below = OpenBoxes()++;
    if (below > 0) {
        // Once shown, where the box placed itself over its owner.
        QTimer::singleShot(0, &box, [&box, below] {
            box.move(box.pos() + QPoint(kCascade_px, kCascade_px) * below);
        });
    }
}

MessageBoxAnswer AnswerOf(int pressed) {
    switch (pressed) {
        case QMessageBox::Yes:
            return MessageBoxAnswer::kYes;
        case QMessageBox::No:
            return MessageBoxAnswer::kNo;
        case QMessageBox::Cancel:
            return MessageBoxAnswer::kCancel;
        default:
            // Ok and any value not named above come out as kOk.
            return MessageBoxAnswer::kOk;
    }
}

MessageBoxAnswer ShowRealBox(const MessageBoxRequest& request) {
    QMessageBox box(ToQt(request.icon), CaptionOf(request), request.text, QMessageBox::NoButton,
                    request.owner);
    SetUp(box, request);
    const int pressed = box.exec();
    // Runs once exec() returns, whatever ended the box, so the count stays true for the next box.
    --OpenBoxes();
    return AnswerOf(pressed);
}

void OpenRealBox(const MessageBoxRequest& request, MessageBoxClosed closed) {
    auto* box = new QMessageBox(ToQt(request.icon), CaptionOf(request), request.text,
                                QMessageBox::NoButton, request.owner);
    SetUp(*box, request);
    // The box deletes itself once closed; the raw pointer is not kept past this function.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // The count drops when the box finishes, and closed gets the answer only if it was given.
    QObject::connect(box, &QMessageBox::finished, box, [closed = std::move(closed)](int pressed) {
        --OpenBoxes();
        if (closed) closed(AnswerOf(pressed));
    });
    box->show();
}

}  // namespace

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request) {
    // A copy, so that a handler may replace itself while it answers.
    const MessageBoxHandler handler = Handler();
    return handler ? handler(request) : ShowRealBox(request);
}

MessageBoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption,
                                MessageBoxButtons buttons, MessageBoxIcon icon) {
    return ShowMessageBox(MessageBoxRequest{owner, text, caption, buttons, icon});
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Hands back the old handler so a test can put it back afterwards.
    return std::exchange(Handler(), std::move(handler));
}

void OpenMessageBox(const MessageBoxRequest& request, MessageBoxClosed closed) {
    // The open-box handler owns closed and decides when the box counts as gone.
    if (const OpenBoxHandler handler = OpenHandler()) {
        handler(request, std::move(closed));
        return;
    }
    if (const MessageBoxHandler handler = Handler()) {
        // With only the modal handler the box closes as soon as it answers, so closed runs before
        // OpenMessageBox returns.
        const MessageBoxAnswer answer = handler(request);
        if (closed) closed(answer);
        return;
    }
    OpenRealBox(request, std::move(closed));
}

OpenBoxHandler SetOpenBoxHandler(OpenBoxHandler handler) {
    return std::exchange(OpenHandler(), std::move(handler));
}
