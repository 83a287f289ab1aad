/*
 * Builds and runs the customer-editing dialog. The constructor reads the customer file once into
 * list_, then lays out two text boxes, five flat buttons and a three-column table. Every edit goes
 * through list_, and showList then redraws the table from it. settledName_ and settledPrice_
 * record what the boxes held when the dialog last filled them or took them in, and typedCustomer
 * compares against them to decide whether closing must ask. Storing happens in done, guarded by
 * stored_ so it runs once, or in storeAndCloseWithoutAsking. After each prompter call that may
 * still be open when the program ends, file_.hasEnded() is checked before anything else is
 * touched.
 */
#include "gui/customer_dialog.h"

#include "common/prompter.h"
#include "gui/controls/flat_button.h"
#include "gui/controls/theme_icon.h"
#include "settings/chooser_folders.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace pixtally {

CustomerDialog::CustomerDialog(Prompter &prompter, CustomerStore store, QWidget *parent)
    : QDialog(parent), prompter_(prompter), file_(std::move(store))
{
    setWindowTitle(tr("添加客户"));
    file_.read();
    // list_ is built from what the read left stored, so the showList call at the end of the
    // constructor shows the saved customers.
    list_ = CustomerList(file_.storedCustomers());

    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    priceBox_ = new QLineEdit(this);
    priceBox_->setObjectName(QStringLiteral("priceBox"));

    // A report of three columns with grid lines; rows are chosen whole.
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName(QStringLiteral("customerList"));
    table_->setShowGrid(true);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setMinimumSectionSize(18);
    // Rows are at least 18 pixels high, or the font height plus 4 when that is more: a 14-pixel
    // font gives 18, a 16-pixel font gives 20.
    table_->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    table_->setHorizontalHeaderLabels({tr("序号"), tr("客户名称"), tr("默认单价(元/㎡)")});
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 50);
    table_->setColumnWidth(1, 200);
    table_->setColumnWidth(2, 200);
    // Tab leaves the list for the name box instead of walking its cells.
    table_->setTabKeyNavigation(false);
    // cellClicked passes the row first, and only the row is used. Filling the boxes and then
    // settling them at once is what keeps a merely clicked row from counting as typed.
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) {
        if (row < 0 || row >= list_.rows().size())
            return;
        nameBox_->setText(list_.rows()[row].customer.name);
        priceBox_->setText(list_.rows()[row].customer.price);
        settleBoxes();
    });

    // Each entry gives one button its object name, its theme icon name, the style icon used when
    // the theme lacks that icon, its label, and the member function its click runs.
    struct DialogButton
    {
        const char *name;
        const char *icon;
        QStyle::StandardPixmap fallback;
        QString text;
        void (CustomerDialog::*run)();
    };
    const DialogButton dialogButtons[] = {
        {"addButton", "list-add", QStyle::SP_FileDialogNewFolder, tr("添加"), &CustomerDialog::add},
        {"modifyButton", "document-edit", QStyle::SP_FileDialogDetailedView, tr("修改"),
         &CustomerDialog::modify},
        {"deleteButton", "edit-delete", QStyle::SP_TrashIcon, tr("删除"), &CustomerDialog::remove},
        {"exportButton", "document-save", QStyle::SP_DialogSaveButton, tr("导出"),
         &CustomerDialog::exportBackup},
        {"importButton", "document-open", QStyle::SP_DialogOpenButton, tr("导入"),
         &CustomerDialog::importBackup},
    };
    auto *buttons = new QHBoxLayout;
    QList<QWidget *> tabOrder{nameBox_, priceBox_};
    for (const DialogButton &look : dialogButtons) {
        auto *button = new FlatButton(ThemeIcon(look.icon, look.fallback, this), look.text, this);
        button->setObjectName(QLatin1String(look.name));
        // look.run is a pointer to a member of this dialog, so the click calls it on this with no
        // arguments.
        connect(button, &FlatButton::clicked, this, look.run);
        buttons->addWidget(button);
        tabOrder << button;
    }
    buttons->addStretch(1);
    tabOrder << table_;
    // Linking each neighbouring pair gives the order name, price, the five buttons in array order,
    // then the table; a list of n widgets makes n-1 links.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("客户名称"), this), 0, 0);
    // The name box spans columns 1 and 2, while the price box shares its row with the unit label
    // in column 2.
    fields->addWidget(nameBox_, 0, 1, 1, 2);
    fields->addWidget(new QLabel(tr("单价"), this), 1, 0);
    fields->addWidget(priceBox_, 1, 1);
    fields->addWidget(new QLabel(tr("元/㎡"), this), 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Stretch factor 1 gives the table all the spare height as the dialog grows.
    layout->addWidget(table_, 1);
    resize(500, 380);
    showList();
}

