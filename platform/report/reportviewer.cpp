/*
 * Builds the viewer as a splitter with the group tree on one side and a scroll area holding a
 * PageView on the other. PageView stores no page images, only the report, page number and scale,
 * and it paints straight from the report's current layout. Layout runs on demand up to the page
 * asked for (ensurePage), then in batches from a zero-interval timer (layoutMore) until it is
 * complete. Each batch adds the new group entries to the tree. Every ReportError caught here goes
 * through fail, which emits error and may show a message box.
 */
#include "platform/report/reportviewer.h"

#include "platform/report/layoutengine.h"
#include "platform/report/pagepainter.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/report/reportexport.h"
#include "platform/report/reportprint.h"
#include "platform/report/reportprompts.h"
#include "platform/ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

namespace q47::report {

// Paints the current page at the viewer's scale, on a grey desk with a small margin.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

    // Shows page `number` of the report's layout as it stands when painted (never a page kept from an
    // earlier layout).
    void show(Report* report, QSizeF pageSize, int number, int count, qreal scale)
    {
        report_ = report;
        pageSize_ = pageSize;
        number_ = number;
        count_ = count;
        scale_ = scale;
        // The page scaled, plus kDesk on each side: an A4 page of 595×842 points at scale 1 gives
        // 619×866 pixels.
        const QSize size = (pageSize * scale).toSize() + QSize(2 * kDesk, 2 * kDesk);
        setFixedSize(size);
        update();
    }

    static constexpr int kDesk = 12;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A report with no layout yet, or a page number outside the layout's current range, paints
        // nothing over the grey desk.
        if (!report_ || !report_->hasLayout() || number_ < 1 || number_ > report_->layout().pageCount())
            return;
        QPainter painter(this);
        const QRectF target(kDesk, kDesk, pageSize_.width() * scale_, pageSize_.height() * scale_);
        // A darker rectangle drawn first and offset 3 pixels down and right, so the page casts a
        // shadow.
        painter.fillRect(target.translated(3, 3), QColor(0x50, 0x50, 0x50));
        paintPage(painter, report_->layout().page(number_ - 1), pageSize_, target, number_, count_);
    }

private:
    Report* report_ = nullptr;
    QSizeF pageSize_;
    int number_ = 0;
    int count_ = 0;
    qreal scale_ = 1;
};

namespace {
// Records given to layoutSome on each timer turn; a larger value finishes sooner but holds the
// event loop longer per turn.
constexpr int kRecordsPerIdleTurn = 400;
// Holds the group's page one below the viewer's page number, since a click adds 1.
constexpr int kPageRole = Qt::UserRole + 1;
} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    splitter_ = new QSplitter(Qt::Horizontal, this);
    tree_ = new QTreeWidget(splitter_);
    tree_->setObjectName(QStringLiteral("GroupTree"));
    tree_->setHeaderHidden(true);
    scroll_ = new QScrollArea(splitter_);
    scroll_->setObjectName(QStringLiteral("Pages"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    page_ = new PageView(scroll_);
    page_->setObjectName(QStringLiteral("Page"));
    scroll_->setWidget(page_);
    // Watches the scroll area's own resizes, which also happen when the group tree is shown or
    // hidden.
    scroll_->installEventFilter(this);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({180, 600});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    idle_ = new QTimer(this);
    // A zero interval runs one layoutMore batch per turn of the event loop, between other events.
    idle_->setInterval(0);
    connect(idle_, &QTimer::timeout, this, &ReportViewer::layoutMore);
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        showNthPage(item->data(0, kPageRole).toInt() + 1);
    });
    // Offers only the pages laid out and lets the operator pick a range; setPrintSetup can replace
    // it.
    printSetup_ = [](QPrinter& printer, int pageCount, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    };
}

ReportViewer::~ReportViewer() = default;

