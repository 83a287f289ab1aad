#pragma once

#include "pricing/customer_file_edit.h"
#include "pricing/customer_list.h"
#include "pricing/customer_store.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace pixtally {

class Prompter;

// 添加客户: the customers with their default prices. The list on screen is
// the only copy being edited; it is stored when the dialog closes, however
// it closes (Escape, Enter, the close box). Export stores the list first so
// the backup holds what the dialog shows. Another window may change the
// customer file meanwhile: storing then asks before overwriting that.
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

    // For when the program is told to end while the dialog is open: stores
    // the list as closing does, but asks nothing. When another window
    // changed the customer file meanwhile, its change stays and this list is
    // written beside it as a backup named with the time
    // ("CustomInfo[2026-12-13_214530].bak"). Then closes the dialog (as
    // rejected) without storing again. Also ends a question about such a
    // change that is still open: its answer no longer counts.
    CustomerStoreResult storeAndCloseWithoutAsking();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showList();
    void showRow(int row);
    void say(CustomerMessage message);
    int selectedRow() const;

    Prompter &prompter_;
    CustomerFileEdit file_;
    CustomerList list_;
    bool stored_ = false;

    QLineEdit *nameBox_;
    QLineEdit *priceBox_;
    QTableWidget *table_;
};

} // namespace pixtally