void CustomerDialog::showList()
{
    // Rows are renumbered and may have gone: no selection outlives them.
    table_->clearSelection();
    // clearContents deletes the items but keeps the row count, which setRowCount then sets to the
    // list's size before each row gets three fresh items.
    table_->clearContents();
    table_->setRowCount(int(list_.rows().size()));
    int row = 0;
    for (const CustomerListRow &entry : list_.rows()) {
        // Column 0 shows the list's own entry.number, not the table row index.
        const QString texts[] = {QString::number(entry.number), entry.customer.name, entry.customer.price};
        for (int column = 0; column < 3; ++column)
            table_->setItem(row, column, new QTableWidgetItem(texts[column]));
        ++row;
    }
}

// Selects a row and brings it into view; the boxes keep what was typed.
void CustomerDialog::showRow(int row)
{
    table_->clearSelection();
    // An out-of-range row, including -1, leaves the table with nothing selected.
    if (row < 0 || row >= table_->rowCount())
        return;
    // setCurrentCell moves the keyboard cursor, selectRow marks the whole row, and scrollToItem
    // brings it into view.
    table_->setCurrentCell(row, 0);
    table_->selectRow(row);
    table_->scrollToItem(table_->item(row, 0));
}

int CustomerDialog::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
    // Takes the lowest top row among the selected ranges; -1 means nothing is selected.
    int first = -1;
    for (const QTableWidgetSelectionRange &range : ranges) {
        if (first < 0 || range.topRow() < first)
            first = range.topRow();
    }
    return first;
}

void CustomerDialog::selectRow(int row)
{
    showRow(row);
    // Emitting cellClicked runs the same lambda a mouse click does, so the boxes are filled and
    // settled too.
    if (row >= 0 && row < table_->rowCount())
        Q_EMIT table_->cellClicked(row, 0);
}

void CustomerDialog::say(CustomerMessage message)
{
    // None means success and stays silent; any other message is shown to the operator as
    // information.
    if (message != CustomerMessage::None)
        prompter_.inform(NoticeTitle(), CustomerMessageText(message));
}

void CustomerDialog::add()
{
    addTyped();
}

void CustomerDialog::modify()
{
    modifySelected();
}

bool CustomerDialog::addTyped()
{
    // list_.add returns None when it took the name and price in, and otherwise a message saying
    // why not.
    const CustomerMessage message = list_.add(nameBox_->text(), priceBox_->text());
    if (message != CustomerMessage::None) {
        say(message);
        return false;
    }
    // Settled before the redraw, so closing right afterwards does not ask about the customer just
    // added.
    settleBoxes();
    showList();
    // Selected, so that 修改 works on it at once.
    showRow(table_->rowCount() - 1);
    return true;
}

bool CustomerDialog::modifySelected()
{
    const int row = selectedRow();
    // The selected row, -1 when there is none, is passed as it is; say shows any refusal before
    // false is returned.
    const CustomerMessage message = list_.modify(row, nameBox_->text(), priceBox_->text());
    say(message);
    if (message != CustomerMessage::None)
        return false;
    settleBoxes();
    showList();
    // The same row is selected again, because showList cleared the selection.
    showRow(row);
    return true;
}

void CustomerDialog::settleBoxes()
{
    settledName_ = nameBox_->text();
    settledPrice_ = priceBox_->text();
}

int CustomerDialog::rowNamed(const QString &name) const
{
    const QList<CustomerListRow> &rows = list_.rows();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // The comparison is exact and case-sensitive; when names repeat, the first match wins.
        if (rows[row].customer.name == name)
            return int(row);
    }
    return -1;
}

CustomerDialog::TypedCustomer CustomerDialog::typedCustomer() const
{
    const QString name = nameBox_->text();
    const QString price = priceBox_->text();
    // Nothing is pending while the name is empty or both boxes still hold the settled texts. After
    // a row is clicked and only its price is retyped, the price differs from settledPrice_, so the
    // checks go on.
    if (name.isEmpty() || (name == settledName_ && price == settledPrice_))
        return {};
    const int row = rowNamed(name);
    if (row < 0)
        return {TypedCustomer::Kind::New, -1};
    // An empty price never counts as a change. Otherwise both prices are normalised before
    // comparing, and a difference yields ChangedPrice carrying that row's index.
    if (!price.isEmpty() && NormalisePrice(price) != NormalisePrice(list_.rows()[row].customer.price))
        return {TypedCustomer::Kind::ChangedPrice, row};
    return {};
}

bool CustomerDialog::takeTyped()
{
    // An empty name goes to 添加, which refuses it with its message.
    const int row = nameBox_->text().isEmpty() ? -1 : rowNamed(nameBox_->text());
    if (row < 0)
        return addTyped();
    // Selecting the named row first is what lets modifySelected find it through selectedRow.
    showRow(row);
    return modifySelected();
}

