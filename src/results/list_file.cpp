#include "results/list_file.h"

#include "common/numbers.h"
#include "common/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace pixtally {

namespace {

constexpr int kHeaderLines = 4;
constexpr int kFirstRowLine = kHeaderLines + kColumnCount;

const QLatin1String kLineEnd("\r\n");

void AppendLine(QString &contents, const QString &line)
{
    contents += line;
    contents += kLineEnd;
}

} // namespace

QByteArray EncodeListFile(const ResultTable &table, const ColumnWidths &widths, const QString &unitPrice,
                          const Totals &totals)
{
    const int rows = table.rowCount();
    qsizetype size = 0;
    for (int row = 0; row < rows; ++row) {
        for (const QString &cell : table.row(row))
            size += cell.size() + 2;
    }
    QString contents;
    contents.reserve(size + 256 + unitPrice.size() + totals.files.size() + totals.area.size() +
                     totals.amount.size());
    AppendLine(contents, unitPrice);
    AppendLine(contents, totals.files);
    AppendLine(contents, totals.area);
    AppendLine(contents, totals.amount);
    for (int width : widths)
        AppendLine(contents, QString::number(width));
    for (int row = 0; row < rows; ++row) {
        for (const QString &cell : table.row(row))
            AppendLine(contents, cell);
    }
    return EncodeGb18030(contents);
}

ListFile DecodeListFile(const QByteArray &bytes)
{
    QStringList lines = SplitLines(DecodeGb18030(bytes));
    const qsizetype count = lines.size();
    auto take = [&](qsizetype index) { return index < count ? std::move(lines[index]) : QString(); };

    ListFile list;
    list.unitPrice = take(0);
    list.totals = Totals{take(1), take(2), take(3)};
    for (int column = 0; column < kColumnCount; ++column)
        list.widths[column] = ParseLeadingInt(take(kHeaderLines + column));
    if (count > kFirstRowLine)
        list.rows.reserve((count - kFirstRowLine + kColumnCount - 1) / kColumnCount);
    for (qsizetype line = kFirstRowLine; line < count; line += kColumnCount) {
        ResultRow &row = list.rows.emplace_back();
        for (int column = 0; column < kColumnCount; ++column)
            row[column] = take(line + column);
    }
    return list;
}

std::optional<QString> SaveListFile(const QString &path, const ResultTable &table, const ColumnWidths &widths,
                                    const QString &unitPrice, const Totals &totals)
{
    if (WriteFileAtomically(path, EncodeListFile(table, widths, unitPrice, totals)))
        return std::nullopt;
    return QStringLiteral("无法保存清单文件：%1").arg(path);
}

ListFileReading ReadListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("无法打开清单文件：%1").arg(path)};
    // A folder opens on Linux but cannot be read; readAll() then reports
    // nothing, so ask the file for its error.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, QStringLiteral("无法读取清单文件：%1").arg(path)};
    return {DecodeListFile(bytes), QString()};
}

void ShowListFile(ResultTable &table, ListFile list)
{
    table.ClearRowColours();
    table.deleteAllRows();
    table.appendRows(std::move(list.rows));
    table.setTotals(list.totals);
}

QString ProposedListFileName(const QString &customerText, const QDateTime &time)
{
    return customerText.trimmed() + time.toString(QStringLiteral("[yyyy-MM-dd_HHmmss]"));
}

QString WithListFileExtension(const QString &path)
{
    const QLatin1String extension(".vlf");
    return path.contains(extension) ? path : path + extension;
}

QString CustomerFromListFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype bracket = name.indexOf(QLatin1Char('['));
    return bracket < 0 ? QString() : name.left(bracket);
}

QString NothingToSaveMessage()
{
    return QStringLiteral("没有需要保存的数据！");
}

QString SaveWithoutCustomerQuestion()
{
    return QStringLiteral("未设置客户名，是否以没有客户名保存当前清单？");
}

QString ReplaceExistingQuestion(const QString &path)
{
    return QStringLiteral("%1 已经存在，要替换它吗？").arg(path);
}

QString ListSavedMessage()
{
    return QStringLiteral("清单已经保存成功！如果要重新打开清单，请选择【导入清单】。");
}

QString ImportReplacesRowsQuestion()
{
    return QStringLiteral("当前清单中已有数据，导入新清单将会清空已有的数据，是否继续导入?");
}

QString ListFileSaveFilter()
{
    return QStringLiteral("清单文件 (*.vlf);;All files (*)");
}

QString ListFileOpenFilter()
{
    return QStringLiteral("清单文件(*.vlf);;所有文件 (*)");
}

} // namespace pixtally
