/*
 * Runs the update tool's main window over one NetCtrl connection that it owns and lends to the
 * update and channel-title dialogs each time one opens. OnInitDialog sets the texts and starts the
 * network; a 500 ms timer then reads the link state and sets the buttons from it. Connect takes
 * server and credentials from the log-in dialog and hands the blocking connect to the login_
 * worker, whose done task, back on the window thread, restores the buttons and reports the
 * outcome. Both ways out stop the network before the worker, so a connect under way returns and
 * its thread can be joined.
 */
#include "update/app/FirmoraDlg.h"

#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "common/ui/widgets/DialogFont.h"
#include "common/ui/widgets/MakeControl.h"
#include "common/ui/widgets/MessageBoxSeam.h"
#include "common/ui/widgets/UiText.h"
#include "update/core/LoginRules.h"
#include "update/core/ServerText.h"
#include "update/core/ToolText.h"

namespace {

// Upper-cases ASCII letters byte by byte, so "admin1" becomes "ADMIN1"; any byte outside 'a' to
// 'z', such as those of a UTF-8 sequence, stays as it is.
void UpperCase(std::string& text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
}

}  // namespace

CFirmoraDlg::CFirmoraDlg(const std::string& program_folder, QWidget* parent)
    : QDialog(parent),
      folder_(program_folder),
      icon_(QString::fromStdString(program_folder + "/res/Firmora.png")),
      settings_(program_folder),
      update_dlg_(program_folder, this),
      login_dlg_(program_folder, this),
      channel_dlg_(program_folder, this),
      connect_(MakeControl<QPushButton>(this, "connect", {40, 40, 80, 40})),
      disconnect_(MakeControl<QPushButton>(this, "disconnect", {180, 40, 90, 40})),
      soft_update_(MakeControl<QPushButton>(this, "soft_update", {40, 100, 80, 40})),
      channel_title_(MakeControl<QPushButton>(this, "channel_title", {40, 100, 80, 40})),
      exit_(MakeControl<QPushButton>(this, "exit", {180, 100, 90, 40})) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setFixedSize(310, 180);
    connect(connect_, &QPushButton::clicked, this, &CFirmoraDlg::OnConnect);
    connect(disconnect_, &QPushButton::clicked, this, &CFirmoraDlg::OnDisconnect);
    connect(soft_update_, &QPushButton::clicked, this, &CFirmoraDlg::OnSoftUpdate);
    connect(channel_title_, &QPushButton::clicked, this, &CFirmoraDlg::OnChannelTitle);
    connect(exit_, &QPushButton::clicked, this, &CFirmoraDlg::OnCancel);
    link_timer_.setInterval(kLinkTimerPeriod_ms);
    // The lambda passes the id that OnTimer checks, so only ticks from this timer are acted on.
    connect(&link_timer_, &QTimer::timeout, this, [this] { OnTimer(kLinkTimerId); });
}

CFirmoraDlg::~CFirmoraDlg() {
    // Cuts a log-in under way short, so that its thread ends at once.
    net_.StopNetWork();
    login_.Stop();
}

void CFirmoraDlg::OnInitDialog() {
    setWindowIcon(icon_);
    language_.Load(folder_, LanguageFileFor(settings_.GetLanguage()));
    connect_->setText(UiText(language_, "Connect"));
    disconnect_->setText(UiText(language_, "Disconnect"));
    soft_update_->setText(UiText(language_, "Update_Word1"));
    channel_title_->setText(UiText(language_, "Update_Word2"));
    exit_->setText(UiText(language_, "TextExit"));
    setWindowTitle(UiText(language_, "Update_Word9"));
    // Nothing shows this button again; the title button sits on its place.
    soft_update_->hide();

    // After a failed start the timer never runs, so no link ticks follow and the buttons keep the
    // state they were built with.
    if (net_.InitNetWork() < 0) {
        ShowMessageBox(this, QString::fromLatin1(kNetInitErrorText));
        return;
    }
    link_timer_.start();
}