bool CustomerDialog::offerTyped()
{
    const TypedCustomer typed = typedCustomer();
    if (typed.kind == TypedCustomer::Kind::None)
        return true;
    const QString name = nameBox_->text();
    const QString question = typed.kind == TypedCustomer::Kind::New
                                 ? tr("客户“%1”尚未添加，是否添加？").arg(name)
                                 : tr("客户“%1”的新单价尚未修改，是否修改？").arg(name);
    const Prompter::Answer answer = prompter_.askYesNoCancel(NoticeTitle(), question);
    // Once file_ reports the end, the answer is ignored and false makes done return at once.
    if (file_.hasEnded())
        return false; // the program is ending; the dialog closed without asking
    switch (answer) {
    case Prompter::Answer::Yes:
        // Yes closes the dialog only when takeTyped succeeds; a refused add or modify returns
        // false and the dialog stays open.
        return takeTyped();
    case Prompter::Answer::No:
        settleBoxes(); // dropped: the program's end does not take it in later
        return true;
    case Prompter::Answer::Cancel:
        break;
    }
    return false; // the dialog stays open with what was typed
}

void CustomerDialog::remove()
{
    // list_.remove reports whether a row went, and only then is the table redrawn.
    if (list_.remove(selectedRow()))
        showList();
}

void CustomerDialog::exportBackup()
{
    // An empty list is refused before any file chooser opens.
    if (list_.rows().isEmpty()) {
        say(CustomerMessage::NothingToExport);
        return;
    }
    const QString path =
        ChooseSaveFileOfKind(prompter_, ChooserKind::CustomerBackup, tr("导出"), CustomerBackupDefaultName(),
                             CustomerBackupFilter(), QStringLiteral("bak"), true);
    if (path.isEmpty())
        return;
    // The backup holds what is stored, so the list is stored first, under
    // the same rule as on closing.
    const CustomerStoreResult stored = file_.store(list_.customers(), prompter_);
    if (file_.hasEnded())
        return; // the program is ending; the dialog has closed
    if (stored.outcome == CustomerStoreResult::Outcome::Failed) {
        say(CustomerMessage::ExportFailed);
        return;
    }
    // With KeptTheirs, list_ is rebuilt from the stored customers, so the table matches what the
    // backup will hold.
    if (stored.outcome == CustomerStoreResult::Outcome::KeptTheirs) {
        list_ = CustomerList(file_.storedCustomers());
        showList();
    }
    // Whatever exportBackup returns is shown, and None stays silent.
    say(file_.exportBackup(path));
}

void CustomerDialog::importBackup()
{
    const QString path = ChooseOpenFileOfKind(prompter_, ChooserKind::CustomerBackup, tr("导入"),
                                              CustomerImportFilter(), QStringLiteral("bak"));
    if (path.isEmpty())
        return;
    const CustomerMessage message = file_.importBackup(path);
    // Only Imported reloads list_; any other message leaves the list as it was and is just shown.
    if (message == CustomerMessage::Imported) {
        list_ = CustomerList(file_.storedCustomers());
        showList();
    }
    say(message);
}

void CustomerDialog::keyPressEvent(QKeyEvent *event)
{
    // The boxes and the list let Enter through to here; the buttons take it
    // themselves. In a box it takes the typed customer in, elsewhere it
    // closes the dialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out; any other modifier, such as
    // Ctrl+Enter, falls through to QDialog.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const QWidget *focus = focusWidget();
        if (focus == nameBox_ || focus == priceBox_)
            takeTyped();
        else
            accept();
        return;
    }
    // Other keys, Escape among them, go to QDialog, and a reject from there also ends in done.
    QDialog::keyPressEvent(event);
}

void CustomerDialog::done(int result)
{
    // Stored once, however the dialog closes; a failure is told, not hidden.
    if (!stored_) {
        // A Cancel or a refused take leaves stored_ false, so the next attempt to close asks
        // again.
        if (!offerTyped())
            return;
        // Set before storing, so any later call to done goes straight to QDialog::done.
        stored_ = true;
        const CustomerStoreResult stored = file_.store(list_.customers(), prompter_);
        if (file_.hasEnded())
            return; // the program is ending; the dialog closed without asking
        if (stored.outcome == CustomerStoreResult::Outcome::Failed)
            prompter_.showError(NoticeTitle(), stored.error);
    }
    QDialog::done(result);
}

CustomerStoreResult CustomerDialog::storeAndCloseWithoutAsking()
{
    // Set first, so a later call to done neither asks nor stores again.
    stored_ = true;
    // Nobody can be asked: a typed customer is kept when it can be.
    const TypedCustomer typed = typedCustomer();
    // The results of add and modify are dropped: a customer they refuse is simply not kept.
    if (typed.kind == TypedCustomer::Kind::New)
        (void)list_.add(nameBox_->text(), priceBox_->text());
    else if (typed.kind == TypedCustomer::Kind::ChangedPrice)
        (void)list_.modify(typed.row, nameBox_->text(), priceBox_->text());
    const CustomerStoreResult stored =
        file_.storeWithoutAsking(list_.customers(), QDateTime::currentDateTime());
    // QDialog::done is called directly, which skips this class's done and its questions.
    QDialog::done(QDialog::Rejected);
    return stored;
}

} // namespace pixtally
