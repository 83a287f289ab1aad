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
// it closes (Escape, Enter outside the two boxes, the close box). Export
// stores the list first so the backup holds what the dialog shows. Another
// window may change the customer file meanwhile: storing then asks before
// overwriting that.
//
// Keys: Tab runs name → price → 添加 → 修改 → 删除 → 导出 → 导入 → list and
// round again, Shift+Tab backwards. Enter (Return or the keypad's) in the
// name or price box takes the typed customer into the list, as 添加 does,
// or as 修改 does on the first row of that name when the name is listed;
// the dialog stays open.
//
// A typed customer is one the boxes hold and the list lacks: the name box
// is not empty, the boxes differ from what the dialog last put into them
// (a clicked row) or last took from them (添加, 修改, Enter, a dropped
// customer), and either no row has exactly that name or the typed price,
// when there is one, normalised differs from that row's price normalised
// ("12" and "12.00" are one price). So a row merely clicked, even one
// deleted since, is never a typed customer. Closing with one asks whether
// to take it in: Yes takes it as Enter does and closes (when 添加 refuses
// it, an empty price, its message is shown and the dialog stays), No drops
// it and closes.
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

    // For when the program is told to end while the dialog is open: takes a
    // typed customer into the list as Enter does (one 添加 would refuse is
    // dropped), then stores the list as closing does, but asks nothing.
    // When another window changed the customer file meanwhile, its change
    // stays and this list is written beside it as a backup named with the
    // time ("CustomInfo[2026-12-13_214530].bak"). Then closes the dialog (as
    // rejected) without storing again. Also ends a question about such a
    // change that is still open: its answer no longer counts.
    CustomerStoreResult storeAndCloseWithoutAsking();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the boxes hold that the list lacks (see the rule above).
    struct TypedCustomer
    {
        enum class Kind { None, New, ChangedPrice } kind = Kind::None;
        int row = -1; // the listed row of that name, for ChangedPrice
    };

    TypedCustomer typedCustomer() const;
    // The first row named exactly `name`, -1 when none is.
    int rowNamed(const QString &name) const;
    // Enter in the name or price box: 添加, or 修改 of the row of that name.
    bool takeTyped();
    // Asks about a typed customer before closing; false keeps the dialog open.
    bool offerTyped();
    // The boxes as they are now count as settled: nothing typed is pending.
    void settleBoxes();

    bool addTyped();
    bool modifySelected();
    void showList();
    void showRow(int row);
    void say(CustomerMessage message);
    int selectedRow() const;

    Prompter &prompter_;
    CustomerFileEdit file_;
    CustomerList list_;
    bool stored_ = false;
    // The boxes' texts when the dialog last filled them or took them in.
    QString settledName_;
    QString settledPrice_;

    QLineEdit *nameBox_;
    QLineEdit *priceBox_;
    QTableWidget *table_;
};

} // namespace pixtally
