#pragma once

#include "pricing/customer_list.h"
#include "pricing/customer_store.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;

namespace pixtally {

class Prompter;

// 添加客户: the customers with their default prices. The list on screen is
// the only copy being edited; it is stored when the dialog closes, however
// it closes (Escape, Enter, the close box). Export stores the list first so
// the backup holds what the dialog shows.
class CustomerDialog : public QDialog
{
    Q_OBJECT

public:
    CustomerDialog(Prompter &prompter, CustomerStore store, QWidget *parent = nullptr);

    const CustomerList &customers() const { return list_; }

    // The five buttons, for the window and the tests.
    void add();
    void modify();
    void remove();
    void exportBackup();
    void importBackup();

    // Selects row `row` as a click on it does (-1: none).
    void selectRow(int row);

    void done(int result) override;

private:
    void showList();
    void say(CustomerMessage message);
    int selectedRow() const;

    Prompter &prompter_;
    CustomerStore store_;
    CustomerList list_;
    bool stored_ = false;

    QLineEdit *nameBox_;
    QLineEdit *priceBox_;
    QTreeWidget *table_;
};

} // namespace pixtally
