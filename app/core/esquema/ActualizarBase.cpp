#include "app/core/esquema/ActualizarBase.h"

#include "app/core/AppError.h"
#include "app/core/AppFiles.h"
#include "app/core/DbSchema.h"
#include "app/core/Helpers.h"
#include "app/core/Password.h"
#include "app/core/esquema/NivelEsquema.h"
#include "platform/dao/dao.h"
#include "platform/text/names.h"
#include "platform/text/syserror.h"
#include "platform/text/trim.h"

#include <QRandomGenerator>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace q47::core::esquema {

namespace {

using dao::Value;

constexpr const char* kHoraVacia = "  :  ";

const q47db::TableDef& Actual(const char* tabla) { return *q47db::FindTable(q47db::MainDbTables(), tabla); }

// One table copied row by row: the old table as the source, the new one as the target, both in stored
// order. Fields are reached by position, looked up once.
class Copia {
public:
    Copia(dao::Database& viejo, dao::Database& nueva, const std::string& tabla) : tabla_(tabla)
    {
        src_ = viejo.openRecordset(tabla, dao::RecordsetType::Table);
        dst_ = nueva.openRecordset(tabla, dao::RecordsetType::Table);
    }

    // Position of a source field; a field the old layout lacks stops the upgrade.
    int Origen(const std::string& campo) const
    {
        const int i = src_.fieldIndex(campo);
        if (i < 0)
            throw AppError("No se puede actualizar la base de datos: a la tabla " + tabla_ + " le falta el campo \"" + campo + "\".");
        return i;
    }
    int Destino(const std::string& campo) const { return dst_.fieldIndex(campo); }

    bool Fin() const { return src_.eof(); }
    void Siguiente() { src_.moveNext(); }
    Value Leer(int i) const { return src_.get(i); }

    void Nueva() { dst_.addNew(); }
    void Poner(int i, const Value& v) { dst_.set(i, v); }
    void Guardar() { dst_.update(); }