// Drops everything tied to the previous report: idle layout, the current page, the failure flag,
// the tree and its bookkeeping, and the page view. Nothing is laid out until viewReport.
void ReportViewer::setReportSource(Report* report)
{
    idle_->stop();
    report_ = report;
    currentPage_ = 1;
    failed_ = false;
    tree_->clear();
    groupsShown_ = 0;
    lastAtLevel_.clear();
    page_->show(nullptr, {}, 0, 0, 1);
}

void ReportViewer::fail(const ReportError& e)
{
    // A report that cannot be laid out shows nothing more; a failed print or export leaves the
    // pages as they are.
    if (e.code() != ErrExport && e.code() != ErrPrint) {
        failed_ = true;
        idle_->stop();
    }
    bool useDefault = true;
    // useDefault goes by pointer so that a directly connected receiver can clear it before the
    // emit returns.
    emit error(e.text(), e.code(), &useDefault);
    if (useDefault)
        showReportError(this, e.text());
}

void ReportViewer::viewReport()
{
    if (!report_)
        return;
    // Clears an earlier failure, so calling viewReport again retries the layout.
    failed_ = false;
    currentPage_ = 1;
    if (!ensurePage(1))
        return;
    applyZoom();
    refreshGroups();
    emit pageChanged(currentPage_);
    // Background layout starts only when the first page did not already finish everything.
    if (!report_->layout().isComplete())
        idle_->start();
}

bool ReportViewer::ensurePage(int page)
{
    if (!report_ || failed_)
        return false;
    try {
        // The viewer numbers pages from 1 and the layout from 0.
        report_->layout().layoutUntil(page - 1);
        return true;
    } catch (const ReportError& e) {
        fail(e);
        return false;
    }
}

void ReportViewer::layoutMore()
{
    if (!report_ || failed_ || !report_->hasLayout()) {
        idle_->stop();
        return;
    }
    try {
        // layoutSome returning false ends the idle timer.
        if (!report_->layout().layoutSome(kRecordsPerIdleTurn))
            idle_->stop();
    } catch (const ReportError& e) {
        fail(e);
        return;
    }
    refreshGroups();
    if (isLayoutComplete())
        applyZoom();  // the page count in page numbers is known now
}

int ReportViewer::pageCount() const
{
    return report_ && report_->hasLayout() ? report_->layout().pageCount() : 0;
}

bool ReportViewer::isLayoutComplete() const
{
    return report_ && report_->hasLayout() && report_->layout().isComplete();
}

void ReportViewer::showNthPage(int page)
{
    if (!report_ || failed_)
        return;
    page = std::max(page, 1);
    if (!ensurePage(page))
        return;
    LayoutEngine& layout = report_->layout();
    // Clamped to the pages laid out once ensurePage returns. If layout ends at 10 pages, asking
    // for 12 shows 10; an empty layout still gives page 1.
    currentPage_ = std::min(page, std::max(1, layout.pageCount()));
    applyZoom();
    emit pageChanged(currentPage_);
}

void ReportViewer::showLastPage()
{
    if (!report_ || failed_)
        return;
    try {
        // The busy pointer lasts only while the layout runs to its end.
        ui::BusyPointer busy;
        report_->layout().layoutAll();
    } catch (const ReportError& e) {
        fail(e);
        return;
    }
    // After layoutAll nothing is left for the idle timer.
    idle_->stop();
    refreshGroups();
    showNthPage(report_->layout().pageCount());
}

void ReportViewer::setZoom(int zoom)
{
    zoom_ = zoom;
    applyZoom();
}

