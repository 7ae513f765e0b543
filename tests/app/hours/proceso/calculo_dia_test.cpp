// The day computation against the golden table in tests/data/dias_proceso.txt.
#include "app/core/AppError.h"
#include "app/hours/proceso/CalculoDia.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace q47::hours;

namespace {

// One golden-table case, filled in by LeerCasos from the lines between "case" and "end".
struct Caso {
    std::string nombre;
    int linea = 0;
    ConfigProceso cfg;
    EmpleadoProceso emp;
    QDate desde, hasta;
    std::set<std::int32_t> feriados;
    std::vector<std::pair<std::int32_t, std::int32_t>> fichadas;
    // Expected fields per day number, keyed by field name; only the fields listed in the table's
    // "row" lines are checked, and Esperado fills in defaults for the rest.
    std::map<std::int32_t, std::map<std::string, std::string>> filas;
    // -1 means no "rows" line was given, so the test expects one row per calendar day of the
    // period instead.
    int cantidadFilas = -1;
    // Empty means the case must succeed; otherwise it holds the exact what() text of the exception
    // the case expects.
    std::string falla;
};

// Splits "A=1 B="x y" C" into key/value pairs (a quoted value may hold blanks).
std::vector<std::pair<std::string, std::string>> Pares(const std::string& texto)
{
    std::vector<std::pair<std::string, std::string>> r;
    std::size_t i = 0;
    while (i < texto.size()) {
        while (i < texto.size() && texto[i] == ' ')
            ++i;
        if (i >= texto.size())
            break;
        // Each token must contain '=': a bare word throws, so "C" alone in the example above would
        // be rejected.
        const std::size_t igual = texto.find('=', i);
        if (igual == std::string::npos)
            throw std::runtime_error("falta '=' en: " + texto.substr(i));
        std::string clave = texto.substr(i, igual - i);
        std::string valor;
        i = igual + 1;
        if (i < texto.size() && texto[i] == '"') {
            const std::size_t fin = texto.find('"', i + 1);
            valor = texto.substr(i + 1, fin - i - 1);
            i = fin + 1;
        } else {
            // find returns npos for the last token, so min clamps the end to the string size and
            // the loop then stops.
            const std::size_t fin = std::min(texto.find(' ', i), texto.size());
            valor = texto.substr(i, fin - i);
            i = fin;
        }
        r.emplace_back(clave, valor);
    }
    return r;
}

QDate Dia(const std::string& s)
{
    QDate d = QDate::fromString(QString::fromStdString(s), "yyyy-MM-dd");
    if (!d.isValid())
        throw std::runtime_error("fecha inválida: " + s);
    return d;
}

// Reads "HH:MM" by position, ignoring the separator: "08:30" gives 8*60+30 = 510.
int Minutos(const std::string& hhmm)
{
    return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2));
}

void Configurar(ConfigProceso& c, const std::string& k, const std::string& v)
{
    // The value is parsed before the key is looked up, so a non-numeric value throws from stoi and
    // an unknown key throws std::out_of_range from at().
    const int n = std::stoi(v);
    static const std::map<std::string, std::int32_t ConfigProceso::*> campos = {
        {"ROUND", &ConfigProceso::Redondeo}, {"UL", &ConfigProceso::UL}, {"TUL", &ConfigProceso::Tul},
        {"CN", &ConfigProceso::Cn}, {"BLOCKMODE", &ConfigProceso::continuo},
        {"EXCEDCC", &ConfigProceso::ExcedenteCC}, {"TOUCHMODE", &ConfigProceso::ModoTouch},
        {"CARDDIGIT", &ConfigProceso::LongTarjeta}, {"TOUCHDIGIT", &ConfigProceso::LongTouch}};
    c.*campos.at(k) = n;
}