    ~Copia()
    {
        src_.close();
        dst_.close();
    }

private:
    std::string tabla_;
    dao::Recordset src_, dst_;
};

// A field copied unchanged: source and target positions.
struct Directo {
    int origen, destino;
};

std::vector<Directo> Directos(const Copia& c, const std::vector<std::string>& campos)
{
    std::vector<Directo> d;
    for (const auto& f : campos)
        d.push_back({c.Origen(f), c.Destino(f)});
    return d;
}

std::string Texto(const Value& v) { return v.isNull() ? std::string() : v.asText(); }

bool Vacio(const Value& v) { return q47::text::trimmed(Texto(v)).empty(); }

Value SinBlancos(const Value& v) { return Value(std::string(q47::text::trimmed(Texto(v)))); }

// TOHN of the oldest layouts as a number: a number as it is, an "HH:MM" text as its minutes, a numeric
// text as its number; anything else (empty included) counts as 0.
long long TohnComoNumero(const Value& v)
{
    if (v.isNumber())
        return v.asInt();
    const std::string t(q47::text::trimmed(Texto(v)));
    if (t.find(':') != std::string::npos)
        return std::max(0, HoraAMinutos(Texto(v)));
    return v.asInt();
}

QDate Dia(const Value& v)
{
    int y, m, d, hh, mm, ss;
    const std::string t = Texto(v);
    if (!dao::parseIsoDate(t, y, m, d, hh, mm, ss))
        return {};
    return QDate(y, m, d);
}

std::vector<std::string> Nombres(const q47db::TableDef& t, std::initializer_list<const char*> menos = {})
{
    std::vector<std::string> n;
    for (const auto& f : t.fields) {
        bool fuera = false;
        for (const char* m : menos)
            fuera = fuera || q47::text::sameAsciiName(f.name, m);
        if (!fuera)
            n.push_back(f.name);
    }
    return n;
}

void CopiarAUREG(dao::Database& viejo, dao::Database& nueva, int nivel, const OpcionesActualizacion& op)
{
    Copia c(viejo, nueva, "AUREG");
    const bool antiguo = nivel == 1 || nivel == 2;
    std::vector<std::string> copiados;
    if (antiguo) {
        copiados = {"TOHN", "OVER", "DIA", "Error", "FEC", "TOHE", "TAR", "XTOHN", "XTOHE", "ORDEN", "XFEC", "XMNL"};
        if (nivel == 2)
            for (const char* f : {"CCH", "XCCH", "XHORE", "HORE"})
                copiados.push_back(f);
    } else {
        copiados = Nombres(Actual("AUREG"), {"LINK", "FERIADO"});
    }
    const auto directos = Directos(c, copiados);
    const int link = c.Origen("LINK"), dLink = c.Destino("LINK");
    int pares[6] = {}, difs[5] = {}, tohn = -1, xtohn = -1, fec = -1;
    if (antiguo) {
        const char* nombres[6] = {"E1", "S1", "E2", "S2", "E3", "S3"};
        for (int i = 0; i < 6; ++i)
            pares[i] = c.Origen(nombres[i]);
        tohn = c.Origen("TOHN");
        xtohn = c.Origen("XTOHN");
        if (nivel == 2)
            for (int i = 0; i < 5; ++i)
                difs[i] = c.Origen("dif" + std::to_string(i + 1));
    } else {
        fec = c.Origen("FEC");
    }
    const int dES = c.Destino("ES"), dDIF = c.Destino("DIF"), dAUS = c.Destino("AUS"), dCCH = c.Destino("CCH"),
              dXCCH = c.Destino("XCCH"), dXHORE = c.Destino("XHORE"), dHORE = c.Destino("HORE"), dHOEX2 = c.Destino("HOEX2"),
              dHOFE = c.Destino("HOFE"), dxHOFE = c.Destino("xHOFE"), dxHOEX2 = c.Destino("xHOEX2"), dFERIADO = c.Destino("FERIADO");

    for (; !c.Fin(); c.Siguiente()) {
        c.Nueva();
        for (const auto& d : directos)
            c.Poner(d.destino, c.Leer(d.origen));
        c.Poner(dLink, SinBlancos(c.Leer(link)));
        if (antiguo) {
            std::string p[6];
            bool sinFichadas = true;
            for (int i = 0; i < 6; ++i) {
                const Value v = c.Leer(pares[i]);
                p[i] = Vacio(v) ? std::string() : Texto(v);
                sinFichadas = sinFichadas && Vacio(v);
            }
            c.Poner(dES, Value(TextoES(p)));
            c.Poner(dAUS, Value(sinFichadas && TohnComoNumero(c.Leer(tohn)) <= 0 ? 1 : 0));
            if (nivel == 2) {
                std::string d[5];
                for (int i = 0; i < 5; ++i) {
                    const Value v = c.Leer(difs[i]);
                    d[i] = Vacio(v) ? std::string() : Texto(v);
                }
                c.Poner(dDIF, Value(TextoDIF(d)));
            } else {
                c.Poner(dDIF, Value(""));
                c.Poner(dCCH, Value("+  :  "));
                c.Poner(dXCCH, Value(0));
                c.Poner(dXHORE, c.Leer(xtohn));
                c.Poner(dHORE, Value(kHoraVacia));
            }
            c.Poner(dHOEX2, Value(kHoraVacia));
            c.Poner(dHOFE, Value(kHoraVacia));
            c.Poner(dxHOFE, Value(0));
            c.Poner(dxHOEX2, Value(0));
            c.Poner(dFERIADO, Value(0));
        } else {
            const QDate dia = Dia(c.Leer(fec));
            c.Poner(dFERIADO, Value(dia.isValid() && op.esFeriado && op.esFeriado(dia) ? 1 : 0));
        }
        c.Guardar();
    }
}

void CopiarEMP(dao::Database& viejo, dao::Database& nueva, int nivel, const OpcionesActualizacion& op)
{
    Copia c(viejo, nueva, "EMP");
    std::vector<std::string> copiados = {"EMPTRJ", "EMPNOM", "EMPSEC", "EMPFIC", "EMPEXT", "EMPPAR", "EMPCAL", "EMPDAT1", "EMPDAT2", "EMPXTA"};
    if (nivel >= 2)
        copiados.push_back("EMPCUC");
    if (nivel >= 3)
        for (const char* f : {"EMPCUI", "EMPSAHNO", "EMPSAEX1", "EMPSAEX2", "EMPDOHNO", "EMPDOEX1", "EMPDOEX2", "EMPHOEX2", "EMPHOEX1"})
            copiados.push_back(f);
    const auto directos = Directos(c, copiados);
    const int leg = c.Origen("EMPLEG"), hor = c.Origen("EMPHOR"), trj = c.Origen("EMPTRJ"), nom = c.Origen("EMPNOM");
    const int dLeg = c.Destino("EMPLEG"), dHor = c.Destino("EMPHOR"), dCuc = c.Destino("EMPCUC"), dCui = c.Destino("EMPCUI");
    std::vector<int> cupos;
    for (const char* f : {"EMPSAHNO", "EMPSAEX1", "EMPSAEX2", "EMPDOHNO", "EMPDOEX1", "EMPDOEX2", "EMPHOEX2", "EMPHOEX1"})
        cupos.push_back(c.Destino(f));

    for (; !c.Fin(); c.Siguiente()) {
        const Value legajo = c.Leer(leg);
        if (legajo.isNull()) {
            if (op.log)
                op.log("Actualización de la base de datos: se omitió el empleado de tarjeta " + Texto(c.Leer(trj)) + " (\"" +
                       std::string(q47::text::trimmed(Texto(c.Leer(nom)))) + "\"), que no tiene legajo");
            continue;
        }
        c.Nueva();
        for (const auto& d : directos)
            c.Poner(d.destino, c.Leer(d.origen));
        c.Poner(dLeg, SinBlancos(legajo));
        Value horas = c.Leer(hor);
        if (horas.isNumber() && horas.asDouble() > 0 && horas.asDouble() < 40)
            horas = Value(horas.asInt() * 60);
        c.Poner(dHor, horas);
        if (nivel == 1)
            c.Poner(dCuc, Value(0));
        if (nivel <= 2) {
            c.Poner(dCui, Value(""));
            for (int d : cupos)
                c.Poner(d, Value(kHoraVacia));
        }
        c.Guardar();
    }
}

void CopiarREG(dao::Database& viejo, dao::Database& nueva)
{
    Copia c(viejo, nueva, "REG");
    const auto directos = Directos(c, {"REGTAR", "REGHOR", "REGFEC", "REGREL", "REGLEC", "REGDWN", "REGMNL"});
    const int leg = c.Origen("REGLEG"), dLeg = c.Destino("REGLEG");
    for (; !c.Fin(); c.Siguiente()) {
        c.Nueva();
        for (const auto& d : directos)
            c.Poner(d.destino, c.Leer(d.origen));
        const Value legajo = c.Leer(leg);
        c.Poner(dLeg, legajo.isNull() ? Value("XX") : SinBlancos(legajo));
        c.Guardar();
    }
}

// Passwords that the old file keeps in plain form, each with the hash form both files get instead.
using ClavesProtegidas = std::map<std::string, std::string>;

// The hash form of a plain password of an older release. A plain value that no typed password can
// match (the login compares the trimmed, upper-cased text) gets the hash of a random text, so that it
// still lets nobody in and its text is not kept.
std::string ClaveProtegida(const std::string& plana)
{
    if (NormalizarClave(plana) == plana)
        return HashPassword(plana);
    quint64 azar[4];
    QRandomGenerator::system()->fillRange(azar);
    std::string nadie = "*";
    for (quint64 a : azar)
        nadie += QString::number(a, 36).toUpper().toStdString();
    return HashPassword(nadie);
}

// USU copied with every plain password in hash form; `claves` receives the hash of each plain value.
void CopiarUSU(dao::Database& viejo, dao::Database& nueva, ClavesProtegidas& claves)
{
    Copia c(viejo, nueva, "USU");
    const auto directos = Directos(c, {"USUNOM", "USUADM"});
    const int psw = c.Origen("USUPSW"), dPsw = c.Destino("USUPSW");
    for (; !c.Fin(); c.Siguiente()) {
        c.Nueva();
        for (const auto& d : directos)
            c.Poner(d.destino, c.Leer(d.origen));
        Value clave = c.Leer(psw);
        if (!clave.isNull() && !IsPasswordHash(clave.asText())) {
            auto [it, primera] = claves.try_emplace(clave.asText());
            if (primera)
                it->second = ClaveProtegida(it->first);
            clave = Value(it->second);
        }
        c.Poner(dPsw, clave);
        c.Guardar();
    }
}

// The old file gets the same hash forms in place of its plain passwords, in one transaction. Changing
// the form of a password changes nothing else: the login accepts both forms.
void ProtegerClavesViejas(dao::Database& viejo, const ClavesProtegidas& claves)
{
    if (claves.empty())
        return;
    std::vector<std::pair<long long, std::string>> filas;
    {
        dao::Recordset rs = viejo.openRecordset("SELECT rowid AS R, USUPSW AS P FROM USU", dao::RecordsetType::Snapshot);
        for (; !rs.eof(); rs.moveNext()) {
            const Value p = rs.get("P");
            if (!p.isNull())
                if (const auto it = claves.find(p.asText()); it != claves.end())
                    filas.emplace_back(rs.get("R").asInt(), it->second);
        }
    }
    dao::Transaction tx(viejo);
    for (const auto& [rowid, hash] : filas)
        viejo.execute("UPDATE USU SET USUPSW=? WHERE rowid=?", {Value(hash), Value(rowid)});
    tx.commit();
}

// A table copied field by field unchanged.
void CopiarIgual(dao::Database& viejo, dao::Database& nueva, const std::string& tabla, const std::vector<std::string>& campos)
{
    Copia c(viejo, nueva, tabla);
    const auto directos = Directos(c, campos);
    for (; !c.Fin(); c.Siguiente()) {
        c.Nueva();
        for (const auto& d : directos)
            c.Poner(d.destino, c.Leer(d.origen));
        c.Guardar();
    }
}

// True when the old file has the table with every field of its current layout.
bool EnFormatoActual(dao::Database& viejo, const char* tabla)
{
    if (!viejo.hasTable(tabla))
        return false;
    const auto campos = CamposDe(viejo, tabla);
    for (const auto& f : Actual(tabla).fields)
        if (!TieneCampo(campos, f.name))
            return false;
    return true;
}

void Borrar(const std::string& ruta)
{
    std::error_code ec;
    if (fs::exists(fs::symlink_status(ruta, ec)) && !fs::remove(ruta, ec))
        throw AppError("No se puede borrar el archivo \"" + ruta + "\": " + q47::text::systemErrorText(ec) + ".");
}

} // namespace

