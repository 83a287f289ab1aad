/*
 * Builds the calculator page from nine QLineEdits in a three-by-three grid of label, field and
 * unit, and recomputes them when one loses focus. Each field is registered in triggers_ with the
 * recomputation it starts. The pixel, resolution, quantity, price and total fields start
 * RecomputeFromPixels, the printed sizes RecomputeFromSize and the area RecomputeFromArea. The
 * event filter finds the field in triggers_ and reads all nine texts into a CalculatorFields. It
 * then lets the chosen function rewrite that struct and writes back only the texts that changed.
 */
#include "gui/calculator_page.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace pixtally {

CalculatorPage::CalculatorPage(QWidget *parent) : QWidget(parent)
{
    // A default CalculatorFields gives each field its starting text.
    const CalculatorFields start;
    // Created row by row, left to right: the keyboard order.
    pixelWidth_ = addField("calcPixelWidth", start.pixelWidth, Recompute::FromPixels);
    pixelHeight_ = addField("calcPixelHeight", start.pixelHeight, Recompute::FromPixels);
    resolution_ = addField("calcResolution", start.resolution, Recompute::FromPixels);
    printedWidth_ = addField("calcPrintedWidth", start.printedWidth, Recompute::FromSize);
    printedHeight_ = addField("calcPrintedHeight", start.printedHeight, Recompute::FromSize);
    area_ = addField("calcArea", start.area, Recompute::FromArea);
    quantity_ = addField("calcQuantity", start.quantity, Recompute::FromPixels);
    unitPrice_ = addField("calcUnitPrice", start.unitPrice, Recompute::FromPixels);
    total_ = addField("calcTotal", start.total, Recompute::FromPixels);

    auto *block = new QGroupBox(this);
    block->setObjectName(QStringLiteral("calculatorBlock"));
    auto *grid = new QGridLayout(block);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(10);
    grid->setContentsMargins(16, 14, 16, 14);

    struct Cell
    {
        QString label;
        QLineEdit *field;
        QString unit;
    };
    const QList<std::pair<QString, QList<Cell>>> rows = {
        {tr("像素尺寸："),
         {{tr("宽"), pixelWidth_, tr("像素")},
          {tr("高"), pixelHeight_, tr("像素")},
          {tr("分辨率"), resolution_, tr("像素/英寸")}}},
        {tr("输出尺寸："),
         {{tr("宽"), printedWidth_, tr("厘米")},
          {tr("高"), printedHeight_, tr("厘米")},
          {tr("面积"), area_, tr("㎡")}}},
        {tr("计算价格："),
         {{tr("数量"), quantity_, QString()},
          {tr("单价"), unitPrice_, tr("元/㎡")},
          {tr("总金额"), total_, tr("元")}}},
    };
    for (int r = 0; r < rows.size(); ++r) {
        grid->addWidget(new QLabel(rows[r].first, block), r, 0);
        for (int c = 0; c < rows[r].second.size(); ++c) {
            const Cell &cell = rows[r].second[c];
            // Each cell takes three columns plus one spacer, so cells start at columns 1, 5 and 9
            // and columns 4 and 8 stay empty; column 0 holds the row heading.
            const int column = 1 + c * 4;
            grid->addWidget(new QLabel(cell.label, block), r, column, Qt::AlignRight);
            grid->addWidget(cell.field, r, column + 1);
            grid->addWidget(new QLabel(cell.unit, block), r, column + 2);
        }
    }
    // The empty columns 4 and 8 get a minimum of 18 pixels, so one cell's unit does not touch the
    // next cell's label.
    for (int column : {4, 8})
        grid->setColumnMinimumWidth(column, 18);
    block->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Extra room goes half before and half after the block, so it stays
    // centred at its own size however the page is resized.
    auto *page = new QGridLayout(this);
    page->addWidget(block, 1, 1);
    page->setRowStretch(0, 1);
    page->setRowStretch(2, 1);
    page->setColumnStretch(0, 1);
    page->setColumnStretch(2, 1);
}

QLineEdit *CalculatorPage::addField(const char *objectName, const QString &text, Recompute recompute)
{
    auto *field = new QLineEdit(text, this);
    field->setObjectName(QLatin1String(objectName));
    field->setAlignment(Qt::AlignCenter);
    QFont font = field->font();
    font.setWeight(QFont::ExtraBold);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 255));
    field->setPalette(palette);
    // Wide enough for seven digits plus 16 pixels, whatever the font.
    field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    // The page filters the field's events so that eventFilter sees its focus loss.
    field->installEventFilter(this);
    // Recorded with its recomputation for eventFilter to look up.
    triggers_.append({field, recompute});
    return field;
}

bool CalculatorPage::eventFilter(QObject *watched, QEvent *event)
{
    // Every loss of the focus counts, changed or not, except to the field's
    // own context menu, which leaves the operator in the field.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // The first entry whose field matches decides which recomputation runs.
        for (const auto &[field, which] : std::as_const(triggers_)) {
            if (field == watched) {
                recompute(which);
                break;
            }
        }
    }
    // The event is passed on, not consumed, so the field still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

CalculatorFields CalculatorPage::fields() const
{
    CalculatorFields f;
    f.pixelWidth = pixelWidth_->text();
    f.pixelHeight = pixelHeight_->text();
    f.resolution = resolution_->text();
    f.printedWidth = printedWidth_->text();
    f.printedHeight = printedHeight_->text();
    f.area = area_->text();
    f.quantity = quantity_->text();
    f.unitPrice = unitPrice_->text();
    f.total = total_->text();
    return f;
}

void CalculatorPage::showFields(const CalculatorFields &f)
{
    const std::pair<QLineEdit *, QString> texts[] = {
        {pixelWidth_, f.pixelWidth},     {pixelHeight_, f.pixelHeight},     {resolution_, f.resolution},
        {printedWidth_, f.printedWidth}, {printedHeight_, f.printedHeight}, {area_, f.area},
        {quantity_, f.quantity},         {unitPrice_, f.unitPrice},         {total_, f.total},
    };
    // Only changed texts are set, so a field whose text stays the same keeps its cursor and undo
    // history.
    for (const auto &[field, text] : texts) {
        if (field->text() != text)
            field->setText(text);
    }
}

void CalculatorPage::recompute(Recompute which)
{
    // All nine fields are read, so the chosen function sees the latest entries in every field.
    CalculatorFields f = fields();
    switch (which) {
    case Recompute::FromPixels:
        RecomputeFromPixels(f);
        break;
    case Recompute::FromSize:
        RecomputeFromSize(f);
        break;
    case Recompute::FromArea:
        RecomputeFromArea(f);
        break;
    }
    // Writing back cannot start another recompute, since only a focus loss does and setting text
    // does not.
    showFields(f);
}

} // namespace pixtally
