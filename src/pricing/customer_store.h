#pragma once

#include "common/file_error.h"
#include "pricing/customer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The customer file CustomInfo.dat in the data folder: two lines per
// customer, the name and then the price text, GB18030 with CR LF, no header,
// no count. Backups (.bak) are in the same format: exports are byte-for-byte
// copies of it.

namespace pixtally {

// What the customer dialog tells the operator, in a box titled "提示".
enum class CustomerMessage {
    None,
    NameEmpty,       // 客户名不能为空。
    PriceEmpty,      // 单价不能为空。
    NameTaken,       // 已有重复的客户名称，请修改后再添加。
    NothingSelected, // 没有选中要修改的记录！
    NothingToExport, // 没有导出的数据。
    Exported,        // 导出成功！
    ExportFailed,    // 导出失败！稍后再试。
    Imported,        // 导入成功！
    ImportFailed,    // 导入失败！稍后再试。
};

// The text shown for a message; empty for None.
QString CustomerMessageText(CustomerMessage message);

// Reads customer-file bytes: lines end at LF, and the LF and every CR just
// before it are dropped (a last line without LF is still a line). Lines pair
// up as name and price; a name without its price line has an empty price.
// Nothing else is trimmed or checked; duplicate names stay.
QList<Customer> DecodeCustomers(const QByteArray &bytes);

// Name line, price line, each ended by CR LF, in GB18030.
QByteArray EncodeCustomers(const QList<Customer> &customers);

// What CustomerStore::saveIfUnchanged did.
struct ConditionalSave
{
    enum class Outcome {
        Written,          // the file holds the list; `bytes` are what it holds
        ChangedElsewhere, // left alone; `bytes` are what another window put there
        Failed,           // nothing written; `error` says why
    };
    Outcome outcome = Outcome::Failed;
    QByteArray bytes;
    std::optional<FileError> error;
};

// A list written beside the customer file (CustomerStore::saveBeside).
struct SideBackup
{
    QString path;                   // where it went; empty when it could not be written
    std::optional<FileError> error; // why, when it could not be
};

// The customer file. Every write takes the lock that all windows using the
// data folder share (here or on another workstation), so a read, a
// comparison and a write happen as one step.
class CustomerStore
{
public:
    // The file in the data folder.
    CustomerStore();
    // A file elsewhere.
    explicit CustomerStore(const QString &path);

    const QString &path() const { return path_; }

    // The customers in file order; empty when the file is absent or cannot
    // be read.
    QList<Customer> load() const;

    // The file's bytes: empty when there is no file, nullopt when it is
    // there but cannot be read.
    std::optional<QByteArray> readBytes() const;

    // Replaces the file atomically with the given list (also when empty).
    // Returns why when it could not be written.
    [[nodiscard]] std::optional<FileError> save(const QList<Customer> &customers) const;

    // save(), but only while the file holds `expected` (no file counts as
    // empty; nullopt, a file that could not be read, matches nothing) or
    // already holds exactly these customers: then nothing another window
    // stored is lost. Otherwise the file is left as it is and its bytes are
    // handed back. A file that is there but cannot be read is never
    // written over: what it holds is unknown.
    [[nodiscard]] ConditionalSave saveIfUnchanged(const QList<Customer> &customers,
                                                  const std::optional<QByteArray> &expected) const;

    // Replaces the file with the given bytes, whatever they hold (a backup
    // being imported). Returns why on failure.
    [[nodiscard]] std::optional<FileError> saveBytes(const QByteArray &bytes) const;

    // Writes the list beside the file, in its format, as a backup named with
    // the time: "CustomInfo[2026-12-13_214530].bak", or "…]-2.bak" and on
    // when another was written in the same second. Never replaces a file.
    SideBackup saveBeside(const QList<Customer> &customers, const QDateTime &now) const;

    // The price text of the first customer in file order named exactly
    // `name`. The file is read afresh on every call.
    std::optional<QString> findPrice(const QString &name) const;

private:
    QString path_;
};

// The file name of the store inside the data folder.
QString CustomerFileName();

// What the dialog stores for a price the operator typed: the number at its
// start as "%lf" reads it (0 when there is none), with two decimals.
QString NormalisePrice(const QString &typed);

// The last item of the main window's customer box; choosing it opens the
// customer dialog instead of pricing.
QString AddCustomerItem();

// The items of the customer box: every customer's name in file order, then
// AddCustomerItem().
QStringList CustomerBoxItems(const QList<Customer> &customers);

// Texts of the customer dialog's file choices.
QString CustomerBackupDefaultName();
QString CustomerBackupFilter();
QString CustomerImportFilter();

} // namespace pixtally
