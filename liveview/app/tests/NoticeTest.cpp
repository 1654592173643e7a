/*
 * Tests DlgNotice::Popup: a notice appears at the rect it is given, shows its text in a child
 * label named "line" and lets mouse events pass through. It then deletes itself as events run. A
 * hundred notices, half with an owner and half without, must all go away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <vector>

#include "liveview/app/DlgNotice.h"
#include "tests/support/QtWaits.h"

namespace {

// Notices given an owner still count here, since the second test expects all 100.
int NoticeWindows() {
    int count = 0;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<DlgNotice*>(window) != nullptr) ++count;
    }
    return count;
}

}  // namespace

TEST(DlgNotice, ShowsItsLineWhereItIsPlacedAndCutsItAtTheEdge) {
    // QPointer turns null once the notice deletes itself, so the test can wait for that without
    // holding a dangling pointer.
    QPointer<DlgNotice> notice =
        DlgNotice::Popup("A title wider than the window it sits in", QRect(200, 150, 135, 14));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->geometry(), QRect(200, 150, 135, 14));
    auto* line = notice->findChild<QLabel*>("line");
    EXPECT_EQ(line->text(), "A title wider than the window it sits in");
    // The label is 139 wide, 4 more than the 135-wide notice, so text past the right edge is cut
    // off.
    EXPECT_EQ(line->geometry(), QRect(0, 0, 139, 14));
    EXPECT_TRUE(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(RunEventsUntil([&] { return notice.isNull(); }));
}

// Over a long run the hover title makes a notice every few ticks; none may stay behind.
TEST(DlgNotice, AHundredNoticesLeaveNothingBehind) {
    QWidget owner;
    std::vector<QPointer<DlgNotice>> notices;
    for (int i = 0; i < 100; ++i) {
        // Even i gets an owner and odd i none, so both kinds must delete themselves.
        notices.emplace_back(DlgNotice::Popup(QString("CH%1").arg(i), QRect(i, i, 135, 14),
                                              i % 2 == 0 ? &owner : nullptr));
    }
    EXPECT_EQ(NoticeWindows(), 100);
    ASSERT_TRUE(RunEventsUntil([&] {
        return std::all_of(notices.begin(), notices.end(),
                           [](const QPointer<DlgNotice>& n) { return n.isNull(); });
    }));
    EXPECT_EQ(NoticeWindows(), 0);
    // None is left behind as a hidden child of the owner either.
    EXPECT_TRUE(owner.findChildren<DlgNotice*>().isEmpty());
}
