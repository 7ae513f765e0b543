#pragma once
// "Configuración": the options dialog. Edits the clock list (through the clock definition dialog),
// the general settings and the payroll export codes. Clock edits are made on a copy of the clock list
// that becomes the one in use, with the settings, only when the dialog is accepted and both files
// were written; "&Cancelar" leaves everything as it was.

#include "app/core/TReloj.h"
#include "app/core/opciones/Opciones.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class CCfgFile;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;

namespace q47::core {

class LimiteEntrada;

class Fconfig : public QDialog {
    Q_OBJECT
public:
    // Works on the program's configuration object `cfg` and clock list `relojes`, whose file
    // "Q47WIN.REL" is in the program folder `carpeta`; `pedido` is the parameter block through which
    // the clock definition dialog is asked for a clock and answers. `cargarProgramas` rebuilds the
    // main window's clock bar after a successful acceptance.
    Fconfig(CCfgFile& cfg, TRelojes& relojes, TReloj& pedido, const std::string& carpeta,
            std::function<void()> cargarProgramas = {}, QWidget* parent = nullptr);
    ~Fconfig() override;

    QTreeWidget* Lst() const { return lst_; }
    // The clock list being edited (the one in use changes only on acceptance).
    const TRelojes& Relojes() const { return relojes_; }

    void Cmd_Click(int indice);
    void Confirmar_Click();
    void Cancelar_Click();

private:
    // The window's parts, built by the constructor in this order.
    QGroupBox* ArmarRelojes();
    QGroupBox* ArmarGeneral();
    void UbicarGeneral(QGroupBox* frmGeneral);
    QGroupBox* ArmarExportacion();
    QHBoxLayout* ArmarBotones();
    void Cargar();
    void CargarRelojes();
    // Fills the controls of the first `pasos` loading steps, in their order.
    void MostrarOpciones(const FormOpciones& f, int pasos);
    FormOpciones LeerOpciones() const;
    int ProgramaSeleccionado() const;
    void AbrirReloj(int estado, int programa);

    CCfgFile& cfg_;
    TRelojes& enUso_;      // the program's clock list, replaced by relojes_ on acceptance
    TReloj& pedido_;
    std::string carpeta_;
    std::function<void()> cargarProgramas_;
    TRelojes relojes_;
    QTreeWidget* lst_ = nullptr;
    QLineEdit* txtEmpresa_ = nullptr;
    QLineEdit* txtDireccion_ = nullptr;
    QLineEdit* txtTelefono_ = nullptr;
    QLineEdit* txtCUIT_ = nullptr;
    QCheckBox* chkImprimir_ = nullptr;
    QCheckBox* chkTouch_ = nullptr;
    QCheckBox* chkContinuo_ = nullptr;
    QCheckBox* chkExcedente_ = nullptr;
    QLineEdit* txtRedondeo_ = nullptr;
    QLineEdit* txtUl_ = nullptr;
    QLineEdit* txtRUL_ = nullptr;
    QLineEdit* txtDifDup_ = nullptr;
    QTimeEdit* cn_ = nullptr;
    std::array<QLineEdit*, 5> ex_{};
    QPushButton* confirmar_ = nullptr;
};

} // namespace q47::core
