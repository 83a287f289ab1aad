#pragma once

#include <QByteArray>
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace pixtally::test {

// Stands in for the desktop while it lives: records the file:// URLs it is
// asked to open, encoded as they were handed over.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    DesktopRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~DesktopRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QByteArray> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url.toEncoded(); }
};

} // namespace pixtally::test
