#pragma once
// A program folder for the report tests: "VORDAT.MDB" and "TARINF.MDB" made from the templates, five
// employees (a company name and a sector with a quote, a long name, one without punches), January
// 2024 of punches processed by the processing engine, holidays, notes and punches of a card no
// employee holds; and the company data the layouts print.

#include "app/core/CCfgFile.h"
#include "app/core/Globals.h"
#include "app/hours/proceso/Procesar.h"
#include "app/hours/informes/ArmarINF.h"
#include "app/hours/informes/Catalogo.h"
#include "app/hours/informes/PrepararInforme.h"
#include "app/hours/informes/layouts/InformeQ47.h"
#include "sharedobj/IniFile.h"
#include "platform/dao/dao.h"
#include "platform/ui/regional.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>

namespace q47::hours::informes::prueba {

inline QString S(const char* s) { return QString::fromUtf8(s); }

struct SinkMudo : ProcesoSink {
    void Mensaje(const std::string&) override {}
    void Progreso(double) override {}
};

class BaseInformes {
public:
    BaseInformes()
    {
        ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        carpeta = dir.path() + u'/';
        vordat = carpeta + S("VORDAT.MDB");
        tarinf = carpeta + S("TARINF.MDB");
        std::filesystem::copy_file(Q47_BIN_DIR "/Q47BDA.Q47", vordat.toStdString());
        std::filesystem::copy_file(Q47_BIN_DIR "/Q47BDB.Q47", tarinf.toStdString());
        db = dao::Database::open(vordat.toStdString());
    }

    // Employees, holidays, January's punches processed, notes and unassigned punches.
    void Enero()
    {
        dao::Transaction tx(db);
        Empleado("001", 42, S("GÓMEZ, ANA MARÍA"), S("VENTAS"), 480, 1, 0, S("27-11111111-3"));
        Empleado("002", 255, S("O'BRIEN, ROBERTO"), S("LOGÍSTICA D'ARCO"), 480, 0, 1, S("20-22222222-4"));
        Empleado("003", 7, S("PÉREZ, CARLA"), S("VENTAS"), 480, 1, 0, S("27-33333333-5"));
        Empleado("004", 1000, S("RODRÍGUEZ DE LA SANTÍSIMA TRINIDAD, MAXI"), S("ADMINISTRACIÓN"), 360, 1, 0,
                 S("20-44444444-6"));
        Empleado("005", 5, S("SIN FICHADAS, JUAN"), S("ADMINISTRACIÓN"), 480, 0, 0, S(""));
        db.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES (?, ?, ?)", {dao::Value::date(2024, 1, 1), "Año Nuevo", "20240101"});
        for (QDate d(2024, 1, 1); d <= QDate(2024, 2, 2); d = d.addDays(1)) {
            const int dia = d.toString(QStringLiteral("yyyyMMdd")).toInt();
            const bool semana = d.dayOfWeek() <= 5 && dia != 20240101;
            if (semana && dia != 20240115) {
                if (dia == 20240118)
                    Fichadas("001", 42, dia, {"07:58", "12:01", "12:59", "19:32"});
                else if (dia == 20240122)
                    Fichadas("001", 42, dia, {"08:02", "12:00", "13:01"});
                else
                    Fichadas("001", 42, dia, {"07:57", "12:02", "13:00", "17:03"});
            }
            if (semana)
                Fichadas("002", 255, dia, {dia == 20240110 ? "10:20" : "08:55", "18:05"});
            if (d.dayOfWeek() == 6)
                Fichadas("002", 255, dia, {"08:00", "12:00"});
            if (semana && d.day() % 2 == 0)
                Fichadas("003", 7, dia, {d.day() % 4 == 0 ? "09:10" : "08:00", "16:00"});
            if (semana && d.day() != 26)
                Fichadas("004", 1000, dia, {"07:00", "13:00"});
            if (dia == 20240117 || dia == 20240125)
                Fichadas("XX", 999, dia, {"08:30"});
        }
        tx.commit();
        SinkMudo sink;
        std::string error;
        ASSERT_EQ(ProcesarPeriodo(db, ConfigProceso{}, QDate(2024, 1, 1), QDate(2024, 1, 31), sink, error), 0) << error;
        Nota("001", 20240115, S("Certificado médico por gripe: reposo de un día según la constancia que trajo el lunes a la tarde"));
        Nota("002", 20240110, S("Llegó tarde por el paro de transporte"));
        Nota("003", 20240103, S("Dijo \"ya vuelvo\" y no volvió"));
    }

