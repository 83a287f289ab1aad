/*
 * Shows a print job as one graphics item per page in a scene, arranged in rows of one or two by
 * arrangePages. Each item paints its page through the view's painter_ only when Qt asks it to.
 * applyZoom scales the view so one row fits the viewport, times zoom_. goToPage scrolls to a page,
 * while noteScroll follows the user's scrolling to keep shownPage_ current; steering_ keeps the
 * two apart. Before setPages the paper size is empty, and applyZoom, goToPage and noteScroll do
 * nothing.
 */
#include "gui/print_page_view.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace pixtally {

// One sheet: white paper with a thin edge and a shadow, and the page printed on it.
class PrintPageItem : public QGraphicsItem
{
public:
    PrintPageItem(PrintPageView &view, int page) : view_(view), page_(page) {}

    int page() const { return page_; }
    // The sheet in the item's own coordinates, in dots of the printer, with its corner at the
    // item's position.
    QRectF sheet() const { return QRectF(QPointF(0, 0), view_.paper_); }

    QRectF boundingRect() const override
    {
        const double shadow = shadowWidth();
        // The shadow strip is part of the bounds, so it is repainted along with the sheet.
        return sheet().adjusted(0, 0, shadow, shadow);
    }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const double shadow = shadowWidth();
        const QRectF paper = sheet();
        // The shadow is filled first and the white sheet over it, which leaves the shadow showing
        // only on the right and bottom.
        painter->fillRect(paper.translated(shadow, shadow), QColor(0, 0, 0, 80));
        painter->fillRect(paper, Qt::white);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        // The clip keeps the page painter inside the sheet. save and restore keep its pen and clip
        // away from the edge drawn next.
        painter->setClipRect(paper);
        view_.painter_(*painter, page_);
        painter->restore();
        // Width 0 is a cosmetic pen: one device pixel at any zoom.
        painter->setPen(QPen(Qt::darkGray, 0));
        painter->drawRect(paper);
        // Counts every paint call, repaints of the same page included.
        ++view_.pagesPainted_;
    }

private:
    // Example: paper 4960 dots wide gives a shadow of about 33 dots.
    double shadowWidth() const { return view_.paper_.width() / 150; }

    PrintPageView &view_;
    int page_;
};

namespace {

constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.2;
constexpr double kMaxZoom = 8;

} // namespace

PrintPageView::PrintPageView(QWidget *parent) : QGraphicsView(parent)
{
    setScene(&scene_);
    setBackgroundBrush(QColor(128, 128, 128));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Pages are many and never move: no index to keep.
    scene_.setItemIndexMethod(QGraphicsScene::NoIndex);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PrintPageView::noteScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &PrintPageView::noteScroll);
}

PrintPageView::~PrintPageView()
{
    // The items call back into the view; they go first.
    scene_.clear();
}

void PrintPageView::setPages(int pageCount, const QSize &paperDots, PagePainter painter)
{
    // Clearing the scene deletes the old items, so the pointers in pages_ are dropped next.
    scene_.clear();
    pages_.clear();
    paper_ = QSizeF(paperDots);
    painter_ = std::move(painter);
    // Pages count from 1, so pages_[i] holds page i + 1.
    for (int page = 1; page <= pageCount; ++page) {
        auto *item = new PrintPageItem(*this, page);
        scene_.addItem(item);
        pages_.append(item);
    }
    zoom_ = 1;
    arrangePages();
    goToPage(1);
}

void PrintPageView::arrangePages()
{
    // The desk gap is a twentieth of the paper width, e.g. 248 dots for paper 4960 wide.
    const double gap = paper_.width() / 20;
    for (int i = 0; i < pages_.size(); ++i) {
        const int row = i / across_;
        const int column = i % across_;
        // Example: two across with paper 4960x7016 and gap 248: page 3 (i = 2) sits at row 1,
        // column 0, position (248, 7512).
        pages_[i]->setPos(gap + column * (paper_.width() + gap), gap + row * (paper_.height() + gap));
    }
    // Ceiling division; at least one row, so an empty job still has a desk one sheet high.
    const int rows = (int(pages_.size()) + across_ - 1) / across_;
    scene_.setSceneRect(0, 0, gap + across_ * (paper_.width() + gap),
                        gap + std::max(rows, 1) * (paper_.height() + gap));
    applyZoom();
}

