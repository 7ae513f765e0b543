#pragma once
// "Tarjeta": the report chooser. The operator picks a period and one of the seven time cards and
// reports; "&Ver" prepares its layout (tables, record selection, formula texts, the work table INF for
// the totals) and shows it in a new viewer window; once that window is closed the period is
// remembered as the working period.

#include "app/hours/informes/PrepararVisor.h"
#include "platform/dao/database.h"
#include "platform/ui/date_box.h"

#include <QDialog>

#include <string>

class CCfgFile;

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace q47::hours {

class FrmTarjeta : public QDialog {
    Q_OBJECT
public:
    // On the program's main database, configuration (the working period, the company) and folder
    // (where "TARINF.MDB" and "LOGO.BMP" are).
    FrmTarjeta(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent = nullptr);

    // "&Ver" (and a double click on a row): the selected report; a failure of any step is shown here.
    void CmdVer_Click();
    // "&Salir": closes; the period is not stored.
    void CmdSalir_Click();
    // The input test before a report; every input passes (a start after the end selects nothing).
    bool ValidarDatos();
    // Rebuilds INF for the days D..H ("YYYYmmdd"), telling each employee in Msg; false after the
    // failure has been shown.
    bool ArmarINF(const QString& D, const QString& H);
    // Every table of the viewer's report at the file `archivo` of the program folder.
    void UbicarTablasReporte(frmReport& visor, const QString& archivo);

    ui::DateBox* Desde() const { return desde_; }
    ui::DateBox* Hasta() const { return hasta_; }
    QTreeWidget* LstTipo() const { return lstTipo_; }
    QLabel* Msg() const { return msg_; }

    // How the viewer is shown (modally unless a test replaces it).
    informes::MostrarVisor mostrarVisor = informes::MostrarModal;

private:
    void Form_Load();
    void VerInforme();

    dao::Database& db_;
    CCfgFile& cfg_;
    std::string carpeta_;
    QGroupBox* frm_[2];
    QLabel* label1_[2];
    ui::DateBox* desde_;
    ui::DateBox* hasta_;
    QTreeWidget* lstTipo_;
    QPushButton* cmdVer_;
    QPushButton* cmdSalir_;
    QLabel* msg_;
};

} // namespace q47::hours
