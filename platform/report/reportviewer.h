#pragma once
// The viewer control: shows one page of a report at a time at a zoom, moves between pages, keeps a
// tree of the report's groups beside the pages, prints and exports. The first page is shown as soon
// as it is laid out; the rest is laid out a little at a time while the window is idle.

#include <QWidget>
#include <functional>

class QPrinter;
class QScrollArea;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace q47::report {

class Report;
class ReportError;
class PageView;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int ZoomPageWidth = 1;
    static constexpr int ZoomWholePage = 2;

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report shown (not owned; it must outlive the viewer's use of it).
    void setReportSource(Report* report);
    Report* reportSource() const { return report_; }

    // Lays out and shows the first page.
    void viewReport();

    // 1 fits the page width, 2 the whole page, any other value is a percentage.
    void setZoom(int zoom);
    int zoom() const { return zoom_; }

    // Pages are numbered from 1. A number before the first page shows the first, one past the last
    // page shows the last.
    void showNthPage(int page);
    void showFirstPage() { showNthPage(1); }
    void showPreviousPage() { showNthPage(currentPage_ - 1); }
    void showNextPage() { showNthPage(currentPage_ + 1); }
    void showLastPage();
    int currentPage() const { return currentPage_; }
    // Pages laid out so far, and whether that is all of them.
    int pageCount() const;
    bool isLayoutComplete() const;

    // The print dialog, then the chosen pages on the chosen printer.
    void printReport();
    // The prompt for format and destination, then the file.
    void exportReport();

    void setGroupTreeVisible(bool on);
    bool groupTreeVisible() const { return groupTreeOn_; }

    // How the print dialog is shown (tests replace it); returns false when cancelled.
    using PrintSetup = std::function<bool(QPrinter&, int pageCount, QWidget* parent)>;
    void setPrintSetup(PrintSetup setup) { printSetup_ = std::move(setup); }

signals:
    // A failure (layout, print, export). A receiver that clears *useDefault takes the message on
    // itself; otherwise the viewer shows the text in a message box.
    void error(const QString& text, int code, bool* useDefault);
    // After every page movement.
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fail(const ReportError& e);
    void layoutMore();
    void refreshGroups();
    void applyZoom();
    bool ensurePage(int page);

    Report* report_ = nullptr;
    QSplitter* splitter_;
    QTreeWidget* tree_;
    QScrollArea* scroll_;
    PageView* page_;
    QTimer* idle_;
    int zoom_ = 100;
    int currentPage_ = 1;
    bool groupTreeOn_ = true;
    std::size_t groupsShown_ = 0;
    std::vector<QTreeWidgetItem*> lastAtLevel_;
    bool failed_ = false;
    PrintSetup printSetup_;
};

} // namespace q47::report
