/*
 * Reads and writes the customer file as GB18030 text of name and price line pairs, and gives the
 * dialog its message and file-choice texts. CustomerStore sends every write through a
 * FileWriteLock on the file's path and WriteFileAtomically, so saveIfUnchanged can read, compare
 * and replace under one lock. saveBeside reserves a fresh backup name next to the file before
 * filling it. load and findPrice read the file without taking the lock.
 */
#include "pricing/customer_store.h"

#include "common/data_folder.h"
#include "common/file_write_lock.h"
#include "common/numbers.h"
#include "common/text_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace pixtally {

namespace {

// Gives the free functions below a translation context for tr().
class CustomerTexts
{
    Q_DECLARE_TR_FUNCTIONS(CustomerTexts)
};

// Lines as the customer file is read: every CR directly before an LF goes
// with the line end, not only the last one (files that went through several
// text-mode conversions carry runs of them).
QStringList CustomerLines(const QString &contents)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < contents.size()) {
        const qsizetype lf = contents.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            // Text after the last LF becomes a final line; a trailing LF adds no empty line,
            // because start then reaches the end and the loop stops.
            lines.append(contents.mid(start));
            break;
        }
        qsizetype end = lf;
        // For "a\r\r\nb", end backs up over both CRs, giving the lines "a" and "b"; end > start
        // stops a line made only of CRs from reaching into the previous line.
        while (end > start && contents.at(end - 1) == QLatin1Char('\r'))
            --end;
        lines.append(contents.mid(start, end - start));
        start = lf + 1;
    }
    return lines;
}

} // namespace

