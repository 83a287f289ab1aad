#include "gui/settings_dialog.h"

#include "common/numbers.h"
#include "gui/controls/typed_text_combo.h"
#include "results/result_columns.h"
#include "settings/length_unit.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace pixtally {

namespace {

// The column boxes in the order the dialog shows them, with the column each
// one sizes and the width a checked box gives it.
struct ColumnBox
{
    int column;
    const char *objectName;
    const char *text;
    int width;
};
constexpr std::array<ColumnBox, 12> kColumnBoxes = {{
    {ColumnFolderName, "showFolderName", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "文件夹名"), 200},
    {ColumnFileName, "showFileName", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "文件名"), 200},
    {ColumnAmount, "showAmount", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "金额"), 90},
    {ColumnWidth, "showWidth", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "宽"), 90},
    {ColumnHeight, "showHeight", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "高"), 90},
    {ColumnQuantity, "showQuantity", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "数量"), 90},
    {ColumnPixelSize, "showPixelSize", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "像素尺寸"), 90},
    {ColumnResolution, "showResolution", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "分辨率"), 90},
    {ColumnColorDepth, "showColorDepth", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "色深"), 90},
    {ColumnArea, "showArea", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "面积"), 90},
    {ColumnUnitPrice, "showUnitPrice", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "单价"), 90},
    {ColumnFolderPath, "showFolderPath", QT_TRANSLATE_NOOP("pixtally::SettingsDialog", "文件路径"), 90},
}};

constexpr int kLowestRowHeight = 1;
constexpr int kHighestRowHeight = 300;

// The print row height: an edit whose arrows (and the Up and Down keys) step
// the number in it between 1 and 300. The text itself is free, as Config.dat
// may hold anything; a step starts from the number the text begins with.
class StepBox : public QAbstractSpinBox
{
public:
    using QAbstractSpinBox::QAbstractSpinBox;

    void stepBy(int steps) override
    {
        const qint64 start = ParseLeadingInt(lineEdit()->text());
        const qint64 value = std::clamp<qint64>(start + steps, kLowestRowHeight, kHighestRowHeight);
        lineEdit()->setText(QString::number(value));
        lineEdit()->selectAll();
    }

    QSize sizeHint() const override
    {
        QSize size = QAbstractSpinBox::sizeHint();
        size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 40);
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    QValidator::State validate(QString &, int &) const override { return QValidator::Acceptable; }
};

