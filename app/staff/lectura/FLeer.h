#pragma once
// "Lectura de Registros": brings the punches of the selected recorder, or of a punch file, into the
// punch table. A thin window over Lectura, which holds the logic.

#include "app/core/TReloj.h"
#include "app/staff/lectura/Lectura.h"

#include <QDialog>

#include <array>
#include <optional>
#include <string>

class CLogger;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace q47::staff {

// The punch-file dialog: its file name preset and its filter.
inline constexpr const char* kNombreArchivos = "*.VLK";
inline constexpr const char* kFiltroArchivos =
    "Reg. Rexal 7 (*.vlk);;Reg. Rexal (*.reg);;Texto (*.txt);;Todos (*)";

class FLeer : public QDialog {
    Q_OBJECT
public:
    // The program's window: the shared clock control `tr` set to the recorder `reloj` of the clock bar,
    // over the open main database, the configuration, the day's log (none: nothing is logged) and the
    // program folder (DescargaDelPrograma).
    FLeer(rexalx::VelkorTR& tr, const TReloj& reloj, dao::Database& db, CCfgFile& cfg, CLogger* log,
          const std::string& carpeta, QWidget* parent = nullptr);
    // The same over what `descarga` names.
    FLeer(Descarga descarga, rexalx::VelkorTR* tr, QWidget* parent = nullptr);
    ~FLeer() override;

    Lectura& lectura() { return lectura_; }

    QCheckBox* ChkArchivo() const { return chkArchivo_; }
    QCheckBox* ChkEliminarDuplicados() const { return chkEliminarDuplicados_; }
    QPushButton* ConfLeer() const { return confLeer_; }
    QPushButton* CancLeer() const { return cancLeer_; }
    QLabel* LblC(int i) const { return lblC_[static_cast<std::size_t>(i)]; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Construir();
    void Mostrar();
    void MostrarContador(int i);
    void ConfLeer_Click();
    std::optional<std::string> PedirArchivo();

    Lectura lectura_;
    QGroupBox* frm_ = nullptr;
    QCheckBox* chkArchivo_ = nullptr;
    QCheckBox* chkEliminarDuplicados_ = nullptr;
    std::array<QLabel*, 4> lblTitulo_{};
    std::array<QLabel*, 4> lblC_{};
    QPushButton* confLeer_ = nullptr;
    QPushButton* cancLeer_ = nullptr;
};

// What the program's windows hand a download: the open main database, the configuration, the day's log
// (may be null) and the program folder of the run, and the recorder of the clock bar.
Descarga DescargaDelPrograma(dao::Database& db, CCfgFile& cfg, CLogger* log, const std::string& carpeta,
                             const TReloj& reloj);

} // namespace q47::staff
