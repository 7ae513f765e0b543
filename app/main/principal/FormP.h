#pragma once
// FormP: the main window and command menu of the program. The clock bar on the left selects the
// configured recorder that the shared clock control addresses; fifteen command buttons open the other
// windows modally or act on the selected recorder. Closing this window shuts the program down.

#include "app/main/principal/SeleccionReloj.h"

#include "app/core/TReloj.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace q47::app {

class ButtnBar;

// The fifteen commands by button index.
enum Comando {
    kConfiguracion = 0,
    kUsuarios = 1,
    kEmpleados = 2,
    kRegistros = 3,
    kVerTarjetas = 4,
    kDepurar = 5,
    kLeerReloj = 6,
    kFechaHora = 7,
    kBorrarReloj = 8,
    kSalir = 9,
    kAcercaDe = 10,
    kFeriados = 11,
    kExportar = 12,
    kModificar = 13,
    kProcesar = 14,
    kNumComandos = 15
};

class FormP : public QMainWindow {
    Q_OBJECT
public:
    // Works on the program's shared state: gCfg, gRelojes, gDb, gLog and the hidden resources; closing
    // it closes that state through its owner (core::EstadoPrograma).
    explicit FormP(QWidget* parent = nullptr);
    ~FormP() override;

    // The clock of the current item of the clock bar, the one every recorder command addresses.
    const TReloj* RelojActual() const;
    // Rebuilds the clock bar from gRelojes and selects the clock of the current item.
    virtual void CargarProgramas();
    // The operator clicked item `iItem` of tab `iTab` of the clock bar.
    void BBar_Click(int iTab, int iItem);
    // The operator pressed command button `index`.
    void btnMnu_Click(int index);
    // Closes the program's dialogs that are open (the list of the program's command windows).
    void DescargarFormularios();

    // True for every command of the menu (each has its window, or is run by btnMnu_Click itself);
    // false for an index outside it.
    static bool ComandoDisponible(int index);

    ButtnBar* BBar() const { return bbar_; }
    QPushButton* btnMnu(int index) const { return btn_[static_cast<std::size_t>(index)]; }
    QLabel* LblEmpresa() const { return lblEmpresa_; }
    QLabel* LblReloj(int i) const { return lblReloj_[static_cast<std::size_t>(i)]; }
    // Status panels 1 (text), 2 (date), 3 (time).
    QLabel* Panel(int i) const { return panel_[static_cast<std::size_t>(i - 1)]; }
    // True while a command runs (the window then ignores the bar, the buttons and the close box).
    bool ComandoEnCurso() const { return enCurso_; }
    // The clock last handed to the clock control (nothing before the first usable clock).
    const std::optional<AjustesReloj>& RelojAplicado() const { return aplicado_; }
    // True once the shut-down ran.
    bool Terminado() const { return terminado_; }

protected:
    // Builds the window without loading it: a derived window's constructor calls Cargar itself, so
    // that the loading runs the derived window's steps.
    struct SinCargar {};
    FormP(QWidget* parent, SinCargar);
    // Loads the window: company, caption, clock bar, tooltips.
    void Cargar();

    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The window's parts, built by ArmarVentana in this order.
    void ArmarVentana();
    void ArmarPanel(QWidget* central);
    void ArmarEncabezado(QVBoxLayout* v);
    void ArmarComandos();
    QGridLayout* UbicarComandos();
    void ArmarBarraEstado();
    void MostrarRelojActual(bool avisar);
    void ActualizarComandos();
    void BorrarReloj();
    void AbrirVentana(int index);
    void Terminar();
    void MarcarBoton(QPushButton* b, bool sobre);
    void ActualizarHora();

    ButtnBar* bbar_ = nullptr;
    QWidget* p1_ = nullptr;
    QLabel* lblEmpresa_ = nullptr;
    std::array<QPushButton*, kNumComandos> btn_{};
    std::array<QLabel*, 3> lblReloj_{};
    std::array<QLabel*, 3> panel_{};
    QTimer* reloj_ = nullptr;
    std::optional<AjustesReloj> aplicado_;
    bool relojUsable_ = false;
    bool enCurso_ = false;
    bool terminado_ = false;
};

} // namespace q47::app
