// The main window's bars: the command buttons on top, the unit price and
// totals row above the list, the status line at the bottom. Every button
// shows an action of WindowActions.

#include "gui/controls/flat_button.h"
#include "gui/controls/menu_button.h"
#include "gui/controls/theme_icon.h"
#include "gui/customer_box.h"
#include "gui/main_window.h"
#include "gui/window_actions.h"
#include "pricing/customer_store.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStyle>

namespace pixtally {

namespace {

// The figures the operator reads at a glance: heavy blue text.
void PaintBoldBlue(QWidget *widget, QFont::Weight weight, QPalette::ColorRole textRole)
{
    // Copies the widget's font and palette, changes the weight and one colour role, and sets both
    // back, since a change to the copies alone does not reach the widget. The role picks which
    // text turns blue: WindowText for a label's own text, Text for what is typed in an edit box.
    QFont font = widget->font();
    font.setWeight(weight);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(textRole, QColor(0, 0, 255));
    widget->setPalette(palette);
}

// The label is parented to `parent`, so it is deleted with it; the caller only places it.
QLabel *BoldBlueLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    PaintBoldBlue(label, QFont::Bold, QPalette::WindowText);
    return label;
}

// A label that takes the keyboard to `buddy` with Alt and its letter.
QLabel *BuddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    // With an "&" letter in `text`, Alt and that letter moves the focus to `buddy`, so the buddy
    // must already exist when the label is made.
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// The object name lets the button be found with findChild; the drop-down menu opens the actions
// given to actionMenu.
MenuButton *NewMenuButton(const QIcon &icon, const QString &text, QMenu *menu, const char *name,
                          QWidget *parent)
{
    auto *button = new MenuButton(icon, text, parent);
    button->setObjectName(QLatin1String(name));
    button->setDropDownMenu(menu);
    return button;
}

FlatButton *NewActionButton(QAction *action, const char *name, QWidget *parent)
{
    auto *button = new FlatButton(action, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

// The menu is parented to the window, which deletes it. Adding actions to a menu does not move
// their ownership, so a menu item triggers the same QAction that WindowActions holds and that
// other buttons or keys show.
QMenu *MainWindow::actionMenu(const QList<QAction *> &actions)
{
    auto *menu = new QMenu(this);
    menu->addActions(actions);
    return menu;
}

// Dereferences actions_, so it runs only once the actions exist. As a side effect it sets noteBox_
// and customerBox_, which stay null until then.
QWidget *MainWindow::buildToolbar()
{
    const WindowActions &a = *actions_;
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    // Zero margins keep the bar's buttons in line with the rest of the window's layout instead of
    // indenting them twice.
    row->setContentsMargins(0, 0, 0, 0);

    FlatButton *settingsButton = NewActionButton(a.settings, "settingsButton", bar);
    MenuButton *exportButton =
        NewMenuButton(ThemeIcon("document-export", QStyle::SP_DialogSaveButton, this), tr("导出"),
                      actionMenu({a.exportText, a.exportExcel}), "exportButton", bar);
    MenuButton *mergeButton =
        NewMenuButton(ThemeIcon("view-sort", QStyle::SP_FileDialogListView, this), tr("合并"),
                      actionMenu({a.mergeSameSize, a.mergeWithinFolder}), "mergeButton", bar);
    FlatButton *printButton = NewActionButton(a.print, "printButton", bar);

    noteBox_ = new QLineEdit(bar);
    noteBox_->setObjectName(QStringLiteral("noteBox"));
    noteBox_->setMinimumWidth(160);
    // The label is made after noteBox_ because setBuddy needs the box itself.
    QLabel *noteLabel = BuddyLabel(tr(" 备注(&N)"), noteBox_, bar);

    auto *separator = new QFrame(bar);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    customerBox_ = new CustomerBox(CustomerStore(), bar);
    customerBox_->setObjectName(QStringLiteral("customerBox"));
    customerBox_->setMinimumWidth(140);
    // A picked customer hands its price and the box's previous text to priceRowsForCustomer; the
    // "add customer" choice opens the customer dialog instead.
    connect(customerBox_, &CustomerBox::customerPicked, this, &MainWindow::priceRowsForCustomer);
    connect(customerBox_, &CustomerBox::addCustomerChosen, this, &MainWindow::editCustomers);
    QLabel *customerLabel = BuddyLabel(tr("客户(&C)"), customerBox_, bar);

    MenuButton *helpButton = NewMenuButton(style()->standardIcon(QStyle::SP_MessageBoxQuestion), tr("帮助"),
                                           actionMenu({a.visitHomePage, a.about}), "helpButton", bar);

    // Spare width is shared 1 to 2 between the note box and the stretch before help. For example,
    // 300 spare pixels give the note box about 100 and the gap about 200, which keeps the help
    // button at the right edge.
    row->addWidget(settingsButton);
    row->addWidget(exportButton);
    row->addWidget(mergeButton);
    row->addWidget(printButton);
    row->addSpacing(8);
    row->addWidget(noteLabel);
    row->addWidget(noteBox_, 1);
    row->addWidget(separator);
    row->addWidget(customerLabel);
    row->addWidget(customerBox_);
    row->addStretch(2);
    row->addWidget(helpButton);
    return bar;
}

QWidget *MainWindow::buildTotalsRow(QWidget *parent)
{
    // Needs both actions_ and an already made unitPriceBox_: the box is dereferenced at once and
    // only moved into this bar, not created here.
    const WindowActions &a = *actions_;
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    // Made before the pages, which read it; placed here.
    unitPriceBox_->setParent(bar);
    unitPriceBox_->setObjectName(QStringLiteral("unitPriceBox"));
    unitPriceBox_->setAlignment(Qt::AlignCenter);
    PaintBoldBlue(unitPriceBox_, QFont::ExtraBold, QPalette::Text);
    // Measured after PaintBoldBlue, so the width fits "0000.00" in the extra-bold font; 16 pixels
    // are added for the frame and padding. If the text measures 60 pixels, the box is fixed at 76.
    unitPriceBox_->setFixedWidth(unitPriceBox_->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) +
                                 16);
    QLabel *priceLabel = BuddyLabel(tr("单价(&P)："), unitPriceBox_, bar);

    MenuButton *applyButton =
        NewMenuButton(ThemeIcon("dialog-ok-apply", QStyle::SP_DialogApplyButton, this), tr("应用"),
                      actionMenu({a.applyToSelectedRows, a.applyToAllRows}), "applyButton", bar);

    // The three figures start at "0"; each is a bold blue label so it stands out from the plain
    // unit labels around it.
    filesLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    filesLabel_->setObjectName(QStringLiteral("filesLabel"));
    areaLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    areaLabel_->setObjectName(QStringLiteral("areaLabel"));
    amountLabel_ = BoldBlueLabel(QStringLiteral("0"), bar);
    amountLabel_->setObjectName(QStringLiteral("amountLabel"));

    previewSwitch_ = new QCheckBox(tr("预览"), bar);
    previewSwitch_->setObjectName(QStringLiteral("previewSwitch"));
    // Ticking or unticking the box passes its new state straight to setPreviewOn.
    connect(previewSwitch_, &QCheckBox::toggled, this, &MainWindow::setPreviewOn);

    MenuButton *saveButton =
        NewMenuButton(ThemeIcon("document-save", QStyle::SP_DialogSaveButton, this), tr("保存"),
                      actionMenu({a.saveList, a.importList, a.restoreKeptList}), "saveButton", bar);

    // The widgets are added in reading order, with the fixed unit labels between the figures; the
    // stretch pushes the save menu and the row buttons to the right edge.
    row->addWidget(priceLabel);
    row->addWidget(unitPriceBox_);
    row->addWidget(new QLabel(tr("元/㎡"), bar));
    row->addWidget(applyButton);
    row->addSpacing(8);
    row->addWidget(new QLabel(tr("扫描文件"), bar));
    row->addWidget(filesLabel_);
    row->addWidget(new QLabel(tr("个，"), bar));
    row->addWidget(new QLabel(tr("总面积"), bar));
    row->addWidget(areaLabel_);
    row->addWidget(new QLabel(tr("㎡，"), bar));
    row->addWidget(new QLabel(tr("总金额"), bar));
    row->addWidget(amountLabel_);
    row->addWidget(new QLabel(tr("元"), bar));
    row->addSpacing(8);
    row->addWidget(previewSwitch_);
    row->addStretch(1);
    row->addWidget(saveButton);
    row->addWidget(NewActionButton(a.blankRow, "blankRowButton", bar));
    row->addWidget(NewActionButton(a.deleteRows, "deleteButton", bar));
    row->addWidget(NewActionButton(a.clearTable, "clearButton", bar));
    return bar;
}

QWidget *MainWindow::buildStatusRow()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    statusLabel_ = new QLabel(tr("状态：就绪"), bar);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    progressBar_ = new QProgressBar(bar);
    progressBar_->setObjectName(QStringLiteral("scanProgress"));
    progressBar_->setMaximumWidth(220);
    // Capping the height at the status label's size hint keeps the progress bar from making the
    // status line taller than its text.
    progressBar_->setMaximumHeight(statusLabel_->sizeHint().height());
    // The bar shows no percentage text and starts hidden; progressLabel_ beside it starts empty.
    progressBar_->setTextVisible(false);
    progressBar_->hide();
    progressLabel_ = new QLabel(bar);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    // Shown while the list is not safe from a crash.
    protectionWarning_ = new QLabel(bar);
    protectionWarning_->setObjectName(QStringLiteral("protectionWarning"));
    // Only the WindowText role is changed, so the warning is drawn in red while the rest of the
    // warning label's palette stays as the window's.
    QPalette warningColours = protectionWarning_->palette();
    warningColours.setColor(QPalette::WindowText, QColor(200, 0, 0));
    protectionWarning_->setPalette(warningColours);
    protectionWarning_->hide();
    // The stretch at the end keeps the status, warning and progress widgets packed to the left in
    // this order.
    row->addWidget(statusLabel_);
    row->addSpacing(12);
    row->addWidget(protectionWarning_);
    row->addWidget(progressBar_);
    row->addWidget(progressLabel_);
    row->addStretch(1);
    return bar;
}

} // namespace pixtally
