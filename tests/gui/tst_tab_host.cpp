/*
 * Tests TabHost, a row of tabs above a page area, through a Fixture dialog that has one page per
 * caption. A tab is chosen on button down. A left drag moves the pressed tab live once the pointer
 * enters a zone as wide as that tab, while a small move inside a start square stays a click.
 * Cancelling a drag by Escape, by another window or popup, or by a release the host never sees
 * puts the old order back. Other tests cover where the focus goes, the tooltip on a tab cut off by
 * the host's width, and the removal of a tab whose page is deleted.
 */
#include "gui/controls/tab_host.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace pixtally;

namespace {

// The trailing spaces are part of the captions. The tooltip test expects them trimmed from the
// tooltip text.
const QStringList kProgramCaptions = {
    QStringLiteral("扫描图片文件夹     "),
    QStringLiteral("根据缩略图选择图片 "),
    QStringLiteral("尺寸价格计算器         "),
};

// A dialog (Escape would close it) holding a line edit outside the host and
// the host with one page per caption; each page has two line edits so that
// the focus has somewhere to go inside it.
struct Fixture
{
    explicit Fixture(const QStringList &captions = kProgramCaptions)
    {
        auto *layout = new QVBoxLayout(&dialog);
        outside = new QLineEdit(&dialog);
        layout->addWidget(outside);
        host = new TabHost(&dialog);
        // The fixed 760 by 220 size gives all three program captions room in one row; the tooltip
        // test later narrows it to cut the last tab off.
        host->setFixedSize(760, 220);
        layout->addWidget(host);
        for (const QString &caption : captions) {
            auto *page = new QWidget;
            auto *pageLayout = new QHBoxLayout(page);
            pageLayout->addWidget(new QLineEdit(page));
            pageLayout->addWidget(new QLineEdit(page));
            pages.append(page);
            // Pages are created without a parent and handed to addTab; deletedPageLeavesRow
            // deletes one directly and expects its tab to go.
            host->addTab(page, caption, dialog.style()->standardIcon(QStyle::SP_DirIcon));
        }
    }

    // True only once the dialog is the active window and the outside line edit holds the focus.
    // Each test therefore starts with the focus outside the host and can see where a click or
    // setFocus moves it.
    bool show()
    {
        dialog.show();
        dialog.activateWindow();
        if (!QTest::qWaitForWindowActive(&dialog))
            return false;
        outside->setFocus();
        return outside->hasFocus();
    }

    // The pages' numbers in the fixture's order, as the row shows them now.
    QList<int> order() const
    {
        QList<int> result;
        for (int i = 0; i < host->count(); ++i)
            result.append(int(pages.indexOf(host->pageAt(i))));
        return result;
    }

    // Centre of whatever tab is now at this row position, so after a reorder the same position
    // refers to a different page.
    QPoint centre(int position) const { return host->tabRect(position).center(); }

    QDialog dialog;
    QLineEdit *outside = nullptr;
    TabHost *host = nullptr;
    QList<QWidget *> pages;
};

bool FocusIsIn(QWidget *page)
{
    QWidget *focus = QApplication::focusWidget();
    // False when nothing in the application has the focus; otherwise true for the page itself or
    // any widget inside it.
    return focus && (focus == page || page->isAncestorOf(focus));
}

// Builds and sends the event directly, so a press can go out without its release, a double-click
// can be sent alone, and a move can report no buttons held during a drag.
void SendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TabHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithFirstPageShown();
    void pressSelectsOnButtonDown_data();
    void pressSelectsOnButtonDown();
    void focusGivenToHostGoesToPage();
    void dragReorders_data();
    void dragReorders();
    void smallMoveIsAClick_data();
    void smallMoveIsAClick();
    void activeZoneIsAsWideAsDraggedTab_data();
    void activeZoneIsAsWideAsDraggedTab();
    void cancelledDragRestoresOrder_data();
    void cancelledDragRestoresOrder();
    void cutOffTabShowsCaptionInTooltip_data();
    void cutOffTabShowsCaptionInTooltip();
    void deletedPageLeavesRow();
};

void TabHostTest::startsWithFirstPageShown()
{
    Fixture f;
    QVERIFY(f.show());
    QCOMPARE(f.host->count(), 3);
    QCOMPARE(f.host->currentPage(), f.pages[0]);
    QCOMPARE(f.host->currentIndex(), 0);
    QVERIFY(f.pages[0]->isVisible());
    QVERIFY(!f.pages[1]->isVisible());
    QVERIFY(!f.pages[2]->isVisible());
    // The page fills the area under the row.
    QVERIFY(f.pages[0]->geometry().top() >= f.host->tabRect(0).bottom());
    // Within ten pixels of the host's width, which leaves room for a frame or margins.
    QVERIFY(f.pages[0]->width() > f.host->width() - 10);
}

