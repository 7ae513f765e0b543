/*
 * Shows the holiday calendar as a maintenance window. The constructor builds a date picker and a
 * 30-character description box in the detail area and hands the owned clsFER to Abrir; each
 * overridden hook then passes its action to clsFER. List rows carry the holiday's FERCOD under a
 * private data role, which ClaveDeFila returns as the row key, and LoadFields and Borrar read that
 * key back as a yyyyMMdd day. LoadFields keeps the opened key, so SaveFields updates that row even
 * when the operator has moved the picker to another day.
 */
#include "app/staff/feriados/FRMFER.h"

#include "platform/ui/regional.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace q47::staff {

namespace {
// A role past Qt::UserRole, so the key stored on column 0 never mixes with the text shown in that
// column.
constexpr int kRolCodigo = Qt::UserRole + 1;
}

FRMFER::FRMFER(dao::Database& db, QWidget* parent) : FrmMantenimiento(parent), db_(db)
{
    setObjectName("FRMFER");
    fer_ = std::make_unique<clsFER>(db_);

    auto* form = new QFormLayout(areaDetalle_);
    lblFerFec_ = new QLabel(QStringLiteral("Fecha"), areaDetalle_);
    lblFerFec_->setObjectName("LBLFERFEC");
    txtFerFec_ = new ui::DateBox(areaDetalle_);
    txtFerFec_->setObjectName("TXTFERFEC");
    txtFerFec_->setCalendarPopup(true);
    txtFerFec_->setDisplayFormat(ui::Regional::current().shortDateFormat());
    lblFerDes_ = new QLabel(QStringLiteral("Descripción"), areaDetalle_);
    lblFerDes_->setObjectName("LBLFERDES");
    txtFerDes_ = new QLineEdit(areaDetalle_);
    txtFerDes_->setObjectName("TxtFERDES");
    txtFerDes_->setMaxLength(30);
    form->addRow(lblFerFec_, txtFerFec_);
    form->addRow(lblFerDes_, txtFerDes_);

    Abrir(*fer_, QStringLiteral("Feriados"), QStringLiteral("Feriados"),
          {QStringLiteral("Fecha"), QStringLiteral("Descripción")}, {0.4, 0.6});
}

FRMFER::~FRMFER() = default;

void FRMFER::CargarLista()
{
    Lst()->clear();
    const ui::Regional& regional = ui::Regional::current();
    for (const FilaFER& f : fer_->CargarLista()) {
        auto* item = new QTreeWidgetItem(Lst());
        item->setText(0, regional.formatDate(f.FERFEC.date()));
        item->setText(1, f.FERDES);
        item->setData(0, kRolCodigo, f.FERCOD);
    }
    if (Lst()->topLevelItemCount() > 0)
        Lst()->setCurrentItem(Lst()->topLevelItem(0));
}

QString FRMFER::ClaveDeFila(const QTreeWidgetItem* item) const
{
    return item->data(0, kRolCodigo).toString().trimmed();
}

bool FRMFER::LoadFields(const QString& clave)
{
    // A key that is not eight digits of a real day gives an invalid date, and the row is reported
    // as not loaded without asking clsFER.
    const QDate dia = QDate::fromString(clave, QStringLiteral("yyyyMMdd"));
    FormFER form;
    if (!dia.isValid() || !fer_->LoadFields(dia, form))
        return false;
    txtFerFec_->setDateTime(form.TXTFERFEC);
    txtFerDes_->setText(form.TxtFERDES);
    claveEditada_ = form.FERCOD;
    return true;
}

bool FRMFER::SaveFields()
{
    // The day shown, with the time of day the picker held.
    const std::optional<QDate> dia = txtFerFec_->confirmedDate();
    // With no confirmed day in the picker, the save is refused before clsFER is asked, and nothing
    // is written.
    if (!dia)
        return false;
    FormFER form;
    form.TXTFERFEC = QDateTime(*dia, txtFerFec_->time());
    form.TxtFERDES = txtFerDes_->text();
    if (fer_->Editando() != core::EstadoEdicion::Agregando)
        form.FERCOD = claveEditada_;
    return fer_->SaveFields(form);
}

void FRMFER::Borrar(const QString& clave)
{
    const QDate dia = QDate::fromString(clave, QStringLiteral("yyyyMMdd"));
    if (dia.isValid())
        fer_->Borrar(dia);
}

void FRMFER::ValoresPorDefecto()
{
    txtFerDes_->clear();
}

void FRMFER::LimpiarDetalle()
{
    // With the key cleared, a later save that is not an addition falls back to the picker's day.
    claveEditada_.clear();
    txtFerFec_->setDateTime(QDateTime::currentDateTime());
    txtFerDes_->clear();
}

QWidget* FRMFER::CampoClave() const
{
    return txtFerFec_;
}

} // namespace q47::staff
