#pragma once

#include "results/table_change.h"
#include "settings/live_settings.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QWidget;

namespace pixtally {

class ResultTable;

// The texts around the list that some steps change with it: picking a
// customer sets the unit price, importing a list sets all three.
struct JobBoxes
{
    QString unitPrice;
    QString customer;
    QString note;

    friend bool operator==(const JobBoxes &, const JobBoxes &) = default;
};

// The window's undo history of the list: every change to the list is one
// step on a QUndoStack, named for the operator ("撤销删除", "重做清空").
// A step records what the table did while it ran (TableChange), and, when
// asked, the boxes or the unit and decimals before and after.
class ListHistory : public QObject
{
    Q_OBJECT

public:
    enum Keep {
        TableOnly = 0,
        Boxes = 1,        // unit price, customer and note
        UnitDecimals = 2, // the setting, stored again, headings renamed
    };

    // `readBoxes` and `showBoxes` reach the window's boxes.
    ListHistory(ResultTable &table, LiveSettings &settings, std::function<JobBoxes()> readBoxes,
                std::function<void(const JobBoxes &)> showBoxes, QWidget *window);
    ~ListHistory() override;

    QUndoStack &stack() { return stack_; }

    // Runs `change` as one step named `name`; nothing is kept when it
    // changed nothing.
    void run(const QString &name, int keep, const std::function<void()> &change);

    // A step that spans more than one call (a scan, a dialog). A step begun
    // while another is open becomes part of it. `boxesBefore` stands for the
    // boxes when they changed before the step could begin (a picked
    // customer's name is in the box by then).
    void begin(const QString &name, int keep, const std::optional<JobBoxes> &boxesBefore = std::nullopt);
    // Ends the open step and keeps it when anything changed.
    void end();
    // Ends the open step and keeps it only when the unit or decimals changed
    // (the settings dialog changes other things no step takes back).
    void endIfUnitOrDecimalsChanged();
    bool isRecording() const { return depth_ > 0; }

    // 撤销… and 重做…, their texts and enabled state following the stack;
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y outside text boxes.
    QAction *undoAction() const { return undoAction_; }
    QAction *redoAction() const { return redoAction_; }
    // While a scan runs nothing is undone or done again.
    void setBlocked(bool blocked);

private:
    class Step;
    void applyUnitAndDecimals(const UnitAndDecimals &values);
    UnitAndDecimals unitAndDecimals() const;
    void updateActions();
    void forgetOnUnrecordedChange();

    ResultTable &table_;
    LiveSettings &settings_;
    std::function<JobBoxes()> readBoxes_;
    std::function<void(const JobBoxes &)> showBoxes_;
    QUndoStack stack_;
    QAction *undoAction_;
    QAction *redoAction_;
    bool blocked_ = false;
    bool replaying_ = false;

    // The open step.
    int depth_ = 0;
    QString name_;
    int keep_ = TableOnly;
    std::unique_ptr<TableChange> change_;
    JobBoxes boxesBefore_;
    UnitAndDecimals unitBefore_;
};

} // namespace pixtally