void Emplear(EmpleadoProceso& e, const std::string& k, const std::string& v)
{
    static const std::map<std::string, std::int32_t EmpleadoProceso::*> numeros = {
        {"TRJ", &EmpleadoProceso::EMPTRJ}, {"HOR", &EmpleadoProceso::EMPHOR}, {"FIC", &EmpleadoProceso::EMPFIC},
        {"EXT", &EmpleadoProceso::EMPEXT}, {"PAR", &EmpleadoProceso::EMPPAR}, {"CAL", &EmpleadoProceso::EMPCAL}};
    static const std::map<std::string, std::string EmpleadoProceso::*> textos = {
        {"LEG", &EmpleadoProceso::EMPLEG}, {"SAHNO", &EmpleadoProceso::EMPSAHNO},
        {"SAEX1", &EmpleadoProceso::EMPSAEX1}, {"SAEX2", &EmpleadoProceso::EMPSAEX2},
        {"DOHNO", &EmpleadoProceso::EMPDOHNO}, {"DOEX1", &EmpleadoProceso::EMPDOEX1},
        {"DOEX2", &EmpleadoProceso::EMPDOEX2}, {"HOEX1", &EmpleadoProceso::EMPHOEX1},
        {"HOEX2", &EmpleadoProceso::EMPHOEX2}};
    // Numeric fields are tried first; any other key must be a text field or at() throws.
    if (auto it = numeros.find(k); it != numeros.end())
        e.*(it->second) = std::stoi(v);
    else
        e.*textos.at(k) = v;
}

std::vector<Caso> LeerCasos()
{
    std::ifstream in(std::string(Q47_TEST_DATA_DIR) + "/dias_proceso.txt");
    if (!in)
        throw std::runtime_error("no se puede abrir dias_proceso.txt");
    std::vector<Caso> casos;
    Caso actual;
    std::string linea;
    int numero = 0;
    while (std::getline(in, linea)) {
        // Counted before skipping blanks and '#' lines, so the number matches the file line shown
        // in SCOPED_TRACE.
        ++numero;
        if (linea.empty() || linea[0] == '#')
            continue;
        const std::size_t sp = linea.find(' ');
        const std::string orden = linea.substr(0, sp);
        const std::string resto = sp == std::string::npos ? "" : linea.substr(sp + 1);
        if (orden == "case") {
            // Each case starts from these employee defaults, and later "emp" lines override them;
            // anything after the last "end" is never pushed.
            actual = Caso{};
            actual.nombre = resto;
            actual.linea = numero;
            actual.emp.EMPLEG = "100";
            actual.emp.EMPTRJ = 42;
            actual.emp.EMPCAL = 1;
            actual.emp.EMPEXT = 1;
            actual.emp.EMPFIC = 2;
            actual.emp.EMPHOR = 480;
            actual.emp.EMPHOEX1 = "02:00";
            actual.emp.EMPHOEX2 = "02:00";
        } else if (orden == "cfg") {
            for (auto& [k, v] : Pares(resto))
                Configurar(actual.cfg, k, v);
        } else if (orden == "emp") {
            for (auto& [k, v] : Pares(resto))
                Emplear(actual.emp, k, v);
        } else if (orden == "period") {
            // Expects two ISO dates separated by one character, at offsets 0 and 11.
            actual.desde = Dia(resto.substr(0, 10));
            actual.hasta = Dia(resto.substr(11, 10));
        } else if (orden == "holiday") {
            actual.feriados.insert(NumeroDia(Dia(resto)));
        } else if (orden == "punch") {
            const std::int32_t dia = NumeroDia(Dia(resto.substr(0, 10)));
            // Everything after the 10-character date is split on blanks, each "HH:MM" becoming one
            // punch on that day.
            std::istringstream hs(resto.substr(10));
            std::string h;
            while (hs >> h)
                actual.fichadas.emplace_back(dia, Minutos(h));
        } else if (orden == "row") {
            // operator[] creates the day's entry, so two "row" lines for the same day merge, with
            // later keys winning.
            auto& campos = actual.filas[NumeroDia(Dia(resto.substr(0, 10)))];
            for (auto& [k, v] : Pares(resto.substr(10)))
                campos[k] = v;
        } else if (orden == "rows") {
            actual.cantidadFilas = std::stoi(resto);
        } else if (orden == "fails") {
            actual.falla = resto;
        } else if (orden == "end") {
            casos.push_back(actual);
        } else {
            throw std::runtime_error("línea " + std::to_string(numero) + ": orden desconocida " + orden);
        }
    }
    return casos;
}

