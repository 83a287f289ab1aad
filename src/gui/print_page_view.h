#pragma once

#include <QGraphicsView>

#include <functional>

namespace pixtally {

class PrintPageItem;

// The pages of a print preview on a grey desk, one or two side by side, to
// scroll through and zoom. A page is painted only while it is in sight, by
// the function that prints it, so a job of hundreds of pages opens as fast
// as one of a single page.
class PrintPageView : public QGraphicsView
{
    Q_OBJECT

public:
    // Paints page `page` (from 1) onto a painter whose units are dots of the sheet.
    using PagePainter = std::function<void(QPainter &painter, int page)>;

    explicit PrintPageView(QWidget *parent = nullptr);
    ~PrintPageView() override;

    // Shows `pageCount` sheets of `paperDots` each, the first one whole.
    void setPages(int pageCount, const QSize &paperDots, PagePainter painter);
    int pageCount() const { return int(pages_.size()); }

    // The page in the middle of the view; stepping shows the next one on top.
    int currentPage() const;
    void goToPage(int page);
    void nextPage();
    void previousPage();

    // One page across, or two side by side.
    void setPagesAcross(int across);
    int pagesAcross() const { return across_; }

    // Zoom steps by a quarter; 1 is a whole page in sight.
    void zoomIn();
    void zoomOut();
    double zoom() const { return zoom_; }

    // Pages painted so far, for the tests and the benchmark.
    int pagesPainted() const { return pagesPainted_; }

Q_SIGNALS:
    void currentPageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PrintPageItem;
    void arrangePages();
    void applyZoom();
    void noteScroll();

    QGraphicsScene scene_;
    QList<PrintPageItem *> pages_;
    QSizeF paper_;
    PagePainter painter_;
    int across_ = 1;
    double zoom_ = 1;
    int shownPage_ = 0;
    bool steering_ = false; // goToPage() is scrolling
    int pagesPainted_ = 0;
};

} // namespace pixtally