std::string TextoES(const std::string (&pares)[6])
{
    std::string es;
    for (int i = 0; i < 6; ++i)
        if (!pares[i].empty())
            es += (i % 2 == 0 ? " " : "-") + pares[i];
    return es;
}

std::string TextoDIF(const std::string (&intervalos)[5])
{
    std::string dif;
    for (const auto& d : intervalos)
        if (!d.empty())
            dif += " " + d;
    return dif;
}

void ActualizarBase(dao::Database& viejo, int nivel, const OpcionesActualizacion& op)
{
    if (nivel != 1 && nivel != 2 && nivel != 3 && nivel != 5)
        throw AppError("Nivel de actualización de la base de datos desconocido: " + std::to_string(nivel) + ".");
    const std::string base = viejo.path();
    const std::string auxi = FileInFolder(op.carpeta, q47db::kUpgradeTemp);
    const std::string anterior = FileInFolder(op.carpeta, q47db::kUpgradeOld);
    BorrarTemporal(auxi);
    Borrar(auxi);        // a folder of that name
    Borrar(anterior);

    dao::copyDatabaseFile(op.plantilla, auxi);
    ClavesProtegidas claves;
    {
        // The old file is read under one read transaction: one lock for the whole copy, and its pages
        // stay cached from row to row.
        dao::Transaction lectura(viejo);
        dao::Database nueva = dao::Database::open(auxi);
        dao::Transaction tx(nueva);
        CopiarAUREG(viejo, nueva, nivel, op);
        CopiarEMP(viejo, nueva, nivel, op);
        CopiarREG(viejo, nueva);
        CopiarUSU(viejo, nueva, claves);
        for (const char* tabla : {"FER", "DIARIO"})
            if (EnFormatoActual(viejo, tabla))
                CopiarIgual(viejo, nueva, tabla, Nombres(Actual(tabla)));
        tx.commit();
        nueva.close();
    }
    // Only once the new file is complete: until then a failure leaves the old file as it was.
    ProtegerClavesViejas(viejo, claves);
    viejo.close();

    // The old file keeps its data under its new name before the new one takes its place. It is kept as
    // a compacted copy: only its rows, none of the free space where the plain passwords were.
    try {
        dao::compactDatabase(base, anterior);
    } catch (const std::exception& e) {
        throw AppError("No se puede guardar la base de datos anterior como \"" + anterior + "\": " + DescripcionError(e));
    }
    dao::replaceFile(auxi, base);
}

} // namespace q47::core::esquema
