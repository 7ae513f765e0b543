/*
 * The report preview dialog. It has a toolbar of seven buttons, a page box and a zoom list above a
 * ReportViewer. setReport keeps ownership of the report and gives the viewer a raw pointer to it.
 * Buttons, Enter in the page box and the viewer's pageChanged signal all end in showPageNumber,
 * which keeps the box in step with the viewer. resizeEvent places the bar and the viewer by hand.
 */
#include "app/hours/informes/frmReport.h"

#include "app/core/AppError.h"
#include "app/hours/informes/IconosVisor.h"

#include "platform/report/report.h"
#include "platform/report/reportprompts.h"
#include "platform/report/reportviewer.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <cfenv>
#include <cmath>
#include <limits>

namespace q47::hours {

namespace {

// Each tip's index matches its button's index and the index passed to IconoVisor.
const char* const kTips[7] = {
    "Exportar datos a otros programas", "Primero", "Anterior", "Siguiente", "Ultimo", "Imprimir",
    "Mostrar/Ocultar navegador por grupos",
};
} // namespace

std::optional<int> typedPage(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The text is tried first as a number with a dot as decimal point. If that fails it is read in
    // the Spanish (Argentina) locale, where "2,5" means 2.5.
    double n = t.toDouble(&ok);
    if (!ok)
        n = QLocale(QLocale::Spanish, QLocale::Argentina).toDouble(t, &ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    // nearbyint follows the current rounding mode, so the mode is set to nearest for this call and
    // restored afterwards. For example, 2.5 gives 2 and 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(n);
    std::fesetround(saved);
    // Any value above 32767 becomes INT_MAX, and any value below -32768 becomes 1. Values between
    // 0 and -32768 pass through unchanged.
    if (whole > std::numeric_limits<qint16>::max())
        return std::numeric_limits<int>::max();
    if (whole < std::numeric_limits<qint16>::min())
        return 1;
    return int(whole);
}

frmReport::frmReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReport"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(900, 700);

    Coolbar = new QWidget(this);
    Coolbar->setObjectName(QStringLiteral("Coolbar"));
    auto* bar = new QHBoxLayout(Coolbar);
    bar->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < 7; ++i) {
        Tb[i] = new QToolButton(Coolbar);
        Tb[i]->setObjectName(QStringLiteral("Tb%1").arg(i));
        Tb[i]->setToolTip(QString::fromUtf8(kTips[i]));
        Tb[i]->setIcon(IconoVisor(i));
        Tb[i]->setIconSize(QSize(24, 24));
        Tb[i]->setAutoRaise(true);
        connect(Tb[i], &QToolButton::clicked, this, [this, i] { Tb_Click(i); });
        bar->addWidget(Tb[i]);
        // Gaps after export, after last and after print split the buttons into groups.
        if (i == 0 || i == 4 || i == 5)
            bar->addSpacing(8);
    }
    TxtPage = new QLineEdit(Coolbar);
    TxtPage->setObjectName(QStringLiteral("TxtPage"));
    TxtPage->setToolTip(QStringLiteral("Ver una página determinada"));
    TxtPage->setFixedWidth(60);
    TxtPage->setAlignment(Qt::AlignRight);
    // The filter catches Enter in the page box, before the dialog can use it.
    TxtPage->installEventFilter(this);
    bar->addWidget(TxtPage);
    cmbZOOM = new QComboBox(Coolbar);
    cmbZOOM->setObjectName(QStringLiteral("cmbZOOM"));
    cmbZOOM->setToolTip(QStringLiteral("Zoom del reporte"));
    // This adds 16 percentages, from 25 % to 400 % in steps of 25; item 3 is 100 %.
    for (int z = 25; z <= 400; z += 25)
        cmbZOOM->addItem(QStringLiteral("%1%").arg(z), z);
    // The two fit modes are stored as the viewer's special zoom values in the item data.
    cmbZOOM->addItem(QStringLiteral("Ancho de Página"), report::ReportViewer::ZoomPageWidth);
    cmbZOOM->addItem(QStringLiteral("Página Entera"), report::ReportViewer::ZoomWholePage);
    bar->addWidget(cmbZOOM);
    bar->addStretch(1);

    CRViewer1 = new report::ReportViewer(this);
    CRViewer1->setObjectName(QStringLiteral("CRViewer1"));
    connect(CRViewer1, &report::ReportViewer::error, this, &frmReport::CRViewer1_Error);
    connect(CRViewer1, &report::ReportViewer::pageChanged, this, [this] { showPageNumber(); });

    connect(cmbZOOM, &QComboBox::currentIndexChanged, this, &frmReport::cmbZOOM_Click);
    // This is set after the signal is connected, so moving from item 0 to item 3 calls
    // cmbZOOM_Click and gives the viewer its 100 % zoom.
    cmbZOOM->setCurrentIndex(3);  // 100 %
}

frmReport::~frmReport()
{
    // The viewer refers to the report: let it go first.
    delete CRViewer1;
}

void frmReport::setReport(std::unique_ptr<report::Report> report)
{
    mRpt = std::move(report);
    // The caption falls back to empty text when report is null.
    CRViewer1->setReportSource(mRpt.get());
    setWindowTitle(mRpt ? mRpt->text() : QString());
}

void frmReport::ShowReport()
{
    CRViewer1->viewReport();
    showPageNumber();
}

void frmReport::Tb_Click(int index)
{
    // The viewer reports its own report errors; anything else a button meets is shown here.
    core::MostrarErrores([&] {
        switch (index) {
        case 0: CRViewer1->exportReport(); break;
        case 1: CRViewer1->showFirstPage(); break;
        case 2: CRViewer1->showPreviousPage(); break;
        case 3: CRViewer1->showNextPage(); break;
        case 4: CRViewer1->showLastPage(); break;
        case 5: CRViewer1->printReport(); break;
        case 6: CRViewer1->setGroupTreeVisible(!CRViewer1->groupTreeVisible()); break;
        default: break;
        }
    });
    // The page box is refreshed after every button, even one whose command failed.
    showPageNumber();
}

void frmReport::goToTypedPage()
{
    // Text that is not a number leaves the page unchanged; showPageNumber then puts the current
    // page back in the box.
    if (const auto page = typedPage(TxtPage->text()))
        CRViewer1->showNthPage(*page);
    showPageNumber();
}

bool frmReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TxtPage && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goToTypedPage();
            return true;  // Enter does not close the window
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmReport::keyPressEvent(QKeyEvent* e)
{
    // Escape is accepted and dropped here, so QDialog's handler never rejects the dialog.
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmReport::cmbZOOM_Click(int index)
{
    // The index is -1 when the list has no current item; the viewer's zoom is left as it is then.
    if (index >= 0)
        CRViewer1->setZoom(cmbZOOM->itemData(index).toInt());
}

void frmReport::CRViewer1_Error(const QString& text, int code, bool* useDefault)
{
    *useDefault = false;
    report::showReportError(this, QStringLiteral("Error(%1):%2").arg(code).arg(text));
}

void frmReport::showPageNumber()
{
    TxtPage->setText(QString::number(CRViewer1->currentPage()));
}

void frmReport::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // While the window is minimized its size is not a real layout, so the children are left where
    // they are.
    if (isMinimized())
        return;
    const int barHeight = Coolbar->sizeHint().height();
    Coolbar->setGeometry(0, 0, width(), barHeight);
    // The viewer fills everything under the bar; max(0, …) keeps its height from going negative in
    // a window shorter than the bar.
    CRViewer1->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

} // namespace q47::hours
