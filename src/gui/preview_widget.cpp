#include "gui/preview_widget.h"

#include <QImageReader>
#include <QPainter>

namespace pixtally {

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void PreviewWidget::setImagePath(const QString &path)
{
    path_ = path;
    update();
}

QRect PreviewWidget::fitRect(const QRect &box, const QSize &imageSize)
{
    if (box.width() <= 0 || box.height() <= 0 || imageSize.width() <= 0 || imageSize.height() <= 0)
        return {};
    const double boxRatio = double(box.height()) / box.width();
    const double imageRatio = double(imageSize.height()) / imageSize.width();
    if (imageRatio > boxRatio) {
        const int width = int(box.height() / imageRatio);
        return QRect(box.left() + (box.width() - width) / 2, box.top(), width, box.height());
    }
    const int height = int(box.width() * imageRatio);
    return QRect(box.left(), box.top() + (box.height() - height) / 2, box.width(), height);
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (path_.isEmpty())
        return;

    const QRect box = rect().adjusted(1, 1, -1, -1);
    if (cachedPath_ != path_ || cachedSize_ != box.size()) {
        QImageReader reader(path_);
        reader.setAutoTransform(false);
        const QRect target = fitRect(box, reader.size());
        if (target.isValid()) {
            reader.setScaledSize(target.size());
            cached_ = reader.read();
        } else {
            // Some formats only know their size once read.
            cached_ = reader.read();
            if (!cached_.isNull())
                cached_ = cached_.scaled(fitRect(box, cached_.size()).size(), Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
        }
        cachedPath_ = path_;
        cachedSize_ = box.size();
    }
    if (cached_.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitRect(box, cached_.size()), cached_);
}

} // namespace pixtally