void TabHostTest::pressSelectsOnButtonDown_data()
{
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("expectedCurrent");

    // Left presses and double-clicks select tab 2. Other buttons leave tab 0 current but still put
    // the focus into its page, as the FocusIsIn check below requires.
    QTest::newRow("left press selects") << QEvent::MouseButtonPress << Qt::LeftButton << 2;
    QTest::newRow("double-click acts as a press") << QEvent::MouseButtonDblClick << Qt::LeftButton << 2;
    QTest::newRow("right press only moves the focus") << QEvent::MouseButtonPress << Qt::RightButton << 0;
    QTest::newRow("middle press only moves the focus") << QEvent::MouseButtonPress << Qt::MiddleButton << 0;
}

void TabHostTest::pressSelectsOnButtonDown()
{
    QFETCH(QEvent::Type, type);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, expectedCurrent);

    Fixture f;
    QVERIFY(f.show());
    QSignalSpy changed(f.host, &TabHost::currentPageChanged);

    // No release follows: the selection must already have happened.
    SendMouse(f.host, type, f.centre(2), button, button);
    QCOMPARE(f.host->currentPage(), f.pages[expectedCurrent]);
    QVERIFY(f.pages[expectedCurrent]->isVisible());
    for (int i = 0; i < f.pages.size(); ++i)
        QCOMPARE(f.pages[i]->isVisible(), i == expectedCurrent);
    QVERIFY(FocusIsIn(f.pages[expectedCurrent]));
    // The signal fires only on a real change of page, so the right and middle rows expect none.
    QCOMPARE(changed.count(), expectedCurrent == 0 ? 0 : 1);
    SendMouse(f.host, QEvent::MouseButtonRelease, f.centre(2), button, Qt::NoButton);

    // Pressing the current tab again changes nothing.
    SendMouse(f.host, QEvent::MouseButtonPress, f.centre(f.host->currentIndex()), Qt::LeftButton,
              Qt::LeftButton);
    SendMouse(f.host, QEvent::MouseButtonRelease, f.centre(f.host->currentIndex()), Qt::LeftButton,
              Qt::NoButton);
    QCOMPARE(f.host->currentPage(), f.pages[expectedCurrent]);
    QCOMPARE(changed.count(), expectedCurrent == 0 ? 0 : 1);
    QCOMPARE(f.order(), QList<int>({0, 1, 2}));
}

void TabHostTest::focusGivenToHostGoesToPage()
{
    Fixture f;
    QVERIFY(f.show());
    // Focus given to the host itself is passed on into the current page.
    f.host->setFocus();
    QVERIFY(FocusIsIn(f.pages[0]));

    // The page's control that had the focus gets it back after a visit to
    // another page.
    auto *second = f.pages[0]->findChildren<QLineEdit *>().at(1);
    second->setFocus();
    QTest::mouseClick(f.host, Qt::LeftButton, {}, f.centre(1));
    QVERIFY(FocusIsIn(f.pages[1]));
    QTest::mouseClick(f.host, Qt::LeftButton, {}, f.centre(0));
    QCOMPARE(QApplication::focusWidget(), second);
}

void TabHostTest::dragReorders_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("over");
    QTest::addColumn<int>("dx"); // from the tab's left edge, or its right edge when negative
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("thumbnail tab to the far left") << 1 << 0 << 1 << QList<int>{1, 0, 2};
    QTest::newRow("scan tab to the far right") << 0 << 2 << -2 << QList<int>{1, 2, 0};
    QTest::newRow("calculator tab onto the scan tab") << 2 << 0 << 3 << QList<int>{2, 0, 1};
}

void TabHostTest::dragReorders()
{
    QFETCH(int, from);
    QFETCH(int, over);
    QFETCH(int, dx);
    QFETCH(QList<int>, expected);

    Fixture f;
    QVERIFY(f.show());
    const QRect target = f.host->tabRect(over);
    // A negative dx counts back from the right edge. right() is the last pixel, so dx = -2 gives
    // right() - 1.
    const QPoint to(dx >= 0 ? target.left() + dx : target.right() + 1 + dx, target.center().y());

    QTest::mousePress(f.host, Qt::LeftButton, {}, f.centre(from));
    QTest::mouseMove(f.host, to);
    // The order already changes on the move, before any release.
    QCOMPARE(f.order(), expected);
    QTest::mouseRelease(f.host, Qt::LeftButton, {}, to);
    QCOMPARE(f.order(), expected);
    // The dragged tab became current on the press and stays current at its new position.
    QCOMPARE(f.host->currentPage(), f.pages[from]);
    QCOMPARE(f.host->indexOf(f.pages[from]), int(expected.indexOf(from)));
    QVERIFY(f.pages[from]->isVisible());
}

