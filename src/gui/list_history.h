#pragma once

#include "results/job_fields.h"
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

// The window's undo history of the list: every change to the list is one
// step on a QUndoStack, named for the operator ("撤销删除", "重做清空").
// A step records what the table did while it ran (TableChange), and, when
// asked, the job's fields or the unit and decimals before and after.
//
// At least a hundred steps are kept, and as many as fit in 512 MiB: past
// that the oldest steps go (the newest always stays).
class ListHistory : public QObject
{
    Q_OBJECT

public:
    enum Keep {
        TableOnly = 0,
        Fields = 1,       // unit price, customer, note and scan time
        UnitDecimals = 2, // the setting, stored again, headings renamed
        ScanTime = 4,     // the scan time alone (a scan, adding pictures, 清空)
    };

    static constexpr int kStepLimit = 100;
    static constexpr qint64 kMemoryLimit = qint64(512) << 20;

    // `readFields` and `showFields` reach the window's job fields.
    ListHistory(ResultTable &table, LiveSettings &settings, std::function<JobFields()> readFields,
                std::function<void(const JobFields &)> showFields, QWidget *window);
    ~ListHistory() override;

    QUndoStack &stack() { return stack_; }

    // Runs `change` as one step named `name`; nothing is kept when it
    // changed nothing.
    void run(const QString &name, int keep, const std::function<void()> &change);

    // A step that spans more than one call (a scan, a dialog). A step begun
    // while another is open becomes part of it. `fieldsBefore` stands for the
    // fields when they changed before the step could begin (a picked
    // customer's name is in the box by then).
    void begin(const QString &name, int keep, const std::optional<JobFields> &fieldsBefore = std::nullopt);
    // Ends the open step and keeps it when anything changed.
    void end();
    // Ends the open step and keeps it only when the rows were computed again
    // or the unit or decimals changed (the settings dialog changes other
    // things no step takes back).
    void endIfRowsOrUnitChanged();
    bool isRecording() const { return depth_ > 0; }

    // 撤销… and 重做…, their texts and enabled state following the stack;
    // Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y outside text boxes.
    QAction *undoAction() const { return undoAction_; }
    QAction *redoAction() const { return redoAction_; }
    // While a scan runs nothing is undone or done again.
    void setBlocked(bool blocked);

    // The memory the steps may hold before the oldest go (for the tests).
    void setMemoryLimit(qint64 bytes) { memoryLimit_ = bytes; }
    // About how much memory the steps hold now.
    qint64 byteSize() const;

private:
    class Step;
    Step *stepAt(int index) const;
    void dropOldestPastMemoryLimit();
    void applyUnitAndDecimals(const UnitAndDecimals &values);
    UnitAndDecimals unitAndDecimals() const;
    void updateActions();
    void forgetOnUnrecordedChange();

    ResultTable &table_;
    LiveSettings &settings_;
    std::function<JobFields()> readFields_;
    std::function<void(const JobFields &)> showFields_;
    QUndoStack stack_;
    QAction *undoAction_;
    QAction *redoAction_;
    bool blocked_ = false;
    bool replaying_ = false;
    qint64 memoryLimit_ = kMemoryLimit;

    // The open step.
    int depth_ = 0;
    QString name_;
    int keep_ = TableOnly;
    std::unique_ptr<TableChange> change_;
    JobFields fieldsBefore_;
    UnitAndDecimals unitBefore_;
};

} // namespace pixtally
