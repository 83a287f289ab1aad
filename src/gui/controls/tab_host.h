#pragma once

#include <QIcon>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QStyleOptionTab;

namespace pixtally {

// The row of tabs above the scan, thumbnail and calculator pages. Unlike
// QTabWidget it selects a tab as soon as the mouse button goes down, hands the
// keyboard focus straight to the page, and lets the operator drag a tab to a
// new place in the row; Escape or losing the mouse puts the row back as it
// was before the drag. Tabs keep their natural width and are cut off at the
// right edge rather than squeezed.
class TabHost : public QWidget
{
    Q_OBJECT

public:
    explicit TabHost(QWidget *parent = nullptr);
    ~TabHost() override;

    // Makes `page` a child of the host, hidden until its tab is current; the
    // first tab added becomes current. Returns the tab's position.
    int addTab(QWidget *page, const QString &caption, const QIcon &icon = QIcon());

    int count() const { return int(tabs_.size()); }
    QWidget *currentPage() const { return current_; }
    int currentIndex() const { return indexOf(current_); }
    // The page shown by the tab at a position in the row, or null.
    QWidget *pageAt(int position) const;
    // The position of the page's tab in the row (which dragging changes), or −1.
    int indexOf(QWidget *page) const;
    QString captionAt(int position) const;
    // The tab's rectangle at its natural width; its right part may lie past
    // the row's right edge.
    QRect tabRect(int position) const;

    void setCurrentPage(QWidget *page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void currentPageChanged(QWidget *page);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Tab
    {
        QWidget *page = nullptr;
        QString caption;
        QIcon icon;
        QRect rect; // natural size, placed in the row
    };

    void relayout();
    QSize naturalTabSize(const Tab &tab) const;
    QRect rowRect() const;
    QRect frameRect() const;
    QRect pageRect() const;
    int tabAt(const QPoint &pos) const;
    void initTabOption(QStyleOptionTab *option, int position) const;
    void setHovered(int position);
    void handFocusToPage();
    void removePage(QObject *child);

    void beginDrag();
    void dragTo(const QPoint &pos);
    void endDrag(bool restoreOrder);

    QList<Tab> tabs_;
    QWidget *current_ = nullptr;
    int hovered_ = -1;
    int rowHeight_ = 0;

    QWidget *pressedPage_ = nullptr; // tab under the last left press, until release
    QPoint pressPos_;
    bool dragging_ = false;
    QList<Tab> orderBeforeDrag_;
};

} // namespace pixtally
