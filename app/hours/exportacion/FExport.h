#pragma once
// The payroll export window: a period, a file name and the layout (summary or "Detallado"); "&Aceptar"
// writes the file, "&Salir" closes the window. Opened modally from the main window.

#include "app/hours/exportacion/clsExport.h"
#include "platform/ui/date_box.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q47::hours {

class FExport : public QDialog {
    Q_OBJECT
public:
    // `db` (the main database) and `cfg` (the configuration object) must outlive the window; `carpeta`
    // is the program folder, ending in "/".
    FExport(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent = nullptr);
    ~FExport() override;

    ui::DateBox* DT(int i) const { return dt_[i]; }
    QLineEdit* Archivo() const { return archivo_; }
    QCheckBox* ChkDetallado() const { return chkDetallado_; }
    int Ocupado() const { return logica_.Ocupado(); }

private:
    void CmdFile_Click();
    void ConfLeer_Click();
    // The form as the window shows it; nothing when a date box shows no day (the reason was shown).
    std::optional<FormExport> LeerForm();

    clsExport logica_;
    QGroupBox* frm_ = nullptr;
    QLabel* lblPrg_[3] = {};
    ui::DateBox* dt_[2] = {};
    QLineEdit* archivo_ = nullptr;
    QPushButton* cmdFile_ = nullptr;
    QCheckBox* chkDetallado_ = nullptr;
    QPushButton* confLeer_ = nullptr;
    QPushButton* cancLeer_ = nullptr;
};

} // namespace q47::hours
