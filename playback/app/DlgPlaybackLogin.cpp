/*
 * Runs the recorder log-in dialog: a server box that can be typed into, a user edit and a masked
 * password edit. Each DoModal reloads the language texts and the saved servers before showing. OK
 * hands the log-in to the recorder calls off the window thread and disables OK until the outcome
 * comes back. An accepted outcome stores the host and closes the dialog. Cancel during a log-in
 * closes the link rather than waiting for the recorder.
 */
#include "playback/app/DlgPlaybackLogin.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "common/ui/core/RecorderCalls.h"
#include "common/ui/widgets/DialogFont.h"
#include "common/ui/widgets/MakeControl.h"
#include "common/ui/widgets/MessageBoxSeam.h"
#include "platform/netctrl/NetCtrl.h"

namespace {

constexpr QSize kDialogSize(390, 165);

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

// The captions stand left of the edits, 50 pixels before them: a caption wider than that is
// narrowed to fit rather than run under its edit.
constexpr int kCaptionRoom_px = 50;

// Narrows the parent's font in proportion to the overflow, with integer division: a caption 80
// pixels wide at stretch 100 gets stretch 100 * 50 / 80 = 62.
void FitCaption(QLabel* label) {
    QFont font = label->parentWidget()->font();
    const int natural = QFontMetrics(font).horizontalAdvance(label->text());
    if (natural > kCaptionRoom_px) font.setStretch(font.stretch() * kCaptionRoom_px / natural);
    label->setFont(font);
}

// Where a text goes in a list kept in order regardless of case.
int SortedIndex(const QComboBox* box, const QString& text) {
    // Steps past every item that sorts before or equal to the text, so a duplicate goes after its
    // twin: with "a" and "c" listed, "B" gets index 1.
    int index = 0;
    while (index < box->count() &&
           QString::compare(box->itemText(index), text, Qt::CaseInsensitive) <= 0) {
        ++index;
    }
    return index;
}

}  // namespace

DlgPlaybackLogin::DlgPlaybackLogin(const std::string& program_folder, QWidget* parent)
    : QDialog(parent),
      program_folder_(program_folder),
      settings_(program_folder),
      login_(settings_, lookup_client_),
      server_label_(MakeStaticText(this, "server_label", {20, 30, 60, 30})),
      user_label_(MakeStaticText(this, "user_label", {20, 60, 60, 30})),
      password_label_(MakeStaticText(this, "password_label", {20, 90, 60, 30})),
      server_box_(MakeControl<QComboBox>(this, "server", {70, 26, 300, 20})),
      user_edit_(MakeControl<QLineEdit>(this, "user", {70, 56, 180, 20})),
      password_edit_(MakeControl<QLineEdit>(this, "password", {70, 86, 180, 20})),
      ok_button_(MakeControl<QPushButton>(this, "ok", {130, 130, 60, 20})),
      cancel_button_(MakeControl<QPushButton>(this, "cancel", {200, 130, 60, 20})) {
    setFixedSize(kDialogSize);
    setFont(DialogFont());
    server_box_->setEditable(true);
    server_box_->setInsertPolicy(QComboBox::NoInsert);
    password_edit_->setEchoMode(QLineEdit::Password);
    ok_button_->setDefault(true);
    connect(server_box_, &QComboBox::activated, this, &DlgPlaybackLogin::OnSelchangeServer);
    connect(ok_button_, &QPushButton::clicked, this, &DlgPlaybackLogin::OnOK);
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns 1 for the connection already held; any other connection returns what the log-in object's
// SetNetCtrl returns.
int DlgPlaybackLogin::SetNetCtrl(NetCtrl* connection) {
    // A log-in given up may still run with the connection it was given: the same one is kept
    // without touching what that log-in reads.
    if (connection == connection_) return 1;
    connection_ = connection;
    return login_.SetNetCtrl(connection);
}

int DlgPlaybackLogin::DoModal() {
    // Runs on every show, so a language change and newly saved servers appear the next time the
    // dialog opens.
    OnInitDialog();
    return exec();
}

bool DlgPlaybackLogin::OnInitDialog() {
    texts_.Load(program_folder_, LanguageFileFor(settings_.GetLanguage()));

    setWindowTitle(FromUtf8(Tr("Login_word6")));
    server_label_->setText(FromUtf8(Tr("Login_word3")));
    user_label_->setText(FromUtf8(Tr("Login_word1")));
    password_label_->setText(FromUtf8(Tr("Login_word2")));
    ok_button_->setText(FromUtf8(Tr("Set_word9")));
    cancel_button_->setText(FromUtf8(Tr("Set_word8")));
    for (QLabel* label : {server_label_, user_label_, password_label_})
        FitCaption(label);

    saved_ = ReadSavedServers(settings_);
    server_box_->clear();
    // Skips ring slots whose entry is empty; the edit text and user still come from slot 0, and
    // the password always starts empty.
    for (int i = 0; i < CConfigFile::kRingSize; ++i) {
        if (saved_.entries[i].empty()) continue;
        const QString server = FromUtf8(saved_.servers[i]);
        server_box_->insertItem(SortedIndex(server_box_, server), server);
    }
    server_box_->setEditText(FromUtf8(saved_.servers[0]));
    user_edit_->setText(FromUtf8(saved_.users[0]));
    password_edit_->clear();
    return true;
}

void DlgPlaybackLogin::OnSelchangeServer(int index) {
    // A server not found among the saved ones leaves the user field as it is.
    if (index < 0) return;
    const int slot = FindSavedServer(saved_, server_box_->itemText(index).toStdString());
    if (slot >= 0) user_edit_->setText(FromUtf8(saved_.users[slot]));
}

void DlgPlaybackLogin::OnOK() {
    // Stops a second OK while a log-in is still running; without recorder calls nothing is sent.
    if (waiting_ || calls_ == nullptr) return;
    SetWaiting(true);
    // The texts go by value: the dialog may load them afresh while a log-in given up still runs.
    calls_->Run<std::pair<LoginOutcome, std::string>>(
        [this, texts = texts_, user = user_edit_->text().toStdString(),
         password = password_edit_->text().toStdString(),
         server = server_box_->currentText().toStdString(), closes = calls_->Closes()] {
            // The predicate turns true once the calls have closed since this OK was pressed, such
            // as by a Cancel during the wait.
            const LoginOutcome outcome =
                login_.Confirm(texts, user, password, server,
                               [this, closes] { return calls_->ClosedSince(closes); });
            return std::make_pair(outcome, login_.Host());
        },
        [this](const std::pair<LoginOutcome, std::string>& outcome) {
            OnLoginOutcome(outcome.first, outcome.second);
        });
}

void DlgPlaybackLogin::OnLoginOutcome(const LoginOutcome& outcome, const std::string& host) {
    // Re-enables OK before anything else, so a refused log-in can be retried; the message shows
    // while the dialog is still open.
    SetWaiting(false);
    if (outcome.accepted) host_ = host;
    if (!outcome.message.empty()) ShowMessageBox(this, FromUtf8(outcome.message));
    if (outcome.accepted) accept();
}

void DlgPlaybackLogin::SetWaiting(bool waiting) {
    waiting_ = waiting;
    ok_button_->setEnabled(!waiting);
}

void DlgPlaybackLogin::reject() {
    // Only a log-in still waiting has a link to cut; otherwise Cancel just closes the dialog.
    if (waiting_) {
        SetWaiting(false);
        // Logging out cuts a log-in short, also one still waiting for the recorder's answer.
        calls_->Close([connection = connection_] { connection->DisConnect(); });
    }
    QDialog::reject();
}
