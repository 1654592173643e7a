/*
 * Shows one recorder's disks and lamps in a dialog. SetDevice stores the manager, device and call
 * runner, and DoModal resets everything through OnInitDialog before running modally.
 * UpdateFromDevice sends the disk and lamp requests through the call runner. When both succeed, it
 * refills the disk list, shows the first disk and sets the lamp word, which repaints the lamps and
 * may switch the REC button. ready_ gates FillDisks, ShowDisk and SetLedWord: it is set on init
 * and cleared on reject, so answers that arrive after the dialog was rejected change nothing.
 */
#include "liveview/app/DlgDvrInfo.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "common/ui/core/RecorderCalls.h"
#include "common/ui/widgets/MakeControl.h"
#include "liveview/app/DialogStyle.h"
#include "liveview/app/StaticLines.h"
#include "liveview/core/dialogs/DvrInfoPanel.h"
#include "liveview/manager/DvrManager.h"

namespace {

// The only region SetLedWord repaints, so a new lamp word redraws just this area.
constexpr QRect kLampArea(26, 300, 150, 150);

// The spec gives edges, so width and height are their differences: left 30 and right 50 give a
// width of 20.
QRect LampCircle(const LampSpec& lamp) {
    return QRect(lamp.left, lamp.top, lamp.right - lamp.left, lamp.bottom - lamp.top);
}

}  // namespace

DlgDvrInfo::DlgDvrInfo(QWidget* parent)
    : QDialog(parent),
      disk_label_(MakeStaticText(this, "disk_label", {24, 20, 40, 30})),
      disk_list_(MakeControl<QComboBox>(this, "disks", {74, 15, 70, 20})),
      disk_text_(MakeControl<StaticLines>(this, "disk_text", {34, 50, 150, 100})),
      rec_(MakeControl<QPushButton>(this, "rec", {50, 250, 80, 20})) {
    ApplyDialogStyle(this, 128, 290);
    for (std::size_t i = 0; i < kLamps.size(); ++i) {
        lamp_labels_[i] = MakeStaticText(this, QStringLiteral("lamp%1").arg(kLamps[i].label_id),
                                         {kLamps[i].label_x, kLamps[i].label_y, 50, 18});
    }
    rec_->setText(QStringLiteral("REC"));
    rec_->setAutoDefault(false);
    // Choosing another disk shows its lines; FillDisks blocks this signal while it refills the
    // list.
    connect(disk_list_, &QComboBox::currentIndexChanged, this, [this] { ShowDisk(); });
    connect(rec_, &QPushButton::clicked, this, &DlgDvrInfo::OnRec);
}

int DlgDvrInfo::SetDevice(CDvrManager* manager, int device, CRecorderCalls* calls) {
    manager_ = manager;
    device_ = device;
    calls_ = calls;
    return 1;
}

// Each opening starts from a blank list and dark lamps, even though the dialog object is reused.
int DlgDvrInfo::DoModal() {
    OnInitDialog();
    return exec();
}

void DlgDvrInfo::OnInitDialog() {
    led_word_ = 0;
    disks_.clear();
    disk_list_->clear();
    disk_text_->SetLines({});
    texts_.Load();
    setWindowTitle(QStringLiteral("DVR INFO"));
    disk_label_->setText(texts_.Text("Panel_Info_HardDisk"));
    for (std::size_t i = 0; i < kLamps.size(); ++i)
        lamp_labels_[i]->setText(texts_.Text(kLamps[i].label_key));
    ready_ = 1;
    // REC stays disabled until a lamp word from SetLedWord enables it.
    rec_->setEnabled(false);
    update();
}

int DlgDvrInfo::FillDisks(int disk_count, const _DVR_DISK_INFO_* disks) {
    if (ready_ == 0) return 0;
    disks_.clear();
    // The blocker also silences setCurrentIndex(0), so callers call ShowDisk themselves, as
    // UpdateFromDevice does.
    const QSignalBlocker quiet(disk_list_);
    disk_list_->clear();
    for (int i = 0; i < ListedDiskCount(disk_count); ++i) {
        disks_.push_back(disks[i]);
        disk_list_->addItem(QString::fromStdString(DiskEntryText(i)));
    }
    if (!disks_.empty()) disk_list_->setCurrentIndex(0);
    return 1;
}

int DlgDvrInfo::ShowDisk() {
    if (ready_ == 0) return 0;
    const int selected = disk_list_->currentIndex();
    // An empty list gives index -1, which leaves the previous lines in place.
    if (selected >= 0 && selected < static_cast<int>(disks_.size())) {
        QStringList lines;
        for (const std::string& line :
             DiskLines(texts_.Table(), disks_[static_cast<std::size_t>(selected)]))
            lines << QString::fromStdString(line);
        disk_text_->SetLines(lines);
    }
    return 1;
}

int DlgDvrInfo::SetLedWord(int32_t low, int32_t high) {
    if (ready_ == 0) return 0;
    led_word_ = LedWordOf(low, high);
    update(kLampArea);
    // On kKeep the button keeps whatever state it already had.
    switch (RecButtonFor(led_word_, disk_list_->count() > 0)) {
        case RecButtonChange::kDisable:
            rec_->setEnabled(false);
            break;
        case RecButtonChange::kEnable:
            rec_->setEnabled(true);
            break;
        case RecButtonChange::kKeep:
            break;
    }
    return 1;
}

void DlgDvrInfo::UpdateFromDevice() {
    if (manager_ == nullptr) return;
    CDvrManager* manager = manager_;
    const int device = device_;
    calls_->Run<bool>(
        [manager, device] {
            // The && means the lamp request is sent only after the disk request succeeded, and the
            // result callback does nothing unless both did.
            return manager->RequestDiskInfo(device) >= 0 && manager->RequestLedInfo(device) >= 0;
        },
        [this, manager, device](const bool& read) {
            if (!read) return;
            const _DVR_MACHINE_INFO_ info = manager->GetMachineInfo(device);
            FillDisks(info.nDiskCount, info.disk);
            ShowDisk();
            SetLedWord(info.nLedLow, info.nLedHigh);
        });
}

void DlgDvrInfo::OnRec() {
    if (manager_ == nullptr) return;
    CDvrManager* manager = manager_;
    const int device = device_;
    calls_->Run([manager, device] { manager->SendEscKey(device); });
    // While the key sequence runs, Pause keeps painting and timers going but drops user input, so
    // REC cannot be pressed again for about 2.3 seconds.
    Pause(1000);
    calls_->Run([manager, device] { manager->SendEscKey(device); });
    Pause(1000);
    calls_->Run([manager, device] { manager->SendRecKey(device); });
    Pause(300);
    UpdateFromDevice();
}

void DlgDvrInfo::reject() {
    // A reply to UpdateFromDevice that lands after this point finds ready_ at 0 and is ignored.
    ready_ = 0;
    QDialog::reject();
}

void DlgDvrInfo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setBrush(Qt::white);
    // Every lamp is drawn as a grey-rimmed white circle, and the lit ones are then filled red on
    // top.
    painter.setPen(QPen(QColor(190, 190, 190), 3));
    for (const LampSpec& lamp : kLamps)
        painter.drawEllipse(LampCircle(lamp));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 0, 0));
    for (const LampSpec& lamp : kLamps) {
        if (IsLampLit(led_word_, lamp.bit)) painter.drawEllipse(LampCircle(lamp));
    }
}

void DlgDvrInfo::Pause(int duration_ms) {
    QEventLoop wait;
    QTimer::singleShot(duration_ms, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