QString CustomerMessageText(CustomerMessage message)
{
    switch (message) {
    case CustomerMessage::None:
        return {};
    case CustomerMessage::NameEmpty:
        return CustomerTexts::tr("客户名不能为空。");
    case CustomerMessage::PriceEmpty:
        return CustomerTexts::tr("单价不能为空。");
    case CustomerMessage::NameTaken:
        return CustomerTexts::tr("已有重复的客户名称，请修改后再添加。");
    case CustomerMessage::NothingSelected:
        return CustomerTexts::tr("没有选中要修改的记录！");
    case CustomerMessage::NothingToExport:
        return CustomerTexts::tr("没有导出的数据。");
    case CustomerMessage::Exported:
        return CustomerTexts::tr("导出成功！");
    case CustomerMessage::ExportFailed:
        return CustomerTexts::tr("导出失败！稍后再试。");
    case CustomerMessage::Imported:
        return CustomerTexts::tr("导入成功！");
    case CustomerMessage::ImportFailed:
        return CustomerTexts::tr("导入失败！稍后再试。");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QList<Customer> DecodeCustomers(const QByteArray &bytes)
{
    const QStringList lines = CustomerLines(DecodeGb18030(bytes));
    QList<Customer> customers;
    // Five lines make three customers, and the last one has an empty price.
    customers.reserve((lines.size() + 1) / 2);
    for (qsizetype i = 0; i < lines.size(); i += 2)
        customers.append(Customer{lines[i], i + 1 < lines.size() ? lines[i + 1] : QString()});
    return customers;
}

QByteArray EncodeCustomers(const QList<Customer> &customers)
{
    QString contents;
    for (const Customer &customer : customers) {
        contents += customer.name;
        contents += QLatin1String("\r\n");
        contents += customer.price;
        contents += QLatin1String("\r\n");
    }
    return EncodeGb18030(contents);
}

CustomerStore::CustomerStore() : path_(DataFolder() + QLatin1Char('/') + CustomerFileName()) {}

CustomerStore::CustomerStore(const QString &path) : path_(path) {}

QList<Customer> CustomerStore::load() const
{
    const std::optional<QByteArray> bytes = ReadFileBytes(path_);
    return bytes ? DecodeCustomers(*bytes) : QList<Customer>();
}

std::optional<QByteArray> CustomerStore::readBytes() const
{
    // A missing file reads as empty bytes, so it compares equal to a remembered empty file; only a
    // file that exists but cannot be read gives nullopt.
    if (!QFileInfo::exists(path_))
        return QByteArray();
    return ReadFileBytes(path_);
}

std::optional<FileError> CustomerStore::save(const QList<Customer> &customers) const
{
    return saveBytes(EncodeCustomers(customers));
}

ConditionalSave CustomerStore::saveIfUnchanged(const QList<Customer> &customers,
                                               const std::optional<QByteArray> &expected) const
{
    const FileWriteLock lock(path_);
    // Without the lock the compare and the write would not be one step for other windows, so
    // nothing is written.
    if (lock.error())
        return {ConditionalSave::Outcome::Failed, {}, *lock.error()};
    const std::optional<QByteArray> current = readBytes();
    if (!current)
        return {ConditionalSave::Outcome::Failed, {}, FileError{path_, CustomerTexts::tr("原文件无法读取")}};
    // Compared as bytes first, then as customers: a file another window rewrote with the same
    // list, even with other line ends, does not count as a change.
    if (*current != expected && DecodeCustomers(*current) != customers)
        return {ConditionalSave::Outcome::ChangedElsewhere, *current, {}};
    QByteArray bytes = EncodeCustomers(customers);
    if (std::optional<FileError> error = WriteFileAtomically(path_, bytes))
        return {ConditionalSave::Outcome::Failed, {}, std::move(error)};
    // The written bytes are handed back so the caller can remember exactly what the file now
    // holds.
    return {ConditionalSave::Outcome::Written, std::move(bytes), {}};
}

std::optional<FileError> CustomerStore::saveBytes(const QByteArray &bytes) const
{
    const FileWriteLock lock(path_);
    if (lock.error())
        return lock.error();
    return WriteFileAtomically(path_, bytes);
}

SideBackup CustomerStore::saveBeside(const QList<Customer> &customers, const QDateTime &now) const
{
    const QFileInfo file(path_);
    // The stem is the file's folder and base name, with the time in brackets as yyyy-MM-dd_HHmmss;
    // completeBaseName drops only the last suffix.
    const QString stem = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('[') +
                         now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QLatin1Char(']');
    // The name is taken by creating the file, which fails when it exists,
    // also when another window makes one at the same moment; the list then
    // replaces it atomically.
    for (int n = 1; n <= 1000; ++n) {
        const QString path =
            stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".bak");
        QFile reserved(path);
        if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a name that already exists moves on to the next number; any other open failure
            // is reported with that path.
            if (QFileInfo::exists(path))
                continue;
            return {{}, FileError{path, reserved.errorString()}};
        }
        // The empty file stays as the claim on the name while WriteFileAtomically replaces it.
        reserved.close();
        if (std::optional<FileError> error = WriteFileAtomically(path, EncodeCustomers(customers))) {
            // Removing the reserved file means a failed backup leaves no empty .bak behind.
            QFile::remove(path);
            return {{}, std::move(error)};
        }
        return {path, std::nullopt};
    }
    // When all 1000 names are taken, the error names the unnumbered path.
    return {{}, FileError{stem + QStringLiteral(".bak"), CustomerTexts::tr("同名文件太多")}};
}

std::optional<QString> CustomerStore::findPrice(const QString &name) const
{
    // Each call loads the whole file, so an unreadable or missing file gives no price.
    for (const Customer &customer : load()) {
        if (customer.name == name)
            return customer.price;
    }
    return std::nullopt;
}

QString CustomerFileName()
{
    return QStringLiteral("CustomInfo.dat");
}

QString NormalisePrice(const QString &typed)
{
    return FormatFixed(ParseNumber(typed), 2);
}

QString AddCustomerItem()
{
    return CustomerTexts::tr("添加新客户...");
}

QStringList CustomerBoxItems(const QList<Customer> &customers)
{
    QStringList items;
    items.reserve(customers.size() + 1);
    for (const Customer &customer : customers)
        items.append(customer.name);
    // The add item always comes last, so with no customers the box holds just that one item.
    items.append(AddCustomerItem());
    return items;
}

QString CustomerBackupDefaultName()
{
    return CustomerTexts::tr("客户信息导出");
}

QString CustomerBackupFilter()
{
    return QStringLiteral("*.bak (*.bak)");
}

QString CustomerImportFilter()
{
    return CustomerTexts::tr("文本文件(*.bak)");
}

} // namespace pixtally
