#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

namespace pixtally {

// The preview area left of the result list: the image of the last clicked
// row, scaled whole into the area and centred along its free side. A file
// that cannot be read as an image shows nothing.
//
// The image is read off the user-interface thread by the reader of the
// thumbnails, upright as its Exif orientation says, decoded at about the
// size it is drawn (a camera JPEG at 1/4 or 1/8), and only from a regular
// file: a pipe typed into a file-name cell must not hang the window. Until
// the new picture is read the area shows the last one it has.
class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent = nullptr);
    ~PreviewWidget() override;

    void setImagePath(const QString &path);
    QString imagePath() const { return path_; }

    // The picture as last read, at the size it was read; null when there is none.
    QImage shownImage() const { return shown_; }

    // Where an image of `imageSize` is drawn inside `box`: as high as the box
    // when it is taller than the box's shape, else as wide.
    static QRect fitRect(const QRect &box, const QSize &imageSize);

    // Reads the image at `path` scaled to fit `box`; null when the path is no
    // regular file or no image. Runs on a worker thread.
    static QImage readScaled(const QString &path, const QSize &box);

Q_SIGNALS:
    // A read ended and its picture (or nothing) is shown.
    void imageShown();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect imageBox() const;
    void requestImage();
    void takeImage();

    QString path_;
    // What the running read was asked for; what the shown picture is of.
    QString requestedPath_;
    QSize requestedSize_;
    QImage shown_;
    QFutureWatcher<QImage> reading_;
    bool requestPending_ = false;
};

} // namespace pixtally
