#include "gui/list_history.h"

#include "results/result_table.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>
#include <QUndoCommand>
#include <QWidget>

namespace pixtally {

namespace {

const QKeySequence kCtrlY(Qt::CTRL | Qt::Key_Y);
const QKeySequence kCtrlShiftZ(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

// Inside a text box the undo keys belong to its typing.
bool IsTextBox(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

class ListHistory::Step : public QUndoCommand
{
public:
    // What a step takes back and does again.
    struct Record
    {
        std::unique_ptr<TableChange> change;
        std::optional<std::pair<JobFields, JobFields>> fields; // before, after
        bool scanTimeOnly = false;                             // of the fields, only the scan time
        std::optional<std::pair<UnitAndDecimals, UnitAndDecimals>> unit;
    };

    Step(ListHistory &history, const QString &name, Record record)
        : QUndoCommand(name), history_(history), record_(std::move(record))
    {
    }

    void undo() override
    {
        if (skipUndo_) {
            skipUndo_ = false;
            return;
        }
        const Replaying replaying(history_);
        record_.change->undo(history_.table_);
        if (record_.unit)
            history_.applyUnitAndDecimals(record_.unit->first);
        if (record_.fields)
            showFields(record_.fields->first);
    }

    void redo() override
    {
        // Pushed after it was done: the first redo is the doing itself.
        if (done_) {
            done_ = false;
            return;
        }
        const Replaying replaying(history_);
        record_.change->redo(history_.table_);
        if (record_.unit)
            history_.applyUnitAndDecimals(record_.unit->second);
        if (record_.fields)
            showFields(record_.fields->second);
    }

    qint64 byteSize() const
    {
        qint64 bytes = qint64(sizeof(Step)) + record_.change->byteSize();
        if (record_.fields)
            bytes += 2 * (record_.fields->first.note.size() + record_.fields->first.customer.size() +
                          record_.fields->second.note.size() + record_.fields->second.customer.size());
        return bytes;
    }

    Record takeRecord() { return std::move(record_); }
    // The next undo finds the table as it would leave it already.
    void skipNextUndo() { skipUndo_ = true; }

private:
    struct Replaying
    {
        explicit Replaying(ListHistory &h) : history(h) { history.replaying_ = true; }
        ~Replaying() { history.replaying_ = false; }
        ListHistory &history;
    };

    void showFields(const JobFields &fields)
    {
        if (!record_.scanTimeOnly)
            return history_.showFields_(fields);
        JobFields shown = history_.readFields_();
        shown.scanTime = fields.scanTime;
        history_.showFields_(shown);
    }

    ListHistory &history_;
    Record record_;
    bool done_ = true;
    bool skipUndo_ = false;
};

ListHistory::ListHistory(ResultTable &table, LiveSettings &settings, std::function<JobFields()> readFields,
                         std::function<void(const JobFields &)> showFields, QWidget *window)
    : QObject(window), table_(table), settings_(settings), readFields_(std::move(readFields)),
      showFields_(std::move(showFields))
{
    // Each step keeps only what it changed.
    stack_.setUndoLimit(kStepLimit);

    undoAction_ = new QAction(window);
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcut(QKeySequence::Undo);
    undoAction_->setShortcutContext(Qt::WindowShortcut);
    connect(undoAction_, &QAction::triggered, this, [this] {
        if (!blocked_ && !isRecording())
            stack_.undo();
    });
    redoAction_ = new QAction(window);
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    // Ctrl+Shift+Z whatever the desktop's own list says; Ctrl+Y has a
    // shortcut of its own below.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    redoKeys.removeAll(kCtrlY);
    if (!redoKeys.contains(kCtrlShiftZ))
        redoKeys.prepend(kCtrlShiftZ);
    redoAction_->setShortcuts(redoKeys);
    redoAction_->setShortcutContext(Qt::WindowShortcut);
    connect(redoAction_, &QAction::triggered, this, [this] {
        if (!blocked_ && !isRecording())
            stack_.redo();
    });
    window->addAction(undoAction_);
    window->addAction(redoAction_);

    // Ctrl+Y is no standard key on this desktop, so no text box claims it:
    // inside one it is left alone rather than taking back a list step.
    auto *ctrlY = new QShortcut(kCtrlY, window);
    ctrlY->setObjectName(QStringLiteral("redoCtrlY"));
    connect(ctrlY, &QShortcut::activated, this, [this] {
        if (!IsTextBox(QApplication::focusWidget()) && redoAction_->isEnabled())
            redoAction_->trigger();
    });

    connect(&stack_, &QUndoStack::indexChanged, this, &ListHistory::updateActions);
    connect(&stack_, &QUndoStack::undoTextChanged, this, &ListHistory::updateActions);
    connect(&stack_, &QUndoStack::redoTextChanged, this, &ListHistory::updateActions);
    updateActions();

    // A change of the rows that no step recorded would leave the steps
    // pointing at the wrong rows: the history is given up instead.
    connect(&table_, &QAbstractItemModel::rowsInserted, this, &ListHistory::forgetOnUnrecordedChange);
    connect(&table_, &QAbstractItemModel::rowsRemoved, this, &ListHistory::forgetOnUnrecordedChange);
    connect(&table_, &QAbstractItemModel::modelReset, this, &ListHistory::forgetOnUnrecordedChange);
}

ListHistory::~ListHistory()
{
    if (table_.isRecording())
        table_.setRecorder(nullptr);
}

void ListHistory::forgetOnUnrecordedChange()
{
    if (!replaying_ && !table_.isRecording())
        stack_.clear();
}

void ListHistory::run(const QString &name, int keep, const std::function<void()> &change)
{
    begin(name, keep);
    change();
    end();
}

void ListHistory::begin(const QString &name, int keep, const std::optional<JobFields> &fieldsBefore)
{
    if (depth_++ > 0) {
        keep_ |= keep;
        return;
    }
    name_ = name;
    keep_ = keep;
    change_ = std::make_unique<TableChange>();
    fieldsBefore_ = fieldsBefore ? *fieldsBefore : readFields_();
    unitBefore_ = unitAndDecimals();
    table_.setRecorder(change_.get());
    updateActions();
}

void ListHistory::end()
{
    if (depth_ == 0 || --depth_ > 0)
        return;
    table_.setRecorder(nullptr);
    Step::Record record;
    const bool tableChanged = !change_->isEmpty();
    record.change = std::move(change_);
    const JobFields fieldsAfter = readFields_();
    if ((keep_ & Fields) && fieldsAfter != fieldsBefore_)
        record.fields.emplace(fieldsBefore_, fieldsAfter);
    else if ((keep_ & ScanTime) && fieldsAfter.scanTime != fieldsBefore_.scanTime) {
        record.fields.emplace(fieldsBefore_, fieldsAfter);
        record.scanTimeOnly = true;
    }
    const UnitAndDecimals unitAfter = unitAndDecimals();
    if ((keep_ & UnitDecimals) && unitAfter != unitBefore_)
        record.unit.emplace(unitBefore_, unitAfter);
    if (tableChanged || record.fields || record.unit) {
        stack_.push(new Step(*this, name_, std::move(record)));
        dropOldestPastMemoryLimit();
    }
    updateActions();
}

ListHistory::Step *ListHistory::stepAt(int index) const
{
    // Every command on the stack is one of ours.
    return const_cast<Step *>(static_cast<const Step *>(stack_.command(index)));
}

qint64 ListHistory::byteSize() const
{
    qint64 bytes = 0;
    for (int i = 0; i < stack_.count(); ++i)
        bytes += stepAt(i)->byteSize();
    return bytes;
}

void ListHistory::dropOldestPastMemoryLimit()
{
    const int count = stack_.count();
    const int done = stack_.index();
    qint64 bytes = byteSize();
    int drop = 0;
    // Only steps already done go, oldest first; the newest always stays.
    while (bytes > memoryLimit_ && drop < done && drop < count - 1)
        bytes -= stepAt(drop++)->byteSize();
    if (drop == 0)
        return;
    // QUndoStack lets its oldest commands go only by its step limit, and
    // that is set on an empty stack only: the steps that stay are taken out
    // and pushed again, none of them touching the table.
    std::vector<std::pair<QString, Step::Record>> staying;
    for (int i = drop; i < count; ++i)
        staying.emplace_back(stepAt(i)->text(), stepAt(i)->takeRecord());
    stack_.clear();
    for (auto &[name, record] : staying)
        stack_.push(new Step(*this, name, std::move(record)));
    for (int i = done; i < count; ++i) {
        stepAt(stack_.index() - 1)->skipNextUndo();
        stack_.undo();
    }
}

void ListHistory::endIfRowsOrUnitChanged()
{
    if (depth_ == 1 && unitAndDecimals() == unitBefore_ && change_->isEmpty()) {
        depth_ = 0;
        table_.setRecorder(nullptr);
        change_.reset();
        updateActions();
        return;
    }
    end();
}

// The rows are put back by the step's record; the setting is stored again
// and the headings follow it.
void ListHistory::applyUnitAndDecimals(const UnitAndDecimals &values)
{
    settings_.restoreUnitAndDecimals(values);
}

UnitAndDecimals ListHistory::unitAndDecimals() const
{
    return settings_.unitAndDecimals();
}

void ListHistory::setBlocked(bool blocked)
{
    blocked_ = blocked;
    updateActions();
}

void ListHistory::updateActions()
{
    const bool idle = !blocked_ && !isRecording();
    undoAction_->setText(tr("撤销%1").arg(stack_.undoText()).trimmed());
    redoAction_->setText(tr("重做%1").arg(stack_.redoText()).trimmed());
    undoAction_->setEnabled(idle && stack_.canUndo());
    redoAction_->setEnabled(idle && stack_.canRedo());
}

} // namespace pixtally
