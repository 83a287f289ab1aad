#include "settings/profile_store.h"

#include "common/data_folder.h"
#include "common/file_write_lock.h"
#include "common/numbers.h"
#include "common/text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace pixtally {

namespace {

class FileTexts
{
    Q_DECLARE_TR_FUNCTIONS(FileTexts)
};

const QString &SettingSection()
{
    static const QString section = QStringLiteral("Setting");
    return section;
}

} // namespace

QString ConfigPath()
{
    return DataFolder() + QStringLiteral("/Config.dat");
}

int ReadProfileInt(const IniFile &file, const QString &key, int defaultValue)
{
    const std::optional<QString> value = file.value(SettingSection(), key);
    if (!value || value->isEmpty())
        return defaultValue;
    return ParseLeadingInt(*value);
}

QString ReadProfileText(const IniFile &file, const QString &key, const QString &defaultValue)
{
    return file.value(SettingSection(), key).value_or(defaultValue);
}

ProfileStore::ProfileStore() : ProfileStore(ConfigPath()) {}

ProfileStore::ProfileStore(QString path) : path_(std::move(path)) {}

IniFile ProfileStore::snapshot() const
{
    return IniFile::load(path_).value_or(IniFile());
}

int ProfileStore::readInt(const QString &key, int defaultValue) const
{
    return ReadProfileInt(snapshot(), key, defaultValue);
}

QString ProfileStore::readText(const QString &key, const QString &defaultValue) const
{
    return ReadProfileText(snapshot(), key, defaultValue);
}

std::optional<FileError> ProfileStore::writeText(const QString &key, const QString &value) const
{
    return writeTexts({{key, value}});
}

std::optional<FileError> ProfileStore::writeTexts(const KeyValues &values) const
{
    // Another window (here or on a workstation sharing the data folder)
    // writes its own keys the same way: reading and replacing under the lock
    // keeps every key the other one wrote in between.
    const FileWriteLock lock(path_);
    if (lock.error())
        return lock.error();
    std::optional<IniFile> loaded = IniFile::load(path_);
    // A file that is there but cannot be read is left alone: writing over it
    // would lose every key it holds.
    if (!loaded && QFileInfo::exists(path_))
        return FileError{path_, FileTexts::tr("原文件无法读取")};
    IniFile file = loaded.value_or(IniFile());
    for (const auto &[key, value] : values)
        file.setValue(SettingSection(), key, value);
    return file.save(path_);
}

} // namespace pixtally
