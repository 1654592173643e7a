/*
 * A dialog for editing the channel titles sent to a recorder. The user types one name per row,
 * picks a font face, and previews the names drawn into a picture whose box and cell size depend on
 * the recorder series. OnInitDialog must run first: it loads the texts and reads the series and
 * channel count from net_. OnUpdateDvrChannel hands the sending to sender_, which runs TitleUpdate
 * away from the window thread. TitleUpdate reaches back through gate.Call to show messages and to
 * set the preview box and render. When the work ends, the dialog's controls are enabled again, and
 * it closes if the titles were sent.
 */
#include "update/app/DlgChangeChannel.h"

#include <QApplication>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "common/ui/widgets/DialogFont.h"
#include "common/ui/widgets/MakeControl.h"
#include "common/ui/widgets/MessageBoxSeam.h"
#include "common/ui/widgets/UiText.h"
#include "platform/netctrl/NetCtrl.h"
#include "update/app/DialogUnits.h"
#include "update/app/GlyphRender.h"
#include "update/app/PreviewCanvas.h"
#include "update/app/ToolMessageBox.h"
#include "update/core/FontList.h"
#include "update/core/LoginRules.h"
#include "update/core/TitleUpdate.h"

namespace {

// The preview keeps this top-left corner; SetPreviewBox changes only its size.
constexpr QPoint kPreviewAt{250, 10};

// The cell size fields stay disabled; only SetPreviewBox fills them. Their validator limits them
// to 0–999.
QLineEdit* MakeSizeField(QWidget* parent, const char* name, QRect place) {
    auto* field = MakeControl<QLineEdit>(parent, name, place);
    field->setValidator(new QIntValidator(0, 999, field));
    field->setEnabled(false);
    return field;
}

// Format_RGB32 expects the top byte to be 0xFF, so it is set on each pixel.
QImage ToImage(const TitlePicture& picture) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.Width(); ++x)
            row[x] = 0xFF000000u | picture.Pixel(x, y);
    }
    return image;
}

}  // namespace

DlgChangeChannel::DlgChangeChannel(const std::string& program_folder, QWidget* parent)
    : QDialog(parent),
      folder_(program_folder),
      settings_(program_folder),
      names_group_(MakeControl<QGroupBox>(this, "names_group", {15, 10, 200, 400})),
      font_label_(MakeControl<QLabel>(this, "font_label", {15, 412, 120, 18})),
      size_label_(MakeControl<QLabel>(this, "size_label", {145, 412, 80, 18})),
      height_label_(MakeControl<QLabel>(this, "height_label", {150, 432, 20, 18})),
      width_label_(MakeControl<QLabel>(this, "width_label", {150, 462, 20, 18})),
      height_edit_(MakeSizeField(this, "cell_height", {170, 430, 20, 18})),
      width_edit_(MakeSizeField(this, "cell_width", {170, 460, 20, 18})),
      preview_button_(MakeControl<QPushButton>(this, "preview", DialogUnitRect(99, 300, 40, 15))),
      update_button_(
          MakeControl<QPushButton>(this, "change_names", DialogUnitRect(207, 286, 75, 16))),
      cancel_(MakeControl<QPushButton>(this, "cancel", DialogUnitRect(305, 313, 50, 14))) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    setFixedSize(545, 545);
    // Row k gets label CHk+1 and name field names_[k].
    for (int k = 0; k < kTitleRows; ++k) {
        auto* label = MakeControl<QLabel>(this, QStringLiteral("ch_label%1").arg(k + 1),
                                          {25, 30 + 23 * k, 25, 20});
        label->setText(QStringLiteral("CH%1").arg(k + 1));
        names_[static_cast<std::size_t>(k)] = MakeControl<QLineEdit>(
            this, QStringLiteral("name%1").arg(k + 1), {60, 28 + 23 * k, 120, 20});
    }
    font_list_ = MakeControl<QListWidget>(this, "font_list", {15, 430, 120, 80});
    // Long face names scroll into view rather than being cut.
    font_list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    font_list_->setTextElideMode(Qt::ElideNone);
    preview_ = MakeControl<PreviewCanvas>(this, "preview_box", {kPreviewAt, QSize(244, 388)});
    // With auto-default off, Enter typed in a name field presses none of these buttons.
    for (QPushButton* button : {preview_button_, update_button_, cancel_}) {
        button->setAutoDefault(false);
    }
    connect(preview_button_, &QPushButton::clicked, this, &DlgChangeChannel::OnPreview);
    connect(update_button_, &QPushButton::clicked, this, &DlgChangeChannel::OnUpdateDvrChannel);
    connect(cancel_, &QPushButton::clicked, this, &DlgChangeChannel::reject);
    // setCurrentRow in FillFontList also fires this handler.
    connect(font_list_, &QListWidget::currentRowChanged, this,
            &DlgChangeChannel::OnSelchangeFontList);
}

void DlgChangeChannel::OnInitDialog() {
    language_.Load(folder_, LanguageFileFor(settings_.GetLanguage()));
    setWindowTitle(UiText(language_, "Update_Word3"));
    names_group_->setTitle(UiText(language_, "Update_Word4"));
    font_label_->setText(UiText(language_, "Update_Word5"));
    preview_button_->setText(UiText(language_, "Update_Word6"));
    update_button_->setText(UiText(language_, "Update_Word7"));
    size_label_->setText(UiText(language_, "Update_Word14"));
    width_label_->setText(UiText(language_, "Update_Word15"));
    height_label_->setText(UiText(language_, "Update_Word16"));
    cancel_->setText(UiText(language_, "Set_word8"));

    // Without a link, type code 0 gives the series and channel count for code 0.
    const int type_code = net_ ? net_->GetMachineInfe().nTypeCode : 0;
    series_ = SeriesOf(type_code);
    channel_count_ = ChannelCountOf(type_code);
    // The name fields open empty on every opening; the empty-title check in OnUpdateDvrChannel
    // depends on this.
    for (QLineEdit* name : names_)
        name->clear();
    SetPreviewBox(PreviewBoxFor(series_, TitlePass::kOpening));
    preview_->SetPicture({});
    FillFontList();
}

