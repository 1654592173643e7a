/*
 * Sends a chosen update folder to the recorder through UpdateTreeUpload on the uploader_ worker,
 * over the connection the main window lends it. OnUpgrade checks the link, locks the controls and
 * starts the work; UploadUpdateFolder runs off the window thread and reaches the window only
 * through the gate, for progress lines and message boxes. OnUploadDone, back on the window thread,
 * unlocks the controls and, after a success, holds the window for success_wait_ before the final
 * message closes it. busy_ spans that whole path, and it is what makes reject ignore every attempt
 * to close.
 */
#include "update/app/UpdateDlg.h"

#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "common/ui/widgets/DialogFont.h"
#include "common/ui/widgets/FolderChooser.h"
#include "common/ui/widgets/MakeControl.h"
#include "common/ui/widgets/MessageBoxSeam.h"
#include "common/ui/widgets/UiText.h"
#include "platform/netctrl/NetCtrl.h"
#include "update/app/DialogUnits.h"
#include "update/core/LoginRules.h"
#include "update/core/ToolText.h"
#include "update/core/UpdateTreeUpload.h"

// success_wait is a parameter, so a caller can pass a shorter wait than kSuccessWait.
UpdateDlg::UpdateDlg(const std::string& program_folder, QWidget* parent,
                     std::chrono::milliseconds success_wait)
    : QDialog(parent),
      folder_(program_folder),
      settings_(program_folder),
      success_wait_(success_wait),
      // Two lines up to the folder field, centred on it: the caption is too long for one.
      folder_label_(MakeControl<QLabel>(this, "folder_label", DialogUnitRect(23, 21, 62, 20))),
      folder_edit_(MakeControl<QLineEdit>(this, "folder", DialogUnitRect(88, 25, 79, 12))),
      browse_(MakeControl<QPushButton>(this, "browse", DialogUnitRect(177, 24, 33, 13))),
      progress_(MakeControl<QLabel>(this, "progress", DialogUnitRect(7, 49, 214, 17))),
      ok_(MakeControl<QPushButton>(this, "ok", DialogUnitRect(87, 88, 50, 14))),
      cancel_(MakeControl<QPushButton>(this, "cancel", DialogUnitRect(153, 88, 50, 14))) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setFixedSize(DialogUnitsX_px(228, kToolDialogBase), DialogUnitsY_px(110, kToolDialogBase));
    // Static texts wrap within their box.
    for (QLabel* label : {folder_label_, progress_}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    folder_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ok_->setDefault(true);
    connect(browse_, &QPushButton::clicked, this, &UpdateDlg::OnBrowse);
    connect(ok_, &QPushButton::clicked, this, &UpdateDlg::OnUpgrade);
    connect(cancel_, &QPushButton::clicked, this, &UpdateDlg::reject);
}

QString UpdateDlg::DefaultFolder() { return QDir::homePath() + QStringLiteral("/update"); }

void UpdateDlg::OnInitDialog() {
    language_.Load(folder_, LanguageFileFor(settings_.GetLanguage()));
    setWindowTitle(UiText(language_, "Update_Word1"));
    folder_label_->setText(UiText(language_, "Update_Word8"));
    browse_->setText(UiText(language_, "Set_word7"));
    ok_->setText(UiText(language_, "Set_word9"));
    cancel_->setText(UiText(language_, "Set_word8"));
    ShowFolder(DefaultFolder());
    progress_->clear();
}

void UpdateDlg::ShowFolder(const QString& folder) {
    folder_edit_->setText(folder);
    // From its start, as a path is read; the whole of a long one in the tooltip.
    folder_edit_->setCursorPosition(0);
    folder_edit_->setToolTip(folder);
}

void UpdateDlg::OnBrowse() {
    // The field's text is cut to kMaxFolderPath_bytes before it seeds the chooser; the field
    // changes only when BrowseForFolder returns 1, with the chosen folder written back into path.
    std::string path = folder_edit_->text().toStdString().substr(0, kMaxFolderPath_bytes);
    if (BrowseForFolder(this, path, kSelectDirectoryText) == 1) {
        ShowFolder(QString::fromStdString(path));
    }
}

