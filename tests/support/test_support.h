#pragma once

#include <QString>
#include <QTemporaryDir>

namespace pixtally::test {

// Points the program's data folder (Config.dat, CustomInfo.dat) at a fresh
// temporary folder for the lifetime of the object, so no test ever touches
// the operator's own settings.
class ScopedDataHome
{
public:
    ScopedDataHome();
    ~ScopedDataHome();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

// Writes bytes to a file, creating its folders; returns the path.
QString WriteBytes(const QString &path, const QByteArray &bytes);

} // namespace pixtally::test
