#pragma once

#include "pricing/customer.h"
#include "pricing/customer_store.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pixtally {

class Prompter;

// How storing a window's customer list ended.
struct CustomerStoreResult
{
    enum class Outcome {
        Written,    // the file holds the list
        KeptTheirs, // another window's change stands; this list was dropped
        BackedUp,   // another window's change stands (or the file could not
                    // be written); this list went to `backupPath`
        Failed,     // nothing written; `error` says why
    };
    Outcome outcome = Outcome::Failed;
    QString backupPath;
    QString error; // Failed, and BackedUp when the file could not be written

    friend bool operator==(const CustomerStoreResult &, const CustomerStoreResult &) = default;
};

// The customer file as one window edits it. Two windows may edit it at
// once, on one machine or on workstations sharing the data folder, so this
// remembers what the file held when this window read it (at the start and
// after its own import or store). Storing compares the file with that,
// contents and not times (a network share's times are coarse), and never
// overwrites another window's change unasked.
class CustomerFileEdit
{
public:
    explicit CustomerFileEdit(CustomerStore store);

    const CustomerStore &store() const { return store_; }

    // Reads the file and remembers it.
    void read();

    // The customers of the file as last read, imported or stored here.
    QList<Customer> storedCustomers() const;

    // Stores `customers`. When another window changed the file since, and
    // this window has changes of its own, the operator is asked: Yes
    // overwrites the other's change; No keeps it and drops this list. A
    // change made while the question was open is asked about again. When
    // this window changed nothing, the other's change stands unasked.
    CustomerStoreResult store(const QList<Customer> &customers, Prompter &prompter);

    // store() for when the program is ending and nobody can be asked: a
    // change made elsewhere stands and `customers` is written beside the
    // file as a backup named with the time `now`; so is it when the file
    // cannot be written. This ends the edit: a store() still waiting on its
    // question (the program was told to end meanwhile) writes nothing more
    // and returns this result.
    CustomerStoreResult storeWithoutAsking(const QList<Customer> &customers, const QDateTime &now);

    // Whether storeWithoutAsking() has ended the edit.
    bool hasEnded() const { return ended_.has_value(); }

    // Copies a backup over the file, unchecked, and remembers it.
    CustomerMessage importBackup(const QString &backupPath);

    // Writes the file as last read, imported or stored here to
    // `backupPath`, replacing what is there.
    CustomerMessage exportBackup(const QString &backupPath) const;

private:
    bool changedHere(const QList<Customer> &customers) const;

    CustomerStore store_;
    std::optional<QByteArray> remembered_; // nullopt: the file could not be read
    std::optional<CustomerStoreResult> ended_;
};

// The question asked when the file changed under a window.
QString CustomerFileChangedQuestion();

} // namespace pixtally
