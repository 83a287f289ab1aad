#include "gui/customer_dialog.h"

#include "common/prompter.h"
#include "gui/controls/flat_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace pixtally {

namespace {

const QString kTitle = QStringLiteral("提示");

} // namespace

CustomerDialog::CustomerDialog(Prompter &prompter, CustomerStore store, QWidget *parent)
    : QDialog(parent), prompter_(prompter), store_(std::move(store)), list_(store_.load())
{
    setWindowTitle(QStringLiteral("添加客户"));

    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName(QStringLiteral("nameBox"));
    priceBox_ = new QLineEdit(this);
    priceBox_->setObjectName(QStringLiteral("priceBox"));

    table_ = new QTreeWidget(this);
    table_->setObjectName(QStringLiteral("customerList"));
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setAllColumnsShowFocus(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setHeaderLabels(
        {QStringLiteral("序号"), QStringLiteral("客户名称"), QStringLiteral("默认单价(元/㎡)")});
    table_->header()->resizeSection(0, 50);
    table_->header()->resizeSection(1, 200);
    table_->header()->resizeSection(2, 200);
    table_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setStyleSheet(QStringLiteral("QTreeView::item { min-height: 18px; }"));
    connect(table_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const int row = table_->indexOfTopLevelItem(item);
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
        {"addButton", "list-add", QStyle::SP_FileDialogNewFolder, QStringLiteral("添加"),
         &CustomerDialog::add},
        {"modifyButton", "document-edit", QStyle::SP_FileDialogDetailedView, QStringLiteral("修改"),
         &CustomerDialog::modify},
        {"deleteButton", "edit-delete", QStyle::SP_TrashIcon, QStringLiteral("删除"),
         &CustomerDialog::remove},
        {"exportButton", "document-save", QStyle::SP_DialogSaveButton, QStringLiteral("导出"),
         &CustomerDialog::exportBackup},
        {"importButton", "document-open", QStyle::SP_DialogOpenButton, QStringLiteral("导入"),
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
    fields->addWidget(new QLabel(QStringLiteral("客户名称"), this), 0, 0);
    fields->addWidget(nameBox_, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("单价"), this), 1, 0);
    fields->addWidget(priceBox_, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("元/㎡"), this), 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(table_, 1);
    resize(500, 380);
    showList();
}

void CustomerDialog::showList()
{
    table_->clear();
    for (const CustomerListRow &row : list_.rows()) {
        auto *item = new QTreeWidgetItem(table_);
        item->setText(0, QString::number(row.number));
        item->setText(1, row.customer.name);
        item->setText(2, row.customer.price);
    }
}

int CustomerDialog::selectedRow() const
{
    const QList<QTreeWidgetItem *> selected = table_->selectedItems();
    int first = -1;
    for (QTreeWidgetItem *item : selected) {
        const int row = table_->indexOfTopLevelItem(item);
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

void CustomerDialog::selectRow(int row)
{
    table_->clearSelection();
    if (QTreeWidgetItem *item = table_->topLevelItem(row)) {
        item->setSelected(true);
        Q_EMIT table_->itemClicked(item, 0);
    }
}

void CustomerDialog::say(CustomerMessage message)
{
    if (message != CustomerMessage::None)
        prompter_.inform(kTitle, CustomerMessageText(message));
}

void CustomerDialog::add()
{
    const CustomerMessage message = list_.add(nameBox_->text(), priceBox_->text());
    if (message != CustomerMessage::None) {
        say(message);
        return;
    }
    showList();
    table_->scrollToItem(table_->topLevelItem(table_->topLevelItemCount() - 1));
}

void CustomerDialog::modify()
{
    const int row = selectedRow();
    const CustomerMessage message = list_.modify(row, nameBox_->text(), priceBox_->text());
    say(message);
    if (message == CustomerMessage::None) {
        showList();
        selectRow(row);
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
    const QString path = prompter_.chooseSaveFile(QStringLiteral("导出"), CustomerBackupDefaultName(),
                                                  CustomerBackupFilter(), true);
    if (path.isEmpty())
        return;
    say(store_.exportBackup(list_.customers(), path));
}

void CustomerDialog::importBackup()
{
    const QString path = prompter_.chooseOpenFile(QStringLiteral("导入"), CustomerImportFilter());
    if (path.isEmpty())
        return;
    const CustomerMessage message = store_.importBackup(path);
    if (message == CustomerMessage::Imported) {
        list_ = CustomerList(store_.load());
        showList();
    }
    say(message);
}

void CustomerDialog::done(int result)
{
    // Stored once, however the dialog closes; a failure is told, not hidden.
    if (!stored_) {
        stored_ = true;
        if (const std::optional<QString> error = store_.save(list_.customers()))
            prompter_.showError(kTitle, *error);
    }
    QDialog::done(result);
}

} // namespace pixtally