void UpdateDlg::OnUpgrade() {
    // busy_ keeps a second press from starting another upload; a lost link stops here with its
    // message, before anything is locked.
    if (busy_ || LinkGone()) return;
    busy_ = true;
    ok_->setEnabled(false);
    SetUploading(true);
    // Starts at -1, so the done task reads a failure unless the work has stored its result.
    auto result = std::make_shared<int>(-1);
    uploader_.Start([this, folder = folder_edit_->text().toStdString(),
                     result](CWindowGate& gate) { *result = UploadUpdateFolder(gate, folder); },
                    [this, result] { OnUploadDone(*result); });
}

void UpdateDlg::OnUploadDone(int result) {
    SetUploading(false);
    ok_->setEnabled(true);
    progress_->clear();
    // The failure's messages were already shown from the worker, so the dialog only unlocks and
    // stays open for another try.
    if (result < 0) {
        busy_ = false;
        return;
    }

    // The window takes no input while the recorder finishes, and says so.
    setEnabled(false);
    progress_->setText(UiText(language_, "Update_Wait"));
    // A local event loop waits out success_wait_ while the window still repaints and takes events;
    // reject returns early because busy_ is still set.
    QEventLoop wait;
    QTimer::singleShot(success_wait_, &wait, &QEventLoop::quit);
    wait.exec();
    progress_->clear();
    setEnabled(true);
    busy_ = false;
    ShowMessageBox(this, UiText(language_, "Update_Word11"));
    QDialog::accept();
}

void UpdateDlg::SetUploading(bool uploading) {
    for (QWidget* control : std::initializer_list<QWidget*>{folder_edit_, browse_, cancel_}) {
        control->setEnabled(!uploading);
    }
}

int UpdateDlg::UploadUpdateFolder(CWindowGate& gate, const std::string& folder) {
    auto say = [this, &gate](const QString& text) {
        gate.Call([this, &text] { ShowMessageBox(this, text); });
    };
    // Each progress line is copied into the task handed to Post, which sets it on the progress
    // label.
    UpdateTreeUpload upload(*net_, [this, &gate](const std::string& text) {
        gate.Post([this, text = QString::fromStdString(text)] { progress_->setText(text); });
    });
    const UpdateOutcome outcome = upload.UploadUpdateFolder(folder);
    // Left-out entries are listed even when the upload succeeds, and ahead of any failure message.
    if (!upload.LeftOut().empty()) {
        say(LeftOutText(UiText(language_, "Update_LeftOut"), upload.LeftOut()));
    }
    switch (outcome) {
        case UpdateOutcome::kDone:
            return 0;
        case UpdateOutcome::kMissingScript:
            say(UiText(language_, "Update_Word12"));
            return -1;
        case UpdateOutcome::kTreeRefused:
            say(UiText(language_, "Update_Word13"));
            return -1;
        case UpdateOutcome::kSendFailed:
            say(SendFailureText(upload));
            return -1;
        case UpdateOutcome::kEndNotRun:
            say(SendFailureText(upload) + "\n" + UiText(language_, "Update_EndNotRun"));
            return -1;
    }
    // Reached only by a value outside the listed outcomes, which counts as a failure.
    return -1;
}

QString UpdateDlg::SendFailureText(const UpdateTreeUpload& upload) const {
    std::string text = language_.Text("Update_Word13");
    if (!upload.FailedFile().empty()) {
        text += "\n" + upload.FailedFile() + ": " + upload.FailedReason();
    }
    // word8 is the text LinkGone shows; it is added when the link is down by the time the failure
    // is described.
    if (!LinkUp(net_->GetMachineInfe().nLinkState)) text += "\n" + language_.Text("word8");
    return QString::fromStdString(text);
}

bool UpdateDlg::LinkGone() {
    // With no connection lent, net_ is null and counts as a lost link.
    if (net_ != nullptr && LinkUp(net_->GetMachineInfe().nLinkState)) return false;
    ShowMessageBox(this, UiText(language_, "word8"));
    return true;
}

QString UpdateDlg::LeftOutText(const QString& heading, const std::vector<std::string>& paths) {
    // A box taller than the screen would hide its button.
    constexpr std::size_t kShown = 20;
    QString text = heading;
    // With 25 paths the box shows the heading, the first 20 paths and a last line "(+5)".
    for (std::size_t i = 0; i < paths.size() && i < kShown; ++i) {
        text += "\n" + QString::fromStdString(paths[i]);
    }
    if (paths.size() > kShown) text += QStringLiteral("\n(+%1)").arg(paths.size() - kShown);
    return text;
}

void UpdateDlg::reject() {
    // Esc, the close box and Cancel wait until the recorder has what it was sent.
    if (busy_) return;
    QDialog::reject();
}
