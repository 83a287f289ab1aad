#pragma once

#include <QImage>
#include <QWidget>

namespace pixtally {

// The preview area left of the result list: the image of the last clicked
// row, scaled whole into the area and centred along its free side. A file
// that cannot be read as an image shows nothing.
class PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent = nullptr);

    void setImagePath(const QString &path);
    QString imagePath() const { return path_; }

    // Where an image of `imageSize` is drawn inside `box`: as high as the box
    // when it is taller than the box's shape, else as wide.
    static QRect fitRect(const QRect &box, const QSize &imageSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString path_;
    // The last image read, at the size it was drawn; reading a camera-sized
    // file again for every repaint would make scrolling stutter.
    QString cachedPath_;
    QSize cachedSize_;
    QImage cached_;
};

} // namespace pixtally
