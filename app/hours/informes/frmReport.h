#pragma once
// The preview window of every report: a toolbar (export, first, previous, next, last, print, group
// tree), the page box and the zoom list over the viewer control.

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace q47::report {
class Report;
class ReportViewer;
} // namespace q47::report

namespace q47::hours {

class frmReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // The report shown, owned by the window; its text becomes the caption (callers then set theirs).
    void setReport(std::unique_ptr<report::Report> report);
    report::Report* Report() const { return mRpt.get(); }
    // Renders the report and shows its first page.
    void ShowReport();

    report::ReportViewer* viewer() const { return CRViewer1; }

    // Toolbar command by button index 0..6.
    void Tb_Click(int index);
    // The page typed in the page box (what Enter in the box does).
    void goToTypedPage();

protected:
    void resizeEvent(QResizeEvent* e) override;
    // Escape does not close the window: it closes with its close box only.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbZOOM_Click(int index);
    void CRViewer1_Error(const QString& text, int code, bool* useDefault);
    void showPageNumber();

    std::unique_ptr<report::Report> mRpt;
    QWidget* Coolbar;
    QToolButton* Tb[7];
    QLineEdit* TxtPage;
    QComboBox* cmbZOOM;
    report::ReportViewer* CRViewer1;
};

// A page typed in the page box: the page to show, or nothing when the text is not a number. The
// number is rounded to the nearest whole number (a half to the even neighbour); numbers beyond the
// 16-bit range ask for the first or the last page instead of failing.
std::optional<int> typedPage(const QString& text);

} // namespace q47::hours