void CFirmoraDlg::OnTimer(int timer_id) {
    if (timer_id != kLinkTimerId) return;
    // The log-in holds the buttons, and a reset would cancel it.
    if (login_.Running()) return;
    // LinkTickFor maps the recorder's link state to whether the network needs a reset and,
    // optionally, new button states; with none given, the buttons stay as the last tick left them.
    const LinkTick tick = LinkTickFor(net_.GetMachineInfe().nLinkState);
    if (tick.reset_network) net_.ResetNetWork();
    if (!tick.buttons) return;
    connect_->setEnabled(tick.buttons->connect);
    disconnect_->setEnabled(tick.buttons->disconnect);
    soft_update_->setEnabled(tick.buttons->soft_update);
    channel_title_->setEnabled(tick.buttons->channel_title);
}

void CFirmoraDlg::OnConnect() {
    if (login_.Running()) return;
    login_dlg_.OnInitDialog();
    if (login_dlg_.exec() != QDialog::Accepted) return;
    const ServerAddress server = SplitServerText(login_dlg_.Server());
    // The user name is upper-cased in the log-in dialog before the worker's lambda copies it, so
    // the connect sends it in capitals.
    UpperCase(login_dlg_.User());
    // Until the recorder answers, Disconnect is the log-in's cancel; the buttons are given back
    // as they were, and the next tick sets them by the link.
    const bool could_connect = connect_->isEnabled();
    const bool could_disconnect = disconnect_->isEnabled();
    connect_->setEnabled(false);
    disconnect_->setEnabled(true);
    // Shared by the two tasks: the work fills it on the worker thread, and the done task reads it
    // only after the worker has posted its end.
    auto outcome = std::make_shared<LoginOutcome>();
    login_.Start(
        [this, server, user = login_dlg_.User(), password = login_dlg_.Password(),
         outcome](CWindowGate&) {
            outcome->result = net_.ConnectToServer(server.host.c_str(), server.port, user.c_str(),
                                                   password.c_str());
            // A log-in below the super-user level is dropped at once; not_super_user marks that
            // for the message.
            if (outcome->result >= 0 && net_.GetMachineInfe().nUserLevel != kSuperUserLevel) {
                net_.DisConnect();
                outcome->not_super_user = true;
            }
        },
        [this, outcome, could_connect, could_disconnect] {
            connect_->setEnabled(could_connect);
            disconnect_->setEnabled(could_disconnect);
            OnLoginDone(*outcome);
        });
}

void CFirmoraDlg::OnLoginDone(const LoginOutcome& outcome) {
    if (outcome.result < 0) {
        // A refusal code with its own text shows that text; otherwise only kConnectError is
        // reported, and any other negative result shows nothing.
        if (const auto refusal = LoginRefusalText(outcome.result)) {
            ShowMessageBox(this, QString::fromStdString(*refusal));
        } else if (outcome.result == NetCtrl::kConnectError) {
            ShowMessageBox(this, UiText(language_, "word11"));
        }
        return;
    }
    if (outcome.not_super_user) ShowMessageBox(this, QString::fromLatin1(kUseSuperUserText));
}

void CFirmoraDlg::OnDisconnect() { net_.DisConnect(); }

void CFirmoraDlg::OnSoftUpdate() {
    // Renewed on each opening; the dialog only borrows net_, which is declared before it and so is
    // destroyed after it.
    update_dlg_.SetConnection(&net_);
    update_dlg_.OnInitDialog();
    update_dlg_.exec();
}

void CFirmoraDlg::OnChannelTitle() {
    channel_dlg_.SetConnection(&net_);
    channel_dlg_.OnInitDialog();
    channel_dlg_.exec();
}

void CFirmoraDlg::OnCancel() {
    // Stopping the timer first keeps a tick from resetting the network while it shuts down.
    link_timer_.stop();
    net_.StopNetWork();
    login_.Stop();
    QDialog::reject();
}

void CFirmoraDlg::keyPressEvent(QKeyEvent* event) {
    // Escape is accepted and dropped here, so QDialog never turns it into reject; every other key
    // goes on to QDialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
