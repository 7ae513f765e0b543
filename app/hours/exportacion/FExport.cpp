/*
 * Builds the modal export window: a group with the two date boxes, the file box with its "..."
 * button and the "Detallado" box, and the "&Aceptar" and "&Salir" buttons below it. All the work
 * goes through the clsExport member. The constructor fills the widgets from its Cargar. "&Aceptar"
 * reads the widgets into a FormExport with LeerForm, passes it to Aceptar, shows the name Aceptar
 * leaves in the form, and closes the window only when the file was written. "&Salir" rejects the
 * window without touching the configuration.
 */
#include "app/hours/exportacion/FExport.h"

#include "app/core/AppFiles.h"
#include "platform/ui/regional.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace q47::hours {

FExport::FExport(dao::Database& db, CCfgFile& cfg, const std::string& carpeta, QWidget* parent)
    : QDialog(parent), logica_(db, cfg, carpeta)
{
    setObjectName("FExport");
    setWindowTitle(QStringLiteral("*Lectura de registraciones"));
    setWindowIcon(QApplication::windowIcon());
    setModal(true);

    frm_ = new QGroupBox(QStringLiteral("Exportar"), this);
    frm_->setObjectName("Frm");
    const char* etiquetas[3] = {"Desde", "Hasta", "Archivo de Exportación"};
    for (int i = 0; i < 3; ++i) {
        lblPrg_[i] = new QLabel(QString::fromUtf8(etiquetas[i]), frm_);
        lblPrg_[i]->setObjectName(QStringLiteral("LblPrg%1").arg(i));
    }
    const char* ayudas[2] = {"Los resultados a exportar deben ser posteriores a esta fecha",
                             "Los resultados a exportar deben ser anteriores a esta fecha"};
    for (int i = 0; i < 2; ++i) {
        dt_[i] = new ui::DateBox(frm_);
        dt_[i]->setObjectName(QStringLiteral("DT%1").arg(i));
        dt_[i]->setCalendarPopup(true);
        // The date format is read from the regional settings once, when the window is built.
        dt_[i]->setDisplayFormat(ui::Regional::current().shortDateFormat());
        dt_[i]->setToolTip(QString::fromUtf8(ayudas[i]));
        lblPrg_[i]->setBuddy(dt_[i]);
    }
    archivo_ = new QLineEdit(frm_);
    archivo_->setObjectName("Archivo");
    archivo_->setToolTip(QStringLiteral("Nombre del archivo a generar"));
    archivo_->setMinimumWidth(320);
    lblPrg_[2]->setBuddy(archivo_);
    cmdFile_ = new QPushButton(QStringLiteral("..."), frm_);
    cmdFile_->setObjectName("CmdFile");
    cmdFile_->setToolTip(QStringLiteral("Ejecuta la exportación"));
    // Keeps "..." from becoming the default button when it takes focus, so that Enter still
    // presses "&Aceptar" rather than opening the save dialog.
    cmdFile_->setAutoDefault(false);
    chkDetallado_ = new QCheckBox(QStringLiteral("Detallado"), frm_);
    chkDetallado_->setObjectName("ChkDetallado");
    chkDetallado_->setToolTip(QStringLiteral("Tipo de archivo a generar (Resumen/Detallado)"));

    cmdFile_->setFixedWidth(36);

    auto* grid = new QGridLayout(frm_);
    grid->addWidget(lblPrg_[0], 0, 0);
    grid->addWidget(dt_[0], 0, 1);
    grid->addWidget(lblPrg_[1], 1, 0);
    grid->addWidget(dt_[1], 1, 1);
    grid->addWidget(lblPrg_[2], 2, 0, 1, 4);
    grid->addWidget(archivo_, 3, 0, 1, 3);
    grid->addWidget(cmdFile_, 3, 3);
    grid->addWidget(chkDetallado_, 4, 0, 1, 4);
    // Column 2 holds nothing in the two date rows, so it takes the extra width: the date boxes
    // keep their natural size while the file box, which spans columns 0 to 2, widens.
    grid->setColumnStretch(2, 1);

    confLeer_ = new QPushButton(this);
    confLeer_->setObjectName("ConfLeer");
    confLeer_->setToolTip(QStringLiteral("Ejecuta la exportación"));
    cancLeer_ = new QPushButton(this);
    cancLeer_->setObjectName("CancLeer");
    cancLeer_->setToolTip(QStringLiteral("Cancela la exportación"));
    cancLeer_->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(confLeer_);
    botones->addWidget(cancLeer_);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(frm_);
    todo->addLayout(botones);

    connect(cmdFile_, &QPushButton::clicked, this, &FExport::CmdFile_Click);
    connect(confLeer_, &QPushButton::clicked, this, &FExport::ConfLeer_Click);
    // Closing with "&Salir" never reaches clsExport::Aceptar, so the remembered period and file
    // stay as they were.
    connect(cancLeer_, &QPushButton::clicked, this, &QDialog::reject);

    // Form_Load
    confLeer_->setText(QStringLiteral("&Aceptar"));
    cancLeer_->setText(QStringLiteral("&Salir"));
    // Cargar also loads the concept codes from the configuration, so it must run before any
    // Aceptar.
    FormExport form;
    logica_.Cargar(form);
    dt_[0]->setDate(form.DT0);
    dt_[1]->setDate(form.DT1);
    archivo_->setText(form.Archivo);
    chkDetallado_->setChecked(form.ChkDetallado);
}

// The widgets are children of the dialog, so Qt deletes them with it.
FExport::~FExport() = default;

std::optional<FormExport> FExport::LeerForm()
{
    // When either date box shows no day, confirmedPeriod yields nothing and the export stops here.
    const auto periodo = ui::confirmedPeriod(*dt_[0], *dt_[1]);
    if (!periodo)
        return std::nullopt;
    return FormExport{periodo->first, periodo->second, archivo_->text(), chkDetallado_->isChecked()};
}

// "...": the save dialog; the chosen file's full path goes to the file box (nothing changes when
// the dialog is cancelled).
void FExport::CmdFile_Click()
{
    ui::FileDialog d;
    d.title = "Seleccione un archivo...";
    d.folder = QDir::currentPath().toStdString();
    d.filter = "Archivos de Texto (*.txt);;Todos los Archivos (*)";
    d.defaultSuffix = "txt";
    d.confirmOverwrite = false;   // "&Aceptar" asks "El archivo ya existe. ¿Reemplazar?" itself
    const auto elegido = ui::Ui::current().saveFile(d);
    if (!elegido || elegido->empty())
        return;
    std::error_code ec;
    // Turns a relative or dotted choice into a plain full path: with the current folder "C:/q47",
    // "sub/../datos.txt" becomes "C:/q47/datos.txt". If absolute fails, the chosen text is used
    // unchanged.
    const std::filesystem::path ruta = std::filesystem::absolute(*elegido, ec).lexically_normal();
    archivo_->setText(TextoDeRuta(ec ? *elegido : ruta.string()));
}

void FExport::ConfLeer_Click()
{
    std::optional<FormExport> leido = LeerForm();
    if (!leido)
        return;
    FormExport& form = *leido;
    // Aceptar writes the trimmed name back into the form once its checks pass, so " datos.txt "
    // shows as "datos.txt" even when the export then fails. A check that fails earlier leaves the
    // name as it was typed.
    const bool hecho = logica_.Aceptar(form);
    archivo_->setText(form.Archivo);
    if (hecho)
        accept();
}

} // namespace q47::hours
