/*
 * Tests the channel-title dialog against a recorder emulator from FirmoraFixture: each test starts
 * a recorder of a given type code, logs in, and opens the dialog on the fixture's connection as
 * the main window would. Helpers reach widgets by object name, read the first title table the
 * emulator stored, and check drawn glyphs pixel by pixel. The tests cover the font list and
 * preview, the sizes for type 7004 with a lost link, a stalled upload that must not hold the
 * window thread, and the question asked before empty names erase the titles.
 */
#include <QListWidget>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "tests/support/QtWaits.h"
#include "tests/support/WindowThreadGap.h"
#include "update/app/DlgChangeChannel.h"
#include "update/app/GlyphRender.h"
#include "update/app/PreviewCanvas.h"
#include "update/app/tests/FirmoraFixture.h"
#include "update/core/FontList.h"
#include "update/core/TitleLayout.h"

namespace {

class DlgChangeChannelTest : public FirmoraFixture {
protected:
    // The dialog goes first, while the connection it borrows and the fixture's recorder still
    // exist.
    void TearDown() override {
        dialog_.reset();
        FirmoraFixture::TearDown();
    }
    void Open(int type_code) {
        StartRecorder(type_code);
        LogIn();
        dialog_ = std::make_unique<DlgChangeChannel>(Folder(), nullptr);
        dialog_->SetConnection(&net_);
        dialog_->OnInitDialog();
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    // Opens the dialog again, as the main window does.
    void Reopen() {
        dialog_->OnInitDialog();
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }
    // The title table on the recorder.
    std::string Titles() const {
        // Only the first upload stored for recorder 0 is read, so a later upload changes what this
        // returns only when it writes that same stored file.
        const auto uploads = emulator_.Journal(0).uploads;
        if (uploads.empty()) return {};
        std::ifstream file(uploads.front().stored_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    void Name(int channel, const QString& text) {
        Field(dialog_.get(), QStringLiteral("name%1").arg(channel).toLatin1())->setText(text);
    }
    QWidget* Box() const { return dialog_->findChild<QWidget*>("preview_box"); }
    const QImage& Drawing() const {
        return dialog_->findChild<PreviewCanvas*>("preview_box")->Picture();
    }

    std::unique_ptr<DlgChangeChannel> dialog_;
};

// A pixel counts as ink when its grey level is below 128, half of the 0 to 255 range.
bool Black(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// A glyph's black box fills its rectangle: ink on all four edges, none around it.
void ExpectGlyphFills(const QImage& image, const CellRect& r) {
    // Each edge must hold ink somewhere along it and the one-pixel ring just outside must hold
    // none, so a glyph drawn too small, too large or shifted fails.
    bool top = false, bottom = false, left = false, right = false;
    for (int x = r.x; x < r.x + r.width; ++x) {
        top |= Black(image, x, r.y);
        bottom |= Black(image, x, r.y + r.height - 1);
        EXPECT_FALSE(Black(image, x, r.y - 1) || Black(image, x, r.y + r.height)) << x;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
        left |= Black(image, r.x, y);
        right |= Black(image, r.x + r.width - 1, y);
        EXPECT_FALSE(Black(image, r.x - 1, y) || Black(image, r.x + r.width, y)) << y;
    }
    EXPECT_TRUE(top && bottom && left && right) << r.x << "," << r.y;
}

}  // namespace

TEST_F(DlgChangeChannelTest, FontsAndPreview) {
    Open(1016);
    auto* fonts = dialog_->findChild<QListWidget*>("font_list");
    const std::vector<std::string> faces = InstalledFaceNames();
    ASSERT_EQ(fonts->count(), static_cast<int>(faces.size()));
    EXPECT_EQ(std::set<std::string>(faces.begin(), faces.end()).size(), faces.size());
    // A plain face to start with, not the first name in order; long names scroll, not cut.
    EXPECT_EQ(dialog_->FaceName().toStdString(), faces[DefaultFaceIndex(faces)]);
    EXPECT_EQ(fonts->currentItem()->text(), dialog_->FaceName());
    EXPECT_EQ(dialog_->FaceName(), "WenQuanYi Micro Hei");
    EXPECT_EQ(fonts->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // For type 1016 the preview box is 244 by 388 pixels, and the drawing must match it.
    EXPECT_EQ(Box()->geometry(), QRect(250, 10, 244, 388));

    const auto dejavu = fonts->findItems("DejaVu Sans", Qt::MatchExactly);
    ASSERT_EQ(dejavu.size(), 1);
    fonts->setCurrentItem(dejavu.front());
    EXPECT_EQ(dialog_->FaceName(), "DejaVu Sans");
    Name(1, "AB D");
    Name(2, QString::fromUtf8("\u4e2dx"));
    Click(dialog_.get(), "preview");
    const QImage& drawing = Drawing();
    ASSERT_EQ(drawing.size(), QSize(244, 388));
    ExpectGlyphFills(drawing, GlyphCellRect(1, false, 0, 0, 24, 24));
    ExpectGlyphFills(drawing, GlyphCellRect(1, false, 3, 0, 24, 24));
    ExpectGlyphFills(drawing, GlyphCellRect(1, true, 0, 1, 24, 24));
    ExpectGlyphFills(drawing, GlyphCellRect(1, false, 1, 1, 24, 24));
    // The space in "AB D" is the third character, so with 24-pixel cells it covers x from 48 (2 ×
    // 24) to 71 of the first row, and none of that may be inked.
    for (int y = 0; y < 24; ++y) {
        for (int x = 48; x < 72; ++x)
            EXPECT_FALSE(Black(drawing, x, y)) << "space";
    }
}

// With the link gone the dialog says so and makes nothing, rather than failing a send.
TEST_F(DlgChangeChannelTest, SeriesSevenSizesAndALinkGone) {
    Open(7004);
    // Type 7004 shrinks the box to 72 by 224 and sets the cell fields to 14 high and 12 wide.
    EXPECT_EQ(Box()->geometry(), QRect(250, 10, 72, 224));
    EXPECT_EQ(Field(dialog_.get(), "cell_height")->text(), "14");
    EXPECT_EQ(Field(dialog_.get(), "cell_width")->text(), "12");
    // The link drops after opening, so the click finds it gone: one message, the dialog still open
    // with the same box, and nothing uploaded.
    net_.DisConnect();
    Click(dialog_.get(), "change_names");
    EXPECT_EQ(boxes_.Texts(), QStringList{"The network is disconnected extraordinarily or is "
                                          "disconnected by the server"});
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(Box()->geometry(), QRect(250, 10, 72, 224));
    EXPECT_TRUE(emulator_.Journal(0).uploads.empty());
}

// The dialog answers while a slow recorder takes the titles.
TEST_F(DlgChangeChannelTest, TheDialogAnswersWhileTheTitlesGoOut) {
    for (const int type_code : {1016, 7004}) {
        SCOPED_TRACE(type_code);
        Open(type_code);
        Name(1, "Gate");
        const std::size_t shown = boxes_.Texts().size();
        const WindowThreadGap gap;
        // The stall holds the recorder for 1500 ms, longer than the 1000 ms limit below, so a
        // window thread that waited on the upload would fail the gap check.
        emulator_.InjectFault(0, Fault::kStall, 1500);
        Click(dialog_.get(), "change_names");
        ASSERT_TRUE(boxes_.WaitForCount(shown + 1));
        EXPECT_EQ(boxes_.Texts().back(), "Success!");
        EXPECT_TRUE(RunEventsUntil([&] { return !dialog_->isVisible(); }));
        std::cout << "titles of type " << type_code << ": window thread held at most "
                  << gap.LongestMs() << " ms\n";
        EXPECT_LT(gap.LongestMs(), 1000);
        // Type 1016 takes the titles as one upload and type 7004 as four.
        EXPECT_EQ(Uploads().size(), type_code == 1016 ? 1u : 4u);
        // Ends this type's run here, so the next type opens on a fresh recorder and dialog.
        TearDown();
    }
}

// Names all empty, as every opening shows them, would erase every title on the recorder: the
// dialog asks first, and titles go only when the operator says so.
TEST_F(DlgChangeChannelTest, EmptyNamesEraseTheTitlesOnlyWhenTheOperatorSaysSo) {
    Open(1016);
    // A first send with a name puts titles on the recorder, so each case can tell whether they
    // were erased.
    Name(3, "Yard");
    Click(dialog_.get(), "change_names");
    ASSERT_TRUE(boxes_.WaitForCount(1));
    ASSERT_EQ(boxes_.Texts(), QStringList{"Success!"});
    // The upload has ended only when the dialog closes; a press before that is not taken.
    ASSERT_TRUE(RunEventsUntil([&] { return !dialog_->isVisible(); }));
    const std::string titles = Titles();
    ASSERT_FALSE(titles.empty());

    const QString question =
        "Every channel name is empty: the titles on the DVR will be erased. "
        "Erase them?";
    const struct {
        const char* names;  // channel 1, then all others empty
        MessageBoxAnswer answer;
        QStringList said;
        bool erased;
    } cases[] = {
        {"", MessageBoxAnswer::kNo, {question}, false},
        {"          X", MessageBoxAnswer::kNo, {question}, false},  // beyond the tenth cell
        {"", MessageBoxAnswer::kYes, {question, "Success!"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        Reopen();
        Name(1, QString::fromLatin1(c.names));
        const auto before = boxes_.Texts().size();
        boxes_.Answer(c.answer);
        Click(dialog_.get(), "change_names");
        ASSERT_TRUE(boxes_.WaitForCount(static_cast<std::size_t>(before + c.said.size())));
        // A declined erase leaves the dialog open; an accepted one closes it after "Success!".
        EXPECT_TRUE(RunEventsUntil([&] { return dialog_->isVisible() != c.erased; }));
        EXPECT_EQ(boxes_.Texts().mid(before), c.said);
        // The first box of each case is the question, asked with Yes and No buttons.
        EXPECT_EQ(boxes_.Requests().at(static_cast<std::size_t>(before)).buttons,
                  MessageBoxButtons::kYesNo);
        EXPECT_EQ(Titles() == titles, !c.erased);
        // Declined cases add no upload, so the count stays at the first send's one.
        EXPECT_EQ(Uploads().size(), c.erased ? 2u : 1u);
    }
}