    void Empleado(const char* leg, int tarjeta, const QString& nombre, const QString& sector, int cupo, int extras, int noche,
                  const QString& cuil)
    {
        db.execute("INSERT INTO EMP (EMPTRJ, EMPNOM, EMPSEC, EMPLEG, EMPHOR, EMPFIC, EMPEXT, EMPPAR, EMPCAL, EMPXTA, EMPCUI,"
                   " EMPSAHNO, EMPSAEX1, EMPSAEX2, EMPDOHNO, EMPDOEX1, EMPDOEX2, EMPHOEX1, EMPHOEX2)"
                   " VALUES (?, ?, ?, ?, ?, 2, ?, ?, 1, ?, ?, '04:00', '00:00', '00:00', '00:00', '00:00', '00:00', '02:00', '02:00')",
                   {tarjeta, nombre.toStdString(), sector.toStdString(), leg, cupo, extras, noche, std::to_string(tarjeta),
                    cuil.toStdString()});
    }

    void Fichadas(const char* leg, int tarjeta, int dia, std::initializer_list<const char*> horas)
    {
        for (const char* h : horas) {
            const int minutos = std::stoi(std::string(h).substr(0, 2)) * 60 + std::stoi(std::string(h).substr(3));
            db.execute("INSERT INTO REG (REGTAR, REGHOR, REGFEC, REGREL, REGLEC, REGDWN, REGLEG, REGMNL)"
                       " VALUES (?, ?, ?, '01', ?, 1, ?, 2)",
                       {tarjeta, minutos, dia, minutos < 720 ? "20" : "21", leg});
        }
    }

    void Nota(const char* leg, int dia, const QString& texto)
    {
        db.execute("INSERT INTO DIARIO (DIA_LEG, DIA_FEC, DIA_OBS) VALUES (?, ?, ?)", {leg, dia, texto.toStdString()});
    }

    // What the layouts print of the company: a name with a quote, every line, and a logo.
    DatosEmpresa Datos() const
    {
        DatosEmpresa d;
        d.Empresa = S("Pérez y O'Donnell S.A.");
        d.Direccion = S("Av. Siempre Viva 742, Springfield");
        d.Telefono = S("(011) 4444-5555");
        d.CUIT = S("30-12345678-9");
        d.ImprimirDatosEmpresa = 1;
        d.logo = carpeta + S("LOGO.BMP");
        d.logoIncorporado = QImage(120, 60, QImage::Format_RGB32);
        d.logoIncorporado.fill(QColor(0x1E, 0x6F, 0xC8));
        return d;
    }

    // Catalogue entry `numero` prepared as the report chooser prepares it, for January 2024.
    std::unique_ptr<InformeQ47> Preparar(int numero, const DatosEmpresa& datos)
    {
        const EntradaCatalogo& e = Catalogo()[std::size_t(numero - 1)];
        auto informe = CrearInforme(S(e.layout), datos);
        UbicarTablas(*informe, carpeta + S(e.archivo));
        const QString sel = FormulaSeleccion(e, S("20240101"), S("20240131"));
        if (!sel.isEmpty())
            informe->setSelectionFormula(sel);
        if (e.armaINF)
            ArmarINF(db, tarinf.toStdString(), 20240101, 20240131);
        PonerFormulas(*informe, TextosFormulas(e, datos.Empresa, datos.CUIT, QDate(2024, 1, 1), QDate(2024, 1, 31)));
        return informe;
    }

    QTemporaryDir dir;
    QString carpeta, vordat, tarinf;
    dao::Database db;
};

// What the main window hands a report window: the folder's main database (BaseInformes::db), a
// configuration with the company of Datos(), and the folder. Meanwhile the program's own state holds
// another folder (an empty main database, another company and period), so a window that read the
// program's names instead of what it is given would show that folder's.
class ComoPrograma {
public:
    explicit ComoPrograma(const BaseInformes& base) : otraCfg(estado.Configuracion(otroIni))
    {
        cfg.Empresa = base.Datos().Empresa;
        cfg.CUIT = base.Datos().CUIT;
        const std::string otra = otraCarpeta.path().toStdString() + "/";
        std::filesystem::copy_file(Q47_BIN_DIR "/Q47BDA.Q47", otra + "VORDAT.MDB");
        estado.Carpeta(otra);
        estado.AbrirBase(otra + "VORDAT.MDB");
        otraCfg.Empresa = S("OTRA EMPRESA");
        otraCfg.CUIT = S("99-99999999-9");
        otraCfg.Desde = QDate(2001, 1, 1);
        otraCfg.Hasta = QDate(2001, 1, 31);
    }
    ComoPrograma(const ComoPrograma&) = delete;
    ComoPrograma& operator=(const ComoPrograma&) = delete;

    // What the window is given: the folder's configuration.
    TalvoCommon::IniFile ini;
    CCfgFile cfg{ini};

    // The program's names, on another folder.
    QTemporaryDir otraCarpeta;
    TalvoCommon::IniFile otroIni;
    core::EstadoPrograma estado;
    CCfgFile& otraCfg;
};

} // namespace q47::hours::informes::prueba