// The footer box separates lines with "\n" (Shift+Enter makes a line
// separator); the settings store takes CR LF.
QString FooterForStore(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString FooterForBox(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString SettingsDialog::HelperPath(const QString &programPath)
{
    return QFileInfo(programPath).absoluteDir().filePath(QStringLiteral("pixtally-shellbind"));
}

SettingsDialog::SettingsDialog(LiveSettings &settings, std::function<ColumnWidths()> listWidths,
                               const QString &programPath, QWidget *parent)
    : QDialog(parent), settings_(settings), listWidths_(std::move(listWidths)), programPath_(programPath)
{
    setWindowTitle(tr("设置"));
    const DialogSettingsShown shown = ReadDialogSettings();
    const DialogSettings &v = shown.values;

    fileManagerBox_ = new QCheckBox(tr("在系统文件夹的右键菜单中添加“用Velmor图片尺寸工具扫描...”"), this);
    fileManagerBox_->setObjectName(QStringLiteral("fileManagerBox"));
    fileManagerBox_->setChecked(v.fileManagerEntry);
    connect(fileManagerBox_, &QCheckBox::clicked, this, &SettingsDialog::runFileManagerHelper);

    alertBox_ = new QCheckBox(tr("当扫描图片的分辨率低于"), this);
    alertBox_->setObjectName(QStringLiteral("alertBox"));
    alertBox_->setChecked(v.markLowResolution);
    alertThreshold_ = new QLineEdit(v.lowResolutionThreshold, this);
    alertThreshold_->setObjectName(QStringLiteral("alertThreshold"));
    alertThreshold_->setFixedWidth(
        alertThreshold_->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    alertThreshold_->setEnabled(v.markLowResolution);
    connect(alertBox_, &QCheckBox::clicked, alertThreshold_, &QLineEdit::setEnabled);

    // The box speaks the window's language; Config.dat keeps the unit's own text.
    unitBox_ = choiceBox(
        "unitBox",
        {UnitCaption(LengthUnit::Centimetre), UnitCaption(LengthUnit::Metre), UnitCaption(LengthUnit::Inch)},
        UnitTextShown(v.lengthUnit));
    // Each choice changes the one setting it stands for.
    const auto choose = [this](const std::function<void(UnitAndDecimals &, int)> &apply) {
        return [this, apply](int index) {
            UnitAndDecimals values = settings_.unitAndDecimals();
            apply(values, index);
            settings_.chooseUnitAndDecimals(values);
        };
    };
    connect(unitBox_, &QComboBox::activated, this,
            choose([](UnitAndDecimals &values, int index) { values.lengthUnit = LengthUnit(index); }));
    amountDecimalsBox_ = choiceBox("amountDecimalsBox", {"0", "1", "2"}, v.amountDecimals);
    connect(amountDecimalsBox_, &QComboBox::activated, this,
            choose([](UnitAndDecimals &values, int index) { values.amountDecimals = index; }));
    areaDecimalsBox_ = choiceBox("areaDecimalsBox", {"0", "1", "2", "3", "4", "5", "6"}, v.areaDecimals);
    connect(areaDecimalsBox_, &QComboBox::activated, this,
            choose([](UnitAndDecimals &values, int index) { values.areaDecimals = index; }));

    rowHeightBox_ = new StepBox(this);
    rowHeightBox_->setObjectName(QStringLiteral("rowHeightBox"));
    rowHeightBox_->findChild<QLineEdit *>()->setText(v.printRowHeight);

    printTimesBox_ = new QCheckBox(tr("打印扫描时间"), this);
    printTimesBox_->setObjectName(QStringLiteral("printTimesBox"));
    printTimesBox_->setChecked(v.printTimes);

    printTitle_ = new QLineEdit(v.printTitle, this);
    printTitle_->setObjectName(QStringLiteral("printTitle"));

    printFooter_ = new QPlainTextEdit(this);
    printFooter_->setObjectName(QStringLiteral("printFooter"));
    printFooter_->setPlainText(FooterForBox(v.printFooter));
    printFooter_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    printFooter_->setTabChangesFocus(true);
    printFooter_->setFixedHeight(printFooter_->fontMetrics().lineSpacing() * 4 + 12);

    auto *closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *alertRow = new QHBoxLayout;
    alertRow->addWidget(alertBox_);
    alertRow->addWidget(alertThreshold_);
    alertRow->addWidget(new QLabel(tr("像素/英寸时显示警告色"), this));
    alertRow->addStretch(1);

    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(tr("长、宽单位"), this));
    unitRow->addWidget(unitBox_);
    unitRow->addSpacing(16);
    unitRow->addWidget(new QLabel(tr("总金额保留"), this));
    unitRow->addWidget(amountDecimalsBox_);
    unitRow->addWidget(new QLabel(tr("位小数"), this));
    unitRow->addSpacing(16);
    unitRow->addWidget(new QLabel(tr("面积保留"), this));
    unitRow->addWidget(areaDecimalsBox_);
    unitRow->addWidget(new QLabel(tr("位小数"), this));
    unitRow->addStretch(1);

    auto *rowHeightRow = new QHBoxLayout;
    rowHeightRow->addWidget(new QLabel(tr("打印行高"), this));
    rowHeightRow->addWidget(rowHeightBox_);
    rowHeightRow->addSpacing(16);
    rowHeightRow->addWidget(new QLabel(tr("打印列宽请直接在主界面列表中拖动调整"), this));
    rowHeightRow->addStretch(1);

    auto *printTexts = new QGridLayout;
    printTexts->addWidget(new QLabel(tr("打印标题"), this), 0, 0);
    printTexts->addWidget(printTitle_, 0, 1);
    printTexts->addWidget(new QLabel(tr("打印落款"), this), 1, 0, Qt::AlignTop);
    printTexts->addWidget(printFooter_, 1, 1);

    // Named in both languages, so an operator who cannot read the window's
    // can still find it; the window takes it at its next start.
    auto *languageBox = new QComboBox(this);
    languageBox->setObjectName(QStringLiteral("languageBox"));
    languageBox->addItems({tr("跟随系统"), QStringLiteral("中文"), QStringLiteral("English")});
    languageBox->setCurrentIndex(int(settings_.values().language));
    connect(languageBox, &QComboBox::activated, this,
            [this](int index) { settings_.chooseLanguage(LanguageChoice(index)); });
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(QStringLiteral("语言 / Language"), this));
    languageRow->addWidget(languageBox);
    languageRow->addWidget(new QLabel(tr("（重启后生效）"), this));
    languageRow->addStretch(1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileManagerBox_);
    layout->addLayout(alertRow);
    layout->addWidget(buildColumnBoxes(shown));
    layout->addLayout(unitRow);
    layout->addLayout(rowHeightRow);
    layout->addWidget(printTimesBox_);
    layout->addLayout(printTexts);
    layout->addLayout(languageRow);
    layout->addLayout(buttonRow);
}

SettingsDialog::~SettingsDialog()
{
    // Also when the dialog goes without being closed, as when the program
    // is told to quit while it is open.
    save();
}

QWidget *SettingsDialog::buildColumnBoxes(const DialogSettingsShown &shown)
{
    auto *group = new QGroupBox(tr("扫描结果中显示以下列"), this);
    auto *grid = new QGridLayout(group);
    constexpr int kPerRow = 6;
    for (size_t i = 0; i < kColumnBoxes.size(); ++i) {
        const ColumnBox &entry = kColumnBoxes[i];
        auto *box = new QCheckBox(tr(entry.text), group);
        box->setObjectName(QLatin1String(entry.objectName));
        box->setChecked(shown.columnChecked[entry.column]);
        // A column shown again gets its fixed width, not the one it had.
        connect(box, &QCheckBox::clicked, this, [this, entry](bool checked) {
            settings_.showColumn(entry.column, checked ? entry.width : 0);
        });
        columnBoxes_[entry.column] = box;
        grid->addWidget(box, int(i) / kPerRow, int(i) % kPerRow);
    }
    return group;
}

QComboBox *SettingsDialog::choiceBox(const char *objectName, const QStringList &items, const QString &text)
{
    auto *box = new QComboBox(this);
    box->setObjectName(QLatin1String(objectName));
    // Typed text is kept as typed and counts from the next start; only an
    // item chosen from the list (or with the arrow keys) acts at once, not
    // the item that matches the text when Enter closes the dialog.
    KeepTypedText(*box);
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(text);
    qsizetype longest = 0;
    for (const QString &item : items)
        longest = std::max(longest, item.size());
    box->setMinimumContentsLength(int(longest));
    return box;
}

void SettingsDialog::runFileManagerHelper(bool add)
{
    // The whole command is one argument, the path unquoted after "AddReg-"
    // whatever blanks it holds. Not waited for; a missing helper is not
    // reported, and the box keeps what was asked for.
    const QString command = add ? QStringLiteral("AddReg-") + programPath_ : QStringLiteral("DelReg");
    QProcess::startDetached(HelperPath(programPath_), {command}, QFileInfo(programPath_).absolutePath());
}

DialogSettings SettingsDialog::shownValues() const
{
    DialogSettings v;
    v.fileManagerEntry = fileManagerBox_->isChecked();
    v.markLowResolution = alertBox_->isChecked();
    v.lowResolutionThreshold = alertThreshold_->text();
    v.printTitle = printTitle_->text();
    v.printFooter = FooterForStore(printFooter_->document()->toRawText());
    v.printRowHeight = rowHeightBox_->text();
    v.lengthUnit = UnitTextStored(unitBox_->currentText());
    v.amountDecimals = amountDecimalsBox_->currentText();
    v.areaDecimals = areaDecimalsBox_->currentText();
    v.printTimes = printTimesBox_->isChecked();
    return v;
}

void SettingsDialog::save()
{
    if (saved_)
        return;
    saved_ = true;
    settings_.takeDialogSettings(shownValues(), listWidths_());
}

void SettingsDialog::done(int result)
{
    save();
    QDialog::done(result);
}

} // namespace pixtally
