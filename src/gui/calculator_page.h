#pragma once

#include "pricing/calculator.h"

#include <QWidget>

class QLineEdit;

namespace pixtally {

// The third tab page: what a print of a given size costs, without scanning.
// The operator types a pixel size and a resolution and reads the printed
// size, area and price, or types a printed size and reads the pixels needed.
// A field leaving the keyboard focus recomputes the others; the page works
// on its own nine fields only, never on the result list or the settings.
class CalculatorPage : public QWidget
{
    Q_OBJECT

public:
    explicit CalculatorPage(QWidget *parent = nullptr);

    CalculatorFields fields() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Recompute { FromPixels, FromSize, FromArea };

    QLineEdit *addField(const char *objectName, const QString &text, Recompute recompute);
    void recompute(Recompute which);
    void showFields(const CalculatorFields &fields);

    QList<std::pair<QLineEdit *, Recompute>> triggers_;
    QLineEdit *pixelWidth_;
    QLineEdit *pixelHeight_;
    QLineEdit *resolution_;
    QLineEdit *printedWidth_;
    QLineEdit *printedHeight_;
    QLineEdit *area_;
    QLineEdit *quantity_;
    QLineEdit *unitPrice_;
    QLineEdit *total_;
};

} // namespace pixtally