// Every field of a row as text, so expectations and results compare alike.
std::map<std::string, std::string> Campos(const FilaAUREG& f)
{
    return {{"TAR", f.TAR}, {"FEC", f.FEC.toString("yyyy-MM-dd").toStdString()},
            {"XFEC", std::to_string(f.XFEC)}, {"DIA", f.DIA}, {"ORDEN", std::to_string(f.ORDEN)},
            {"LINK", f.LINK}, {"Error", f.Error}, {"OVER", std::to_string(f.OVER)},
            {"FERIADO", std::to_string(f.FERIADO)}, {"AUS", std::to_string(f.AUS)}, {"ES", f.ES}, {"DIF", f.DIF},
            {"TOHN", f.TOHN}, {"XTOHN", std::to_string(f.XTOHN)}, {"TOHE", f.TOHE},
            {"XTOHE", std::to_string(f.XTOHE)}, {"HOEX2", f.HOEX2}, {"xHOEX2", std::to_string(f.xHOEX2)},
            {"CCH", f.CCH}, {"XCCH", std::to_string(f.XCCH)}, {"HORE", f.HORE},
            {"XHORE", std::to_string(f.XHORE)}, {"HOFE", f.HOFE}, {"xHOFE", std::to_string(f.xHOFE)}};
}

// Builds the full expected row for a day. XFEC is the day number itself, and ORDEN is the day of
// the month, so 2024-03-05 gives "5". DIA defaults to "LUN " whatever the weekday, so rows for
// other weekdays must state it.
std::map<std::string, std::string> Esperado(std::int32_t dia, const std::map<std::string, std::string>& dados)
{
    const QDate d = FechaDeNumero(dia);
    std::map<std::string, std::string> e = {
        {"TAR", "00042"}, {"FEC", d.toString("yyyy-MM-dd").toStdString()}, {"XFEC", std::to_string(dia)},
        {"DIA", "LUN "}, {"ORDEN", std::to_string(d.day())}, {"LINK", "100"}, {"Error", ""}, {"OVER", "0"},
        {"FERIADO", "0"}, {"AUS", "0"}, {"ES", ""}, {"DIF", ""}};
    for (const char* t : {"TOHN", "TOHE", "HOEX2", "CCH", "HORE", "HOFE"})
        e[t] = "  :  ";
    for (const char* n : {"XTOHN", "XTOHE", "xHOEX2", "XCCH", "XHORE", "xHOFE"})
        e[n] = "0";
    for (auto& [k, v] : dados)
        e[k] = v;
    // Applied after the overrides, so a shorter Error from the table is blank-padded to 30
    // characters to match the stored field.
    e["Error"].resize(30, ' ');
    return e;
}

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nombre;
}

class TablaDorada : public ::testing::TestWithParam<Caso> {};

