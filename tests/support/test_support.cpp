#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pixtally::test {

ScopedDataHome::ScopedDataHome()
    : previous_(qgetenv("PIXTALLY_HOME")), hadPrevious_(qEnvironmentVariableIsSet("PIXTALLY_HOME"))
{
    qputenv("PIXTALLY_HOME", QFile::encodeName(dir_.path()));
}

ScopedDataHome::~ScopedDataHome()
{
    if (hadPrevious_)
        qputenv("PIXTALLY_HOME", previous_);
    else
        qunsetenv("PIXTALLY_HOME");
}

QString WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace pixtally::test
