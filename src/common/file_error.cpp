/*
 * Builds the one translated wording of every write error from its path and reason.
 */
#include "common/file_error.h"

#include <QCoreApplication>

namespace pixtally {

namespace {

class FileTexts
{
    Q_DECLARE_TR_FUNCTIONS(FileTexts)
};

} // namespace

QString FileError::message() const
{
    return FileTexts::tr("无法写入文件：%1（%2）").arg(path, reason);
}

} // namespace pixtally
