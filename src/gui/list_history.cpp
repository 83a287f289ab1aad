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

// At least a hundred steps back; each keeps only what it changed.
constexpr int kUndoLimit = 100;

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
    Step(ListHistory &history, const QString &name, std::unique_ptr<TableChange> change)
        : QUndoCommand(name), history_(history), change_(std::move(change))
    {
    }

    std::optional<std::pair<JobBoxes, JobBoxes>> boxes;
    std::optional<std::pair<UnitAndDecimals, UnitAndDecimals>> unit;

    void undo() override
    {
        const Replaying replaying(history_);
        change_->undo(history_.table_);
        if (unit)
            history_.applyUnitAndDecimals(unit->first);
        if (boxes)
            history_.showBoxes_(boxes->first);
    }

    void redo() override
    {
        // Pushed after it was done: the first redo is the doing itself.
        if (done_) {
            done_ = false;
            return;
        }
        const Replaying replaying(history_);
        change_->redo(history_.table_);
        if (unit)
            history_.applyUnitAndDecimals(unit->second);
        if (boxes)
            history_.showBoxes_(boxes->second);
    }

private:
    struct Replaying
    {
        explicit Replaying(ListHistory &h) : history(h) { history.replaying_ = true; }
        ~Replaying() { history.replaying_ = false; }
        ListHistory &history;
    };

    ListHistory &history_;
    std::unique_ptr<TableChange> change_;
    bool done_ = true;
};

ListHistory::ListHistory(ResultTable &table, LiveSettings &settings, std::function<JobBoxes()> readBoxes,
                         std::function<void(const JobBoxes &)> showBoxes, QWidget *window)
    : QObject(window), table_(table), settings_(settings), readBoxes_(std::move(readBoxes)),
      showBoxes_(std::move(showBoxes))
{
    stack_.setUndoLimit(kUndoLimit);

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

void ListHistory::begin(const QString &name, int keep, const std::optional<JobBoxes> &boxesBefore)
{
    if (depth_++ > 0) {
        keep_ |= keep;
        return;
    }
    name_ = name;
    keep_ = keep;
    change_ = std::make_unique<TableChange>();
    boxesBefore_ = boxesBefore ? *boxesBefore : readBoxes_();
    unitBefore_ = unitAndDecimals();
    table_.setRecorder(change_.get());
    updateActions();
}

void ListHistory::end()
{
    if (depth_ == 0 || --depth_ > 0)
        return;
    table_.setRecorder(nullptr);
    const bool tableChanged = !change_->isEmpty();
    auto step = std::make_unique<Step>(*this, name_, std::move(change_));
    const JobBoxes boxesAfter = readBoxes_();
    if ((keep_ & Boxes) && boxesAfter != boxesBefore_)
        step->boxes.emplace(boxesBefore_, boxesAfter);
    const UnitAndDecimals unitAfter = unitAndDecimals();
    if ((keep_ & UnitDecimals) && unitAfter != unitBefore_)
        step->unit.emplace(unitBefore_, unitAfter);
    if (tableChanged || step->boxes || step->unit)
        stack_.push(step.release());
    updateActions();
}

void ListHistory::endIfUnitOrDecimalsChanged()
{
    if (depth_ == 1 && unitAndDecimals() == unitBefore_) {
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
