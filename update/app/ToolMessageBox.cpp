/*
 * Shows a ToolMessage in a box with one OK button, with the error icon only when the message asks
 * for it.
 */
#include "update/app/ToolMessageBox.h"

#include "common/ui/widgets/MessageBoxSeam.h"

void ShowToolMessage(QWidget* owner, const ToolMessage& message) {
    ShowMessageBox(owner, QString::fromStdString(message.text),
                   QString::fromStdString(message.caption), MessageBoxButtons::kOk,
                   message.error_icon ? MessageBoxIcon::kError : MessageBoxIcon::kNone);
}