void DlgChangeChannel::FillFontList() {
    font_list_->clear();
    const std::vector<std::string> faces = InstalledFaceNames();
    for (const std::string& face : faces) {
        font_list_->addItem(QString::fromStdString(face));
        font_list_->item(font_list_->count() - 1)->setToolTip(QString::fromStdString(face));
    }
    const int chosen = DefaultFaceIndex(faces);
    // An index of -1 leaves no row chosen and face_name_ empty.
    font_list_->setCurrentRow(chosen);
    face_name_ = chosen >= 0 ? font_list_->item(chosen)->text() : QString();
}

void DlgChangeChannel::OnSelchangeFontList() {
    // Reads the cell fields first so the sizes stay current with the face.
    DoDataExchange();
    if (const QListWidgetItem* item = font_list_->currentItem()) face_name_ = item->text();
}

void DlgChangeChannel::DoDataExchange() {
    // toInt gives 0 for empty text.
    cell_width_px_ = width_edit_->text().toInt();
    cell_height_px_ = height_edit_->text().toInt();
}

void DlgChangeChannel::SetPreviewBox(const PreviewBox& box) {
    preview_->setGeometry({kPreviewAt, QSize(box.outer_width_px, box.outer_height_px)});
    height_edit_->setText(QString::number(box.cell_height_px));
    width_edit_->setText(QString::number(box.cell_width_px));
}

TitleNames DlgChangeChannel::Names() const {
    TitleNames names;
    for (std::size_t k = 0; k < names_.size(); ++k) {
        // toUcs4 keeps a character outside the basic plane as one code point: "CH😀" gives 3
        // characters, not 4 UTF-16 units.
        const QList<uint> characters = names_[k]->text().toUcs4();
        names[k].assign(characters.begin(), characters.end());
    }
    return names;
}

void DlgChangeChannel::OnPreview() { RenderPreview(); }

TitlePicture DlgChangeChannel::RenderPreview() {
    DoDataExchange();
    // The picture is drawn at the canvas's current size, using the cell size from the fields.
    const PreviewBox box{preview_->width(), preview_->height(), cell_height_px_, cell_width_px_};
    // The copy gives the glyph loader a face that stays fixed during rendering.
    const QString face = face_name_;
    TitlePicture picture = RenderTitlePicture(Names(), box, series_,
                                              [&](char32_t c) { return LoadGlyphBitmap(c, face); });
    // Returning the picture lets the sender send exactly what was shown.
    preview_->SetPicture(ToImage(picture));
    return picture;
}

void DlgChangeChannel::OnUpdateDvrChannel() {
    // This guard stops a second send from starting while one is already running.
    if (!net_ || sender_.Running()) return;
    if (!LinkUp(net_->GetMachineInfe().nLinkState)) {
        ShowToolMessage(this, {language_.Text("word8"), "", false});
        return;
    }
    // The fields open empty: sent as they are, they would erase every title on the recorder.
    if (TitleNamesBlank(Names()) &&
        ShowMessageBox(this, UiText(language_, "Update_EraseAll"), {}, MessageBoxButtons::kYesNo,
                       MessageBoxIcon::kQuestion) != MessageBoxAnswer::kYes) {
        return;
    }
    // The wait cursor shows while the files are made and sent, not over a message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetSending(true);
    // Shared between the worker and the finishing callback: the worker sets the flag and the
    // callback reads it.
    auto sent = std::make_shared<bool>(false);
    sender_.Start(
        [this, series = series_, channel_count = channel_count_,
         failed_text = language_.Text("Update_Word18"), sent](CWindowGate& gate) {
            // The wait cursor is lifted while the message box is open, then restored.
            auto show = [this, &gate](const ToolMessage& message) {
                gate.Call([this, &message] {
                    QApplication::restoreOverrideCursor();
                    ShowToolMessage(this, message);
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                });
            };
            // Drawn on the window thread; a window gone leaves no picture, and nothing is sent.
            auto render = [this, &gate](const PreviewBox& box) {
                TitlePicture picture(0, 0);
                gate.Call([this, &box, &picture] {
                    SetPreviewBox(box);
                    picture = RenderPreview();
                });
                return picture;
            };
            // TitleUpdate reports through show with failed_text and draws through render. Its
            // result decides whether the dialog closes.
            TitleUpdate update(*net_, show, failed_text);
            *sent = update.OnUpdateDvrChannel(series, channel_count, render);
        },
        [this, sent] {
            // The finishing callback undoes the override cursor set before the start.
            QApplication::restoreOverrideCursor();
            SetSending(false);
            if (*sent) accept();
        });
}

void DlgChangeChannel::SetSending(bool sending) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{font_list_, preview_button_, update_button_, cancel_}) {
        control->setEnabled(!sending);
    }
    // Name fields lock too, so the names cannot change while a send is under way.
    for (QLineEdit* name : names_)
        name->setEnabled(!sending);
}

void DlgChangeChannel::reject() {
    // The upload cannot be cancelled; Esc and the close box wait for it like Cancel.
    if (sender_.Running()) return;
    QDialog::reject();
}
