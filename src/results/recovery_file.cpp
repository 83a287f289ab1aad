#include "results/recovery_file.h"

#include "common/data_folder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <set>
#include <utility>

namespace pixtally {

namespace {

class ListFileTexts
{
    Q_DECLARE_TR_FUNCTIONS(ListFileTexts)
};

const QString kPrefix = QStringLiteral("window-");
const QLatin1String kListSuffix(".vlf");
const QLatin1String kLockSuffix(".lock");

std::unique_ptr<QLockFile> NewLock(const QString &base)
{
    auto lock = std::make_unique<QLockFile>(base + kLockSuffix);
    // Only a dead owner makes a lock stale, however long a window stays open.
    lock->setStaleLockTime(0);
    return lock;
}

// A name no window of this process has used: the time for whoever looks
// into the folder, the process, a count within it and a random part
// against a reused process id.
QString NewBaseName()
{
    static std::atomic<quint64> count{0};
    return kPrefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral("-%1-%2-%3")
               .arg(QCoreApplication::applicationPid())
               .arg(++count)
               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The name every file of a recovery file starts with: the part before the
// first dot, for names of ours.
QString BaseOf(const QString &fileName)
{
    if (!fileName.startsWith(kPrefix))
        return {};
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.left(dot);
}

} // namespace

QString HostFolderName(const QString &hostName)
{
    QString name = hostName.left(64);
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                          u == u'-' || u == u'_' || u == u'.';
        if (!safe)
            c = QLatin1Char('_');
    }
    if (name.isEmpty())
        name = QStringLiteral("host");
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    if (name != hostName) {
        const QByteArray hash = QCryptographicHash::hash(hostName.toUtf8(), QCryptographicHash::Sha1);
        name += QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(8));
    }
    return name;
}

QString RecoveryFolder()
{
    return DataFolder() + QStringLiteral("/recovery/") + HostFolderName(QSysInfo::machineHostName());
}

RecoveryFile::RecoveryFile() = default;
RecoveryFile::~RecoveryFile() = default;
RecoveryFile::RecoveryFile(RecoveryFile &&) noexcept = default;
RecoveryFile &RecoveryFile::operator=(RecoveryFile &&) noexcept = default;

RecoveryFile::RecoveryFile(QString path, std::unique_ptr<QLockFile> lock)
    : path_(std::move(path)), lock_(std::move(lock))
{
}

std::optional<FileError> RecoveryFile::claim()
{
    const QString folder = RecoveryFolder();
    if (!QDir().mkpath(folder))
        return FileError{folder, ListFileTexts::tr("无法建立文件夹")};
    // The lock is made with an exclusive create, so a name is ours alone
    // once it is locked; a name that somehow has a list already is left be.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString base = folder + QLatin1Char('/') + NewBaseName();
        std::unique_ptr<QLockFile> lock = NewLock(base);
        if (!lock->tryLock(0)) {
            if (lock->error() != QLockFile::LockFailedError)
                break;
            continue;
        }
        if (QFileInfo::exists(base + kListSuffix))
            continue;
        path_ = base + kListSuffix;
        lock_ = std::move(lock);
        return std::nullopt;
    }
    return FileError{folder, ListFileTexts::tr("无法建立恢复文件")};
}

std::vector<RecoveryFile> RecoveryFile::takeOrphans()
{
    const QDir folder(RecoveryFolder());
    std::set<QString> bases;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString base = BaseOf(name);
        if (!base.isEmpty())
            bases.insert(folder.filePath(base));
    }

    std::vector<RecoveryFile> orphans;
    for (const QString &base : bases) {
        std::unique_ptr<QLockFile> lock = NewLock(base);
        // Fails while the owner lives, and for whoever comes second.
        if (!lock->tryLock(0))
            continue;
        RecoveryFile file(base + kListSuffix, std::move(lock));
        if (!QFileInfo::exists(file.path())) {
            file.remove(); // a window that died before it wrote, or a side file left over
            continue;
        }
        const std::optional<qsizetype> rows = file.rowCount();
        if (!rows)
            continue; // unreadable for now: left for another start
        if (*rows == 0)
            file.remove();
        else
            orphans.push_back(std::move(file));
    }
    std::sort(orphans.begin(), orphans.end(),
              [](const RecoveryFile &a, const RecoveryFile &b) { return a.lastWritten() > b.lastWritten(); });
    return orphans;
}

QDateTime RecoveryFile::lastWritten() const
{
    return QFileInfo(path_).lastModified();
}

std::optional<FileError> RecoveryFile::write(const JobState &job) const
{
    return WriteJob(path_, job);
}

std::optional<qsizetype> RecoveryFile::rowCount() const
{
    return CountListFileRows(path_);
}

JobReading RecoveryFile::read() const
{
    return ReadJob(path_);
}

void RecoveryFile::remove()
{
    if (!lock_)
        return;
    // The list, its side file, and complete copies a kill between naming
    // and renaming left beside either ("<name>.vlf.XXXXXX").
    const QFileInfo list(path_);
    const QDir folder = list.dir();
    const QStringList names =
        folder.entryList({list.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        QFile::remove(folder.filePath(name));
    // The lock goes last: while the files are there, nobody may take them
    // for an orphan.
    lock_.reset();
}

} // namespace pixtally