void PrintPageView::applyZoom()
{
    if (paper_.isEmpty())
        return;
    // Zoom 1: a row of pages whole in the viewport, with a little desk around.
    const double gap = paper_.width() / 20;
    // Example: one across with paper 4960x7016 gives a row of 5456x7512. In an 800x600 viewport,
    // fit is min(0.147, 0.080) = 0.080, so the height decides.
    const QSizeF row(across_ * (paper_.width() + gap) + gap, paper_.height() + 2 * gap);
    const QSize room = viewport()->size();
    const double fit = std::min(room.width() / row.width(), room.height() / row.height());
    // Taken before the transform changes: the scroll that follows fires noteScroll, which may move
    // shownPage_.
    const int page = shownPage_;
    setTransform(QTransform::fromScale(fit * zoom_, fit * zoom_));
    // shownPage_ is 0 until the first goToPage, and then there is no page to go back to.
    if (page >= 1)
        goToPage(page);
}

int PrintPageView::currentPage() const
{
    return shownPage_;
}

void PrintPageView::goToPage(int page)
{
    if (pages_.isEmpty())
        return;
    // Stepping past either end stays on the first or last page.
    page = std::clamp(page, 1, int(pages_.size()));
    const PrintPageItem *item = pages_[page - 1];
    const double gap = paper_.width() / 20;
    // The page's top edge near the top of the view, the row centred across.
    const QRectF visible = mapToScene(viewport()->rect()).boundingRect();
    // With one page across the view centres on the page; with two, on the middle of the whole
    // scene.
    const double x = across_ == 1 ? item->pos().x() + paper_.width() / 2 : sceneRect().center().x();
    // steering_ keeps noteScroll from setting shownPage_ from the intermediate scroll positions.
    steering_ = true;
    // The centre half a visible height below the page's top puts the view's top edge half a gap
    // above the page.
    centerOn(QPointF(x, item->pos().y() - gap / 2 + visible.height() / 2));
    steering_ = false;
    shownPage_ = page;
    Q_EMIT currentPageChanged(page);
}

void PrintPageView::nextPage()
{
    // Steps a whole row, e.g. from page 3 to page 5 with two across.
    goToPage(shownPage_ + across_);
}

void PrintPageView::previousPage()
{
    goToPage(shownPage_ - across_);
}

void PrintPageView::setPagesAcross(int across)
{
    across = std::clamp(across, 1, 2);
    if (across == across_)
        return;
    across_ = across;
    const int page = shownPage_;
    arrangePages();
    goToPage(page);
}

void PrintPageView::zoomIn()
{
    // Zoom goes 1, 1.25, 1.5625 and on, up to 8. Zooming out stops at 0.2.
    zoom_ = std::min(zoom_ * kZoomStep, kMaxZoom);
    applyZoom();
}

void PrintPageView::zoomOut()
{
    zoom_ = std::max(zoom_ / kZoomStep, kMinZoom);
    applyZoom();
}

void PrintPageView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    applyZoom();
}

void PrintPageView::noteScroll()
{
    if (pages_.isEmpty() || steering_)
        return;
    // The page row under the upper third of the view is the one being read.
    const QPointF probe = mapToScene(QPoint(viewport()->width() / 2, viewport()->height() / 3));
    const double gap = paper_.width() / 20;
    // Example: probe y 8000 with gap 248 and paper height 7016 gives (8000 - 124) / 7264 = 1.08,
    // so row 1, which is page 3 with two across. The clamp keeps the page within the job's count.
    const int row = std::max(0, int(std::floor((probe.y() - gap / 2) / (paper_.height() + gap))));
    const int page = std::clamp(row * across_ + 1, 1, int(pages_.size()));
    if (page != shownPage_) {
        shownPage_ = page;
        Q_EMIT currentPageChanged(page);
    }
}

} // namespace pixtally
