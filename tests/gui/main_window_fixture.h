/*
 * Drives the real main window in GUI tests. Window builds it with a ScriptedPrompter, shows it,
 * and finds its widgets by object name. scan fills the folder and recursion fields, then clicks
 * Start. choose and menuChecks open a menu button's drop-down and act on it from a zero-delay
 * timer that runs once the popup is up. MakePng writes the pictures those scans find.
 */
#pragma once

#include "gui/controls/menu_button.h"
#include "gui/main_window.h"
#include "gui/scan_page.h"
#include "gui/window_actions.h"
#include "support/scripted_prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace pixtally::test {

// A PNG of the given pixel size that stores `dpi` as its resolution.
void MakePng(const QString &path, int width, int height, int dpi);

// The real main window with a scripted prompter, shown, and the operator's
// ways of driving it.
struct Window
{
    // Points into the prompter the window owns, so it is valid only while window lives.
    ScriptedPrompter *prompter;
    std::unique_ptr<MainWindow> window;

    explicit Window(const QString &startupPath = QString())
    {
        // The raw pointer is taken before the unique_ptr is moved into the window; after the move,
        // scripted is empty.
        auto scripted = std::make_unique<ScriptedPrompter>();
        prompter = scripted.get();
        window = std::make_unique<MainWindow>(startupPath, std::move(scripted));
        window->show();
    }
    MainWindow *operator->() const { return window.get(); }
    template <typename T> T *child(const char *name) const
    {
        // Null when no child of that type has that name, and the callers here use the result
        // directly.
        return window->findChild<T *>(QLatin1String(name));
    }
    QString totals() const
    {
        // Joins the three total labels with '|' so that one comparison checks all of them.
        return child<QLabel>("filesLabel")->text() + QLatin1Char('|') + child<QLabel>("areaLabel")->text() +
               QLatin1Char('|') + child<QLabel>("amountLabel")->text();
    }
    bool scan(const QString &folder, bool recursive)
    {
        child<QLineEdit>("folderBox")->setText(folder);
        child<QCheckBox>("recursiveBox")->setChecked(recursive);
        QSignalSpy finished(window->scanPage(), &ScanPage::scanningChanged);
        QTest::mouseClick(child<QAbstractButton>("startButton"), Qt::LeftButton);
        // False when the click did not start a scan; otherwise true only if scanning stops within
        // 20 seconds.
        if (!window->scanPage()->isScanning())
            return false;
        return QTest::qWaitFor([&] { return !window->scanPage()->isScanning(); }, 20000);
    }
    // Chooses a command from a menu button's drop-down, as the operator does.
    void choose(const char *buttonName, const QString &itemText)
    {
        // Scheduled before the click so that it fires once the click has opened the popup. It
        // marks the item whose text matches and presses Return. When no text matches, no item is
        // set here before Return.
        QTimer::singleShot(0, [itemText] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions()) {
                if (action->text() == itemText)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(child<MenuButton>(buttonName), Qt::LeftButton);
        QCoreApplication::processEvents(); // the chosen command is posted
    }
    QStringList menuChecks(const char *buttonName)
    {
        QStringList checks;
        // Fills checks by reference before the function returns, with one "1" or "0" per action in
        // menu order, separators included. It then closes the menu without choosing anything.
        QTimer::singleShot(0, [&checks] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                checks << QString::number(action->isChecked());
            menu->close();
        });
        QTest::mouseClick(child<MenuButton>(buttonName), Qt::LeftButton);
        QCoreApplication::processEvents();
        return checks;
    }
};

} // namespace pixtally::test
