#pragma once
// "Imprimir": the employee list (layout Q47R0425) by sector or by legajo, for every employee or for
// the one sector or legajo typed (F3 picks it from a list), shown in a new viewer window.

#include "app/hours/informes/PrepararVisor.h"
#include "platform/dao/database.h"

#include <QDialog>

#include <string>

class CCfgFile;

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q47::core {
class ListaF3;
}

namespace q47::hours {

namespace informes {
class Q47R0425;

// The choices of the list window applied to its layout: by sector (GROUP the sector, selection the
// one sector typed) or continuous by legajo (GROUP the legajo, selection the one legajo typed). The
// company, its tax number and the typed text go in as quoted literals.
void PrepararListado(Q47R0425& listado, bool porSector, const QString& nombre, const QString& empresa, const QString& cuit);
} // namespace informes

class xPrint : public QDialog {
    Q_OBJECT
public:
    // On the program's main database, configuration (the company) and folder (where "VORDAT.MDB" and
    // "LOGO.BMP" are).
    xPrint(dao::Database& db, const CCfgFile& cfg, const std::string& carpeta, QWidget* parent = nullptr);

    // "&Ver": the list as chosen; a failure of any step is shown here.
    void CmdPrint_Click();
    // "&Salir".
    void CmdPsw_Click();
    // The check box: what the box holds is named "Sector" or "Legajo".
    void ChkSector_Click();
    // F3: the pick list of sectors or legajos in place of the box, or the box again.
    void Form_KeyDown_F3();

    QCheckBox* ChkSector() const { return chkSector_; }
    QLineEdit* TxtNom() const { return txtNom_; }
    QComboBox* cmb() const { return cmb_; }
    QLabel* LblNom() const { return lblNom_; }

    // How the viewer is shown (modally unless a test replaces it).
    informes::MostrarVisor mostrarVisor = informes::MostrarModal;

private:
    void Form_Load();
    void VerListado();
    QStringList elementosF3() const;

    dao::Database& db_;
    const CCfgFile& cfg_;
    std::string carpeta_;
    QGroupBox* frm_;
    QCheckBox* chkSector_;
    QLabel* lblNom_;
    QLineEdit* txtNom_;
    QComboBox* cmb_;
    QPushButton* cmdPrint_;
    QPushButton* cmdPsw_;
    core::ListaF3* listaF3_;
};

} // namespace q47::hours
