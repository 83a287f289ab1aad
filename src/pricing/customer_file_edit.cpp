/*
 * Saves a customer list only if the customer file still holds the bytes last read or written here,
 * kept in remembered_. read() sets those bytes, store() and storeWithoutAsking() compare against
 * them and update them when they write or give way, and importBackup() replaces them. After
 * storeWithoutAsking() has run, its result stays in ended_, and every later store() or
 * storeWithoutAsking() returns it without saving.
 */
#include "pricing/customer_file_edit.h"

#include "common/prompter.h"
#include "common/text_file.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

class CustomerTexts
{
    Q_DECLARE_TR_FUNCTIONS(CustomerTexts)
};

using Outcome = CustomerStoreResult::Outcome;

} // namespace

QString CustomerFileChangedQuestion()
{
    return CustomerTexts::tr("客户资料已在其他窗口（或其他电脑）中被修改。选择“是”用本窗口的客户资料覆盖；"
                             "选择“否”保留对方的修改，放弃本窗口的修改。");
}

CustomerFileEdit::CustomerFileEdit(CustomerStore store) : store_(std::move(store)) {}

void CustomerFileEdit::read()
{
    // An empty result makes storedCustomers() give an empty list and changedHere() treat any list
    // as changed.
    remembered_ = store_.readBytes();
}

QList<Customer> CustomerFileEdit::storedCustomers() const
{
    return remembered_ ? DecodeCustomers(*remembered_) : QList<Customer>();
}

bool CustomerFileEdit::changedHere(const QList<Customer> &customers) const
{
    return !remembered_ || DecodeCustomers(*remembered_) != customers;
}

CustomerStoreResult CustomerFileEdit::store(const QList<Customer> &customers, Prompter &prompter)
{
    // On the first pass the save must find the remembered bytes; after a yes it must find the
    // bytes the operator was asked about.
    std::optional<QByteArray> expected = remembered_;
    for (;;) {
        if (ended_)
            return *ended_;
        const ConditionalSave saved = store_.saveIfUnchanged(customers, expected);
        switch (saved.outcome) {
        case ConditionalSave::Outcome::Written:
            remembered_ = saved.bytes;
            return {Outcome::Written, {}, {}};
        case ConditionalSave::Outcome::Failed:
            return {Outcome::Failed, {}, saved.error->message()};
        case ConditionalSave::Outcome::ChangedElsewhere:
            break;
        }
        // The list here still equals what was last seen, so nothing local is lost: the other
        // side's bytes are adopted without asking.
        if (!changedHere(customers)) {
            remembered_ = saved.bytes;
            return {Outcome::KeptTheirs, {}, {}};
        }
        // Not under the lock: the operator may take their time.
        const bool overwrite = prompter.askYesNo(NoticeTitle(), CustomerFileChangedQuestion());
        // storeWithoutAsking() may have run while the question was open, and its result then
        // stands.
        if (ended_)
            return *ended_;
        if (!overwrite) {
            remembered_ = saved.bytes;
            return {Outcome::KeptTheirs, {}, {}};
        }
        // Overwrites what the operator was told about; anything newer is
        // asked about again.
        expected = saved.bytes;
    }
}

CustomerStoreResult CustomerFileEdit::storeWithoutAsking(const QList<Customer> &customers,
                                                         const QDateTime &now)
{
    if (ended_)
        return *ended_;
    CustomerStoreResult result;
    const ConditionalSave saved = store_.saveIfUnchanged(customers, remembered_);
    if (saved.outcome == ConditionalSave::Outcome::Written) {
        remembered_ = saved.bytes;
        result.outcome = Outcome::Written;
    } else if (saved.outcome == ConditionalSave::Outcome::ChangedElsewhere && !changedHere(customers)) {
        remembered_ = saved.bytes;
        result.outcome = Outcome::KeptTheirs;
    } else {
        // On a conflict the other side's bytes are remembered. The local list is not lost either
        // way, because it goes to a copy saved beside the file at `now`.
        if (saved.outcome == ConditionalSave::Outcome::ChangedElsewhere)
            remembered_ = saved.bytes;
        else
            result.error = saved.error->message();
        const SideBackup backup = store_.saveBeside(customers, now);
        if (backup.error) {
            result.outcome = Outcome::Failed;
            // When both the save and the backup failed, both messages are kept, one per line.
            result.error = result.error.isEmpty()
                               ? backup.error->message()
                               : result.error + QLatin1Char('\n') + backup.error->message();
        } else {
            result.outcome = Outcome::BackedUp;
            result.backupPath = backup.path;
        }
    }
    ended_ = result;
    return result;
}

CustomerMessage CustomerFileEdit::importBackup(const QString &backupPath)
{
    const std::optional<QByteArray> bytes = ReadFileBytes(backupPath);
    // An unreadable backup or a truthy result from saveBytes() counts as a failed import, and
    // remembered_ then stays as it was.
    if (!bytes || store_.saveBytes(*bytes))
        return CustomerMessage::ImportFailed;
    remembered_ = *bytes;
    return CustomerMessage::Imported;
}

CustomerMessage CustomerFileEdit::exportBackup(const QString &backupPath) const
{
    // Nothing is exported without a path or remembered bytes. The export writes the bytes last
    // seen, not the list being edited.
    if (backupPath.isEmpty() || !remembered_ || WriteFileAtomically(backupPath, *remembered_))
        return CustomerMessage::ExportFailed;
    return CustomerMessage::Exported;
}

} // namespace pixtally
