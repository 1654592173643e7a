#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message box of the programs goes through here, so that tests answer the boxes
// without a modal loop blocking them.
enum class MessageBoxButtons { kOk, kOkCancel, kYesNo };
enum class MessageBoxIcon { kNone, kInformation, kWarning, kError, kQuestion };
enum class MessageBoxAnswer { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
    QWidget* owner = nullptr;  // no owner: a box of its own on the desktop
    QString text;
    QString caption;  // empty: the program's name, as the platform's boxes show
    MessageBoxButtons buttons = MessageBoxButtons::kOk;
    MessageBoxIcon icon = MessageBoxIcon::kNone;
};

using MessageBoxHandler = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;

// Shows the box modally and returns the button pressed; closing the box counts as its
// cancelling button (Cancel, No, or OK for a box with OK alone). Window thread only.
MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);
MessageBoxAnswer ShowMessageBox(QWidget* owner, const QString& text, const QString& caption = {},
                                MessageBoxButtons buttons = MessageBoxButtons::kOk,
                                MessageBoxIcon icon = MessageBoxIcon::kNone);

// Puts a handler in place of the real boxes (tests); an empty one brings the real boxes back.
// Returns the handler it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows the box without a modal loop and returns: the windows go on answering while it is up.
// closed gets the button pressed (as ShowMessageBox would return it) once the box goes, on
// the window thread; it may run before OpenMessageBox returns. Window thread only.
using MessageBoxClosed = std::function<void(MessageBoxAnswer)>;
void OpenMessageBox(const MessageBoxRequest& request, MessageBoxClosed closed);

// Puts a handler in place of the real boxes that OpenMessageBox shows (tests): the box counts
// as up until the handler calls its closer. Without one, such boxes go to the handler above,
// when there is one, and close as soon as it answers. Returns the handler it replaces.
using OpenBoxHandler =
    std::function<void(const MessageBoxRequest& request, MessageBoxClosed closer)>;
OpenBoxHandler SetOpenBoxHandler(OpenBoxHandler handler);