TEST_P(TablaDorada, CadaFilaDelDia)
{
    const Caso& c = GetParam();
    SCOPED_TRACE("dias_proceso.txt:" + std::to_string(c.linea) + " " + c.nombre);
    TablaDias tabla;
    try {
        // A refusal while the table is prepared ends the case here, compared against the expected
        // message.
        tabla = PrepararProceso(c.desde, c.hasta, c.cfg);
    } catch (const q47::core::AppError& e) {
        EXPECT_EQ(e.what(), c.falla);
        return;
    }

    tabla.LimpiarFichadas();
    for (auto [dia, hora] : c.fichadas)
        tabla.AsignarFichada(c.emp, dia, hora, c.cfg.Cn);

    std::vector<FilaAUREG> filas;
    std::set<std::int32_t> consultados;
    try {
        CalcularEmpleado(tabla, c.emp, c.cfg,
                         [&](std::int32_t dia) {
                             consultados.insert(dia);
                             return c.feriados.count(dia) > 0;
                         },
                         [&](const FilaAUREG& f) { filas.push_back(f); });
    } catch (const std::exception& e) {
        EXPECT_EQ(e.what(), c.falla);
        return;
    }
    // Reached only when nothing threw, so a case that expected a rejection fails here.
    ASSERT_TRUE(c.falla.empty()) << "se esperaba el rechazo: " << c.falla;

    if (c.cantidadFilas >= 0)
        EXPECT_EQ(static_cast<int>(filas.size()), c.cantidadFilas);
    else
        EXPECT_EQ(static_cast<qint64>(filas.size()), c.desde.daysTo(c.hasta) + 1);
    if (c.emp.EMPCAL != 1) {
        EXPECT_TRUE(consultados.empty());
    }

    for (const auto& [dia, dados] : c.filas) {
        const FilaAUREG* fila = nullptr;
        // Without break the last row with that day wins if several share it.
        for (const auto& f : filas)
            if (f.XFEC == dia)
                fila = &f;
        ASSERT_NE(fila, nullptr) << "sin fila para " << dia;
        const auto obtenido = Campos(*fila);
        const auto esperado = Esperado(dia, dados);
        for (const auto& [k, v] : esperado) {
            // An expected key that Campos does not produce is a typo in the table; ASSERT stops
            // rather than reporting a misleading mismatch.
            ASSERT_TRUE(obtenido.count(k)) << "campo desconocido " << k;
            EXPECT_EQ(obtenido.at(k), v) << "día " << dia << " campo " << k;
        }
    }
}

// Test names come straight from the case names, so these must be unique and valid gtest parameter
// names.
std::string NombreCaso(const ::testing::TestParamInfo<Caso>& info)
{
    return info.param.nombre;
}

INSTANTIATE_TEST_SUITE_P(Dias, TablaDorada, ::testing::ValuesIn(LeerCasos()), NombreCaso);

TEST(TablaDias, EnOrdenYConCodigos)
{
    // 2024-02-26 is a Monday and 2024 is a leap year, so the seven days run through 29 February
    // into 3 March.
    const TablaDias t = TablaDias::Armar(QDate(2024, 2, 26), QDate(2024, 3, 3));
    ASSERT_EQ(t.usados, 7);
    const char* codigos[] = {"LUN ", "MAR ", "MIE ", "JUE ", "VIE ", "SAB ", "DOM "};
    const std::int32_t dias[] = {20240226, 20240227, 20240228, 20240229, 20240301, 20240302, 20240303};
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(t.dias[k].codigo, codigos[k]);
        EXPECT_EQ(t.dias[k].fecha, dias[k]);
    }
    // Slots beyond the period must stay outside it.
    for (int k = 7; k < kDiasTabla; ++k)
        EXPECT_FALSE(t.dias[k].EnPeriodo());
}

TEST(TablaDias, UnaFichadaDeDiaInexistenteNoEncuentraLugar)
{
    TablaDias t = TablaDias::Armar(QDate(2024, 2, 28), QDate(2024, 3, 1));
    EmpleadoProceso e;
    // 20240230 is not a calendar day and 0 is not in the period, so neither punch lands in any
    // slot.
    t.AsignarFichada(e, 20240230, 480, 360);
    t.AsignarFichada(e, 0, 480, 360);
    for (const auto& d : t.dias)
        EXPECT_EQ(d.cantidad, 0);
}

} // namespace