void TabHostTest::smallMoveIsAClick_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("reorders");

    // Pressed one pixel inside the wide tab's left edge, every move below
    // ends over the narrow tab to its left, which lies wholly in the zone.
    QTest::newRow("two pixels left") << QPoint(-2, 0) << false;
    // The corner row is the farthest point still taken as a click. The next two rows leave the
    // square by one pixel, downward or leftward, and start a drag that moves the wide tab to the
    // front.
    QTest::newRow("corner of the start square") << QPoint(-3, 2) << false;
    QTest::newRow("one pixel below the square") << QPoint(-3, 3) << true;
    QTest::newRow("one pixel left of the square") << QPoint(-4, 0) << true;
}

void TabHostTest::smallMoveIsAClick()
{
    QFETCH(QPoint, move);
    QFETCH(bool, reorders);

    Fixture f({QStringLiteral("甲"), QStringLiteral("一个相当宽的标签页标题写在这里"), QStringLiteral("乙")});
    QVERIFY(f.show());
    // Pressing one pixel inside the wide tab's left edge means a move of only two pixels leftward
    // already ends over tab 0.
    const QPoint press(f.host->tabRect(1).left() + 1, f.centre(1).y());
    QVERIFY(f.host->tabRect(0).contains(press + move));

    QTest::mousePress(f.host, Qt::LeftButton, {}, press);
    QTest::mouseMove(f.host, press + move);
    QTest::mouseRelease(f.host, Qt::LeftButton, {}, press + move);
    QCOMPARE(f.order(), reorders ? QList<int>({1, 0, 2}) : QList<int>({0, 1, 2}));
    // In every row, the press alone made the wide tab current.
    QCOMPARE(f.host->currentPage(), f.pages[1]);
}

void TabHostTest::activeZoneIsAsWideAsDraggedTab_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("over");
    QTest::addColumn<bool>("inside"); // the pointer on the zone's edge, or one pixel outside it
    QTest::addColumn<QList<int>>("expected");

    // Tabs: 0 narrow, 1 wide, 2 narrow.
    QTest::newRow("narrow rightwards, in the wide tab's rightmost part")
        << 0 << 1 << true << QList<int>{1, 0, 2};
    QTest::newRow("narrow rightwards, just left of that part") << 0 << 1 << false << QList<int>{0, 1, 2};
    QTest::newRow("narrow leftwards, in the wide tab's leftmost part")
        << 2 << 1 << true << QList<int>{0, 2, 1};
    QTest::newRow("narrow leftwards, just right of that part") << 2 << 1 << false << QList<int>{0, 1, 2};
    QTest::newRow("wide leftwards, anywhere on the narrow tab") << 1 << 0 << true << QList<int>{1, 0, 2};
}

void TabHostTest::activeZoneIsAsWideAsDraggedTab()
{
    QFETCH(int, from);
    QFETCH(int, over);
    QFETCH(bool, inside);
    QFETCH(QList<int>, expected);

    Fixture f({QStringLiteral("甲"), QStringLiteral("一个相当宽的标签页标题写在这里"), QStringLiteral("乙")});
    QVERIFY(f.show());
    const QRect target = f.host->tabRect(over);
    const int draggedWidth = f.host->tabRect(from).width();
    // The rows assume the wide tab is more than three times as wide as tab 0, so a narrow tab's
    // zone is a small part of it.
    QVERIFY(f.host->tabRect(0).width() * 3 < f.host->tabRect(1).width());
    int x;
    // Rightward, the zone is the target's rightmost draggedWidth pixels. With right() 300 and
    // draggedWidth 40, x = 261 is the zone's first pixel and 260 lies just outside it.
    if (over > from) // the zone is the rightmost part of the target tab
        x = inside ? target.right() + 1 - draggedWidth : target.right() - draggedWidth;
    else // the leftmost part, or all of a narrower target
        x = inside ? qMin(target.left() + draggedWidth - 1, target.right()) : target.left() + draggedWidth;
    const QPoint to(x, target.center().y());

    QTest::mousePress(f.host, Qt::LeftButton, {}, f.centre(from));
    QTest::mouseMove(f.host, to);
    QCOMPARE(f.order(), expected);
    // The pointer stays put: the tab that moved must not swap back.
    QTest::mouseMove(f.host, to + QPoint(0, 1));
    QCOMPARE(f.order(), expected);
    QTest::mouseRelease(f.host, Qt::LeftButton, {}, to);
    QCOMPARE(f.order(), expected);
}

