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

namespace {

} // namespace

CustomerDialog::CustomerDialog(Prompter &prompter, CustomerStore store, QWidget *parent)
    : QDialog(parent), prompter_(prompter), file_(std::move(store))
{
    setWindowTitle(tr("添加客户"));
    file_.read();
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
    table_->verticalHeader()->setDefaultSectionSize(std::max(18, fontMetrics().height() + 4));
    table_->setHorizontalHeaderLabels({tr("序号"), tr("客户名称"), tr("默认单价(元/㎡)")});
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(0, 50);
    table_->setColumnWidth(1, 200);
    table_->setColumnWidth(2, 200);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row) {
        if (row < 0 || row >= list_.rows().size())
            return;
        nameBox_->setText(list_.rows()[row].customer.name);
        priceBox_->setText(list_.rows()[row].customer.price);
    });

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
    for (const DialogButton &look : dialogButtons) {
        auto *button = new FlatButton(ThemeIcon(look.icon, look.fallback, this), look.text, this);
        button->setObjectName(QLatin1String(look.name));
        connect(button, &FlatButton::clicked, this, look.run);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(tr("客户名称"), this), 0, 0);
    fields->addWidget(nameBox_, 0, 1, 1, 2);
    fields->addWidget(new QLabel(tr("单价"), this), 1, 0);
    fields->addWidget(priceBox_, 1, 1);
    fields->addWidget(new QLabel(tr("元/㎡"), this), 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(table_, 1);
    resize(500, 380);
    showList();
}

void CustomerDialog::showList()
{
    // Rows are renumbered and may have gone: no selection outlives them.
    table_->clearSelection();
    table_->clearContents();
    table_->setRowCount(int(list_.rows().size()));
    int row = 0;
    for (const CustomerListRow &entry : list_.rows()) {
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
    if (row < 0 || row >= table_->rowCount())
        return;
    table_->setCurrentCell(row, 0);
    table_->selectRow(row);
    table_->scrollToItem(table_->item(row, 0));
}

int CustomerDialog::selectedRow() const
{
    const QList<QTableWidgetSelectionRange> ranges = table_->selectedRanges();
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
    if (row >= 0 && row < table_->rowCount())
        Q_EMIT table_->cellClicked(row, 0);
}

void CustomerDialog::say(CustomerMessage message)
{
    if (message != CustomerMessage::None)
        prompter_.inform(NoticeTitle(), CustomerMessageText(message));
}

void CustomerDialog::add()
{
    const CustomerMessage message = list_.add(nameBox_->text(), priceBox_->text());
    if (message != CustomerMessage::None) {
        say(message);
        return;
    }
    showList();
    // Selected, so that 修改 works on it at once.
    showRow(table_->rowCount() - 1);
}

void CustomerDialog::modify()
{
    const int row = selectedRow();
    const CustomerMessage message = list_.modify(row, nameBox_->text(), priceBox_->text());
    say(message);
    if (message == CustomerMessage::None) {
        showList();
        showRow(row);
    }
}

void CustomerDialog::remove()
{
    if (list_.remove(selectedRow()))
        showList();
}

void CustomerDialog::exportBackup()
{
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
    if (stored.outcome == CustomerStoreResult::Outcome::KeptTheirs) {
        list_ = CustomerList(file_.storedCustomers());
        showList();
    }
    say(file_.exportBackup(path));
}

void CustomerDialog::importBackup()
{
    const QString path = ChooseOpenFileOfKind(prompter_, ChooserKind::CustomerBackup, tr("导入"),
                                              CustomerImportFilter(), QStringLiteral("bak"));
    if (path.isEmpty())
        return;
    const CustomerMessage message = file_.importBackup(path);
    if (message == CustomerMessage::Imported) {
        list_ = CustomerList(file_.storedCustomers());
        showList();
    }
    say(message);
}

void CustomerDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter closes the dialog from its boxes and its list, which let it
    // through; the buttons take it themselves.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CustomerDialog::done(int result)
{
    // Stored once, however the dialog closes; a failure is told, not hidden.
    if (!stored_) {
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
    stored_ = true;
    const CustomerStoreResult stored =
        file_.storeWithoutAsking(list_.customers(), QDateTime::currentDateTime());
    QDialog::done(QDialog::Rejected);
    return stored;
}

} // namespace pixtally