void ReportViewer::applyZoom()
{
    if (!report_ || failed_ || !report_->hasLayout() || report_->layout().pageCount() == 0)
        return;
    const LayoutEngine& layout = report_->layout();
    const QSizeF size = layout.pageSize();
    const qreal pointsToPixels = logicalDpiX() / 72.0;
    // The room of the page area whatever scroll bars it shows at this moment: its whole inside less
    // a vertical scroll bar (a page fitted to the width is taller than the view), and for the whole
    // page less a horizontal one too; so a fitted page never brings a scroll bar across.
    const int frame = 2 * scroll_->frameWidth();
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // With a 800×600 area, frame 2 and bar 16, the whole page gets 758×558 (800−2−16−24,
    // 600−2−16−24), while the page width gets 758 across.
    const QSize room = scroll_->size() - QSize(frame + bar + 2 * PageView::kDesk,
                                               frame + (zoom_ == ZoomWholePage ? bar : 0) + 2 * PageView::kDesk);
    // Percentages map points to screen pixels: at 96 dpi, 100% is 96/72 ≈ 1.33 pixels per point.
    qreal scale = pointsToPixels * zoom_ / 100.0;
    if (zoom_ == ZoomPageWidth)
        scale = std::max<qreal>(room.width(), 50) / size.width();
    else if (zoom_ == ZoomWholePage)
        scale = std::min(std::max<qreal>(room.width(), 50) / size.width(), std::max<qreal>(room.height(), 50) / size.height());
    const int index = std::clamp(currentPage_, 1, layout.pageCount()) - 1;
    // The total goes as 0 until layout completes; layoutMore calls this again then, so pages
    // repaint with it.
    page_->show(report_, size, index + 1, layout.isComplete() ? layout.pageCount() : 0, scale);
}

void ReportViewer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Percentage zooms keep their scale on resize; only the fitted zooms are worked out again.
    if (zoom_ == ZoomPageWidth || zoom_ == ZoomWholePage)
        applyZoom();
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    // The page area changes size when the group tree is shown or hidden: fitted pages follow it,
    // once the area has placed its own scroll bars.
    if (watched == scroll_ && event->type() == QEvent::Resize && (zoom_ == ZoomPageWidth || zoom_ == ZoomWholePage))
        QMetaObject::invokeMethod(this, [this] { applyZoom(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::refreshGroups()
{
    if (!report_ || !report_->hasLayout())
        return;
    const auto& groups = report_->layout().groups();
    // groupsShown_ counts the entries already in the tree, so each call adds only the new ones.
    for (; groupsShown_ < groups.size(); ++groupsShown_) {
        const GroupEntry& g = groups[groupsShown_];
        // The parent is the last item seen one level up. With levels 0,1,1,0,1, both 1s hang under
        // the first 0 and the last 1 under the second 0; a level 0 entry goes at the top.
        QTreeWidgetItem* parent = g.level > 0 && std::size_t(g.level) <= lastAtLevel_.size() ? lastAtLevel_[std::size_t(g.level) - 1] : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, g.text);
        item->setData(0, kPageRole, g.page);
        // Resizing to level+1 forgets deeper items, so a later deeper entry can't attach under an
        // older branch; a level with no item above it goes at the top.
        lastAtLevel_.resize(std::size_t(g.level) + 1);
        lastAtLevel_[std::size_t(g.level)] = item;
    }
}

void ReportViewer::setGroupTreeVisible(bool on)
{
    // Kept apart from the tree's own isVisible, which is false whenever the viewer itself is
    // hidden.
    groupTreeOn_ = on;
    tree_->setVisible(on);
}

void ReportViewer::printReport()
{
    if (!report_ || failed_)
        return;
    try {
        {
            ui::BusyPointer busy;
            report_->layout().layoutAll();
        }
        idle_->stop();
        refreshGroups();
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(report_->text());
        // Cancelling leaves the viewer as it was.
        if (!printSetup_(printer, report_->layout().pageCount(), this))
            return;
        ui::BusyPointer busy;
        q47::report::printReport(*report_, printer);
    } catch (const ReportError& e) {
        fail(e);
    }
}

void ReportViewer::exportReport()
{
    if (!report_ || failed_)
        return;
    try {
        ExportFormat format = ExportFormat::Pdf;
        QString file;
        if (!askExportDestination(this, report_->text(), format, file))
            return;
        ui::BusyPointer busy;
        q47::report::exportReport(*report_, format, file);
        // The export may have carried the layout further, so idle layout stops and the tree
        // catches up.
        idle_->stop();
        refreshGroups();
    } catch (const ReportError& e) {
        fail(e);
    }
}

} // namespace q47::report
