/*
 * Holds one preview picture that is read off the user-interface thread. setImagePath and
 * resizeEvent call requestImage, which either starts readScaled on a worker through the
 * QFutureWatcher or, while a read runs, marks the newest request as pending. When a read finishes,
 * takeImage either starts the pending read or stores the result in shown_ and repaints. paintEvent
 * draws shown_ fitted into the box inside the one-pixel frame.
 */
#include "gui/preview_widget.h"

#include "common/file_names.h"
#include "measure/image_properties.h"
#include "thumbnails/picture_reader.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

namespace pixtally {

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    connect(&reading_, &QFutureWatcher<QImage>::finished, this, &PreviewWidget::takeImage);
}

PreviewWidget::~PreviewWidget()
{
    // Blocks until a running read ends, so no worker is still decoding when the widget goes.
    reading_.waitForFinished();
}

void PreviewWidget::setImagePath(const QString &path)
{
    path_ = path;
    // Clearing the path drops the picture at once. Any other path keeps the old picture on screen
    // until its own read ends.
    if (path_.isEmpty())
        shown_ = QImage();
    requestImage();
    update();
}

QRect PreviewWidget::fitRect(const QRect &box, const QSize &imageSize)
{
    // Any empty or negative size gives a null rect. readScaled takes that as an unknown image
    // size.
    if (box.width() <= 0 || box.height() <= 0 || imageSize.width() <= 0 || imageSize.height() <= 0)
        return {};
    const double boxRatio = double(box.height()) / box.width();
    const double imageRatio = double(imageSize.height()) / imageSize.width();
    // Example: a 200x100 box (ratio 0.5) and a 400x400 image (ratio 1) take this branch: width 100
    // at x = left + 50. A 400x100 image (ratio 0.25) instead gets height 50 at y = top + 25.
    if (imageRatio > boxRatio) {
        const int width = int(box.height() / imageRatio);
        return QRect(box.left() + (box.width() - width) / 2, box.top(), width, box.height());
    }
    const int height = int(box.width() * imageRatio);
    return QRect(box.left(), box.top() + (box.height() - height) / 2, box.width(), height);
}

QImage PreviewWidget::readScaled(const QString &path, const QSize &box)
{
    if (path.isEmpty())
        return {};
    const QByteArray nativePath = EncodeFileName(path);
    if (!IsRegularFile(nativePath))
        return {};
    // The thumbnails' reader: the picture upright, decoded at a reduced size
    // where the format allows (a camera JPEG at 1/2, 1/4 or 1/8), so it costs
    // a fraction of a full decode.
    PictureReader reader(nativePath);
    if (!reader.open())
        return {};
    const QRect bounds(QPoint(0, 0), box);
    // When the reader cannot tell the size before decoding, target is null, and the read is asked
    // for the whole box.
    QRect target = fitRect(bounds, reader.size());
    // Some formats only know their size once read.
    const QImage picture = reader.read(target.isValid() ? target.size() : box);
    if (picture.isNull())
        return {};
    if (!target.isValid())
        target = fitRect(bounds, picture.size());
    // The reader may already have decoded at exactly the fitted size; then no second scaling is
    // done.
    if (picture.size() == target.size())
        return picture;
    // Ignoring the aspect ratio is harmless here, since target already has the picture's shape.
    return picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QRect PreviewWidget::imageBox() const
{
    // The one-pixel inset keeps the frame that paintEvent draws from being covered.
    return rect().adjusted(1, 1, -1, -1);
}

void PreviewWidget::requestImage()
{
    const QSize box = imageBox().size();
    if (path_.isEmpty() || box.isEmpty())
        return;
    // Nothing new to do: the same path and size are being read now, or were read last with nothing
    // queued.
    if (path_ == requestedPath_ && box == requestedSize_ && (reading_.isRunning() || !requestPending_))
        return;
    requestedPath_ = path_;
    requestedSize_ = box;
    if (reading_.isRunning()) {
        // One read at a time; the newest request is started when it ends.
        requestPending_ = true;
        return;
    }
    requestPending_ = false;
    // The static reader gets the path and size as arguments and touches no member of the widget.
    reading_.setFuture(QtConcurrent::run(&PreviewWidget::readScaled, path_, box));
}

void PreviewWidget::takeImage()
{
    const QImage image = reading_.result();
    // A newer request waited, so its read starts now and this result is dropped, whatever its
    // path.
    if (requestPending_) {
        requestPending_ = false;
        reading_.setFuture(QtConcurrent::run(&PreviewWidget::readScaled, requestedPath_, requestedSize_));
        return;
    }
    // A read for a path no longer shown is dropped.
    if (requestedPath_ != path_)
        return;
    shown_ = image;
    update();
    Q_EMIT imageShown();
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    requestImage();
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (path_.isEmpty() || shown_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fitted on every paint, so after a resize the old picture is scaled by the painter until the
    // read at the new size arrives.
    painter.drawImage(fitRect(imageBox(), shown_.size()), shown_);
}

} // namespace pixtally
