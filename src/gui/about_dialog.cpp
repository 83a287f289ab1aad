/*
 * Lays out the about dialog. A 48-pixel copy of the application's window icon sits on the left,
 * with a bold program name and two description lines stacked beside it. Below them is one default
 * accept button, which closes the dialog.
 */
#include "gui/about_dialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pixtally {

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("关于"));

    auto *icon = new QLabel(this);
    icon->setPixmap(QGuiApplication::windowIcon().pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    auto *name = new QLabel(tr("图片尺寸统计工具1.8 版"), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto *line1 = new QLabel(tr("本软件能对文件夹里的图片自动扫描尺寸并统计出面积和价"), this);
    auto *line2 = new QLabel(tr("格，是冲印、影楼、后期制作、设计工作室等行业的必备工具。"), this);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(tr("确定"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addSpacing(6);
    texts->addWidget(line1);
    texts->addWidget(line2);
    // The stretch keeps the texts at the top when the dialog is taller than they need.
    texts->addStretch(1);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    // Stretch factor 1 gives any extra width to the texts rather than to the icon.
    row->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
}

} // namespace pixtally