void TabHostTest::cancelledDragRestoresOrder_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("another window becomes active") << "other window";
    QTest::newRow("a popup takes the mouse") << "popup";
    QTest::newRow("button released out of sight") << "lost release";
}

void TabHostTest::cancelledDragRestoresOrder()
{
    QFETCH(QString, how);

    Fixture f;
    QVERIFY(f.show());
    // One pixel inside tab 0, far enough left to bring tab 1 to the front.
    const QPoint farLeft(f.host->tabRect(0).left() + 1, f.centre(0).y());
    QTest::mousePress(f.host, Qt::LeftButton, {}, f.centre(1));
    QTest::mouseMove(f.host, farLeft);
    QCOMPARE(f.order(), QList<int>({1, 0, 2}));

    std::unique_ptr<QWidget> other;
    std::unique_ptr<QMenu> popup;
    if (how == "escape") {
        // The key goes to whatever holds the focus, which the press on tab 1 placed inside its
        // page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // Escape ended the drag and nothing else: the dialog is still open.
        QVERIFY(f.dialog.isVisible());
    } else if (how == "other window") {
        other = std::make_unique<QWidget>();
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
    } else if (how == "popup") {
        popup = std::make_unique<QMenu>();
        popup->addAction(QStringLiteral("x"));
        popup->popup(f.host->mapToGlobal(QPoint(10, 60)));
    } else {
        // A move that reports no buttons held tells the host the release happened where it could
        // not see it.
        SendMouse(f.host, QEvent::MouseMove, farLeft + QPoint(1, 0), Qt::NoButton, Qt::NoButton);
    }
    // Each way of cancelling puts back the order from before the drag.
    QCOMPARE(f.order(), QList<int>({0, 1, 2}));
    // The tab pressed stays the current one.
    QCOMPARE(f.host->currentPage(), f.pages[1]);
    if (popup)
        popup->close();

    // The drag is over: further moves change nothing, and Escape reaches the
    // window again.
    QTest::mouseMove(f.host, farLeft + QPoint(2, 0));
    QTest::mouseRelease(f.host, Qt::LeftButton, {}, farLeft);
    QCOMPARE(f.order(), QList<int>({0, 1, 2}));
    if (how == "escape") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // With the drag over, the host no longer takes Escape, so the dialog closes.
        QVERIFY(!f.dialog.isVisible());
    }
}

void TabHostTest::cutOffTabShowsCaptionInTooltip_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("tooltip");
    QTest::newRow("whole tab") << 0 << false;
    QTest::newRow("tab cut off at the right edge") << 2 << true;
}

void TabHostTest::cutOffTabShowsCaptionInTooltip()
{
    QFETCH(int, position);
    QFETCH(bool, tooltip);

    Fixture f;
    QVERIFY(f.show());
    const QRect natural = f.host->tabRect(2);
    // The host now ends at the middle of tab 2. If tab 2 spans 500 to 699, its width is 200 and
    // the host becomes 600 wide.
    f.host->setFixedWidth(natural.left() + natural.width() / 2);
    // Tabs keep their natural width however narrow the row.
    QCOMPARE(f.host->tabRect(2), natural);

    const QPoint at(f.host->tabRect(position).left() + 5, f.centre(position).y());
    // The tooltip request is sent by hand instead of waiting for a hover delay.
    QHelpEvent help(QEvent::ToolTip, at, f.host->mapToGlobal(at));
    QApplication::sendEvent(f.host, &help);
    QCOMPARE(QToolTip::isVisible(), tooltip);
    if (tooltip)
        QCOMPARE(QToolTip::text(), kProgramCaptions[position].trimmed());
    QToolTip::hideText();
}

void TabHostTest::deletedPageLeavesRow()
{
    Fixture f;
    QVERIFY(f.show());
    // Tab 2 is made current first, so deleting its page forces a new current page.
    QTest::mouseClick(f.host, Qt::LeftButton, {}, f.centre(2));
    QSignalSpy changed(f.host, &TabHost::currentPageChanged);
    delete f.pages[2];
    QCOMPARE(f.host->count(), 2);
    // The neighbouring page, now the last, becomes current and one change is signalled.
    QCOMPARE(f.host->currentPage(), f.pages[1]);
    QVERIFY(f.pages[1]->isVisible());
    QCOMPARE(changed.count(), 1);
    // The row still answers the mouse without touching the deleted page.
    QTest::mouseClick(f.host, Qt::LeftButton, {}, f.centre(0));
    QCOMPARE(f.host->currentPage(), f.pages[0]);
}

QTEST_MAIN(TabHostTest)
#include "tst_tab_host.moc"
