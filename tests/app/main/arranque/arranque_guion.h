#pragma once
// Start-up on a temporary program folder, with scripted windows and message boxes: the folder is the
// current directory while it runs, the installation is a second temporary folder with the templates
// and its own bootstrap word.

#include "app/core/CCfgFile.h"
#include "app/core/CLogger.h"
#include "app/core/DbSchema.h"
#include "app/core/Frc.h"
#include "app/core/Globals.h"
#include "app/core/Instalacion.h"
#include "app/main/arranque/FClave.h"
#include "app/main/arranque/Main.h"
#include "platform/dao/dao.h"
#include "platform/text/cp1252.h"
#include "platform/text/trim.h"
#include "platform/ui/scripted_ui.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

namespace pruebas {

namespace fs = std::filesystem;

inline constexpr const char* kPalabra = "INICIO9";

// The windows of start-up as a script: what the login dialog is given, what the splash showed.
class PantallasGuion : public q47::app::PantallasArranque {
public:
    // One login attempt: user and password as typed; nothing = "&Cancelar".
    void Teclear(const QString& usuario, const QString& clave) { claves_.push_back(Intento{usuario, clave, false}); }
    void Cancelar() { claves_.push_back(std::nullopt); }
    // One login attempt through the real login dialog, as an operator makes it: the user name pasted
    // from the clipboard (so it may hold what no key types, line breaks included), the password typed,
    // then "&Aceptar".
    void Pegar(const QString& usuario, const QString& clave) { claves_.push_back(Intento{usuario, clave, true}); }

    void MostrarSplash() override { splash = true; }
    void setMessage(const QString& msg) override { progreso.push_back(msg.toStdString()); }
    void PedirClave() override
    {
        ++logins;
        if (claves_.empty() || !claves_.front()) {
            gUser = std::string(q47::app::FClave::kLargoUsuario, ' ');
            gPassword = std::string(q47::app::FClave::kLargoClave, ' ');
        } else if (claves_.front()->enDialogo) {
            EnElDialogo(*claves_.front());
        } else {
            gUser = q47::app::FClave::Normalizar(claves_.front()->usuario, q47::app::FClave::kLargoUsuario);
            gPassword = q47::app::FClave::Normalizar(claves_.front()->clave, q47::app::FClave::kLargoClave);
        }
        if (!claves_.empty())
            claves_.pop_front();
    }
    void MostrarPrincipal() override { principal = true; }

    bool splash = false, principal = false;
    int logins = 0;
    std::vector<std::string> progreso;
    std::vector<QString> pegados;   // what the dialog's user box held before "&Aceptar"

private:
    struct Intento {
        QString usuario, clave;
        bool enDialogo;
    };

    void EnElDialogo(const Intento& intento)
    {
        q47::app::FClave dialogo;
        dialogo.show();
        auto* usuario = dialogo.findChild<QLineEdit*>("Txt0");
        auto* clave = dialogo.findChild<QLineEdit*>("Txt1");
        QGuiApplication::clipboard()->setText(intento.usuario);
        QTest::keyClick(usuario, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(clave, intento.clave);
        pegados.push_back(usuario->text());
        QTest::mouseClick(dialogo.findChild<QPushButton*>("Cmd0"), Qt::LeftButton);
    }

    std::deque<std::optional<Intento>> claves_;
};

class ArranqueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        carpeta_ = dir_.path().toStdString() + "/";
        const std::string inst = inst_.path().toStdString() + "/";
        for (const char* p : {q47db::kMainTemplate, q47db::kWorkTemplate})
            fs::copy_file(std::string(Q47_BIN_DIR) + "/" + p, inst + p);
        std::ofstream(inst + q47::core::kArchivoInstalacion) << "[INSTALACION]\r\nCUENTAINICIAL=" << kPalabra << "\r\n";
        q47::core::setCarpetaInstalacion(inst);
        anterior_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        ui_.useFakeClock(0, 250);
    }

    void TearDown() override
    {
        Descartar();
        QDir::setCurrent(anterior_);
        q47::core::setCarpetaInstalacion("");
    }

    // The end of the last run: its start-up object goes, and with it the program's state it owns (the
    // database closed, the configuration and the log released, nothing saved).
    void Descartar() { arranque_.reset(); }

    // A run of start-up, whose state stays for the test to look at until Descartar or the next run.
    q47::app::FinArranque Correr(const std::string& linea = "")
    {
        Descartar();
        arranque_ = std::make_unique<q47::app::Main>(pantallas_, q47::app::OpcionesArranque{linea, true});
        const auto fin = arranque_->Ejecutar();
        codigo_ = arranque_->CodigoSalida();
        return fin;
    }

    std::string Ruta(const char* nombre) const { return carpeta_ + nombre; }
    bool Existe(const char* nombre) const { return fs::exists(Ruta(nombre)); }

    // A program folder with both databases made from the templates.
    void CrearBases()
    {
        fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kMainTemplate, Ruta(q47db::kMainDb));
        fs::copy_file(std::string(Q47_BIN_DIR) + "/" + q47db::kWorkTemplate, Ruta(q47db::kWorkDb));
    }

    void Sql(const std::string& sql, const std::vector<q47::dao::Value>& p = {}, const char* base = q47db::kMainDb)
    {
        auto db = q47::dao::Database::open(Ruta(base));
        db.execute(sql, p);
        db.close();
    }

    std::string Valor(const std::string& sql, const char* base = q47db::kMainDb)
    {
        auto db = q47::dao::Database::open(Ruta(base));
        auto rs = db.openRecordset(sql, q47::dao::RecordsetType::Snapshot);
        const std::string v = rs.eof() ? "(ninguna fila)" : rs.get(0).isNull() ? "null" : rs.get(0).asText();
        rs.close();
        db.close();
        return v;
    }

    // The texts of the log lines of the folder (time stamps left out), in order.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lineas;
        if (!fs::exists(Ruta("log")))
            return lineas;
        std::vector<fs::path> archivos;
        for (const auto& e : fs::directory_iterator(Ruta("log")))
            archivos.push_back(e.path());
        std::sort(archivos.begin(), archivos.end());
        for (const auto& a : archivos) {
            std::ifstream in(a, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            std::istringstream texto(q47::text::cp1252ToUtf8(s.str()));
            for (std::string l; std::getline(texto, l);) {
                if (!l.empty() && l.back() == '\r')
                    l.pop_back();
                const auto p = l.find('>');
                lineas.push_back(p == std::string::npos ? l : l.substr(p + 1));
            }
        }
        return lineas;
    }

    std::vector<std::string> Mensajes() const
    {
        std::vector<std::string> t;
        for (const auto& m : ui_.messages())
            t.push_back(m.text);
        return t;
    }

    QTemporaryDir dir_, inst_;
    std::string carpeta_;
    QString anterior_;
    q47::ui::ScriptedUi ui_;
    q47::ui::ScopedUi scoped_{ui_};
    PantallasGuion pantallas_;
    std::unique_ptr<q47::app::Main> arranque_;
    int codigo_ = -1;
};

} // namespace pruebas
