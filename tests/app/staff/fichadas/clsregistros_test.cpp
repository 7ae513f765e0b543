// The punch editor's work on REG, without widgets.
#include "app/staff/EntradasEmpleado.h"
#include "app/staff/fichadas/clsRegistros.h"
#include "tests/app/staff/fichadas/base_registros.h"

using namespace q47;
using namespace q47::staff;

namespace {

class ClsRegistrosTest : public pruebas::BaseRegistros {
protected:
    std::vector<std::int32_t> Dias(const std::vector<FilaRegistro>& filas)
    {
        std::vector<std::int32_t> r;
        for (const auto& f : filas)
            r.push_back(f.REGFEC);
        return r;
    }
    clsRegistros reg{base.db, cfg};
};

TEST_F(ClsRegistrosTest, EntradasDelCuadroDeEmpleados)
{
    Empleado("1234", 10, "PEREZ JUAN");
    Empleado("ab7", 11, "GOMEZ ANA");
    const QStringList entradas = EntradasEmpleados(base.db);
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(entradas[0], "1234" + QString(6, ' ') + "  PEREZ JUAN");
    EXPECT_EQ(entradas[1], "AB7" + QString(7, ' ') + "  GOMEZ ANA");
    EXPECT_EQ(EntradaNoAsignados(), "XX" + QString(8, ' ') + "  REGISTROS NO ASIGNADOS");
    EXPECT_EQ(LegajoDeEntrada(entradas[0]), "1234");
    EXPECT_EQ(LegajoDeEntrada(EntradaNoAsignados()), "XX");
}

TEST_F(ClsRegistrosTest, VisualizarBuscaElLegajoYGuardaSuTarjeta)
{
    Empleado("1234", 4321);
    EXPECT_TRUE(reg.Visualizar("1234"));
    EXPECT_EQ(reg.Tarjeta(), 4321);
    EXPECT_TRUE(reg.PuedeAgregar());
    EXPECT_TRUE(operador.messages().empty());

    // An unknown legajo: the message, and the employee shown stays.
    EXPECT_FALSE(reg.Visualizar("999"));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Legajo Incorrecto");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(operador.messages()[0].buttons, ui::Buttons::Ok);
    EXPECT_EQ(reg.Legajo(), "1234");

    // The unassigned punches keep the card of the employee shown before.
    EXPECT_TRUE(reg.Visualizar("XX"));
    EXPECT_TRUE(reg.NoAsignados());
    EXPECT_EQ(reg.Tarjeta(), 4321);
    EXPECT_FALSE(reg.PuedeAgregar());
}

// February is asked from day 01 to day 31 as numbers: every day of the month is found, a stored day
// "31" of February too, and nothing of the months around it.
TEST_F(ClsRegistrosTest, ElMesVaDelDia01AlDia31)
{
    Empleado("7", 7);
    for (int dia : {20240131, 20240201, 20240215, 20240229, 20240231, 20240301})
        Fichada("7", 7, dia, 480);
    Fichada("8", 8, 20240210, 480);
    Fichada("7", 7, 20240215, 420);
    reg.Visualizar("7");
    const auto filas = reg.CargarRegistros(QDate(2024, 2, 10));
    EXPECT_EQ(Dias(filas), (std::vector<std::int32_t>{20240201, 20240215, 20240215, 20240229, 20240231}));
    // By day, then by time.
    EXPECT_EQ(filas[1].REGHOR, 420);
    EXPECT_EQ(filas[2].REGHOR, 480);
}

struct CasoTarjeta {
    int modoTouch, longTarjeta, longTouch;
    std::int32_t tarjeta;
    const char* texto;
};

TEST_F(ClsRegistrosTest, ColumnasDeUnaFichada)
{
    const CasoTarjeta casos[] = {
        {1, 5, 4, 6699, "1A2B"},          {1, 5, 6, 6699, "001A2B"},       {1, 5, 2, 6699, "1A2B"},
        {0, 5, 4, 42, "00042"},           {0, 3, 4, 123456, "123456"},     {0, 20, 4, 1, "000000000000001"},
        {1, 5, 4, -1, "FFFFFFFF"},
    };
    for (const auto& c : casos) {
        cfg.ModoTouch = static_cast<std::int16_t>(c.modoTouch);
        cfg.LongTarjeta = static_cast<std::int16_t>(c.longTarjeta);
        cfg.LongTouch = static_cast<std::int16_t>(c.longTouch);
        FilaRegistro f;
        f.REGTAR = c.tarjeta;
        EXPECT_EQ(reg.Textos(f).Tarjeta, c.texto) << c.tarjeta << " modo " << c.modoTouch;
    }
    FilaRegistro f;
    f.REGFEC = 20240305;
    f.REGHOR = 7 * 60 + 5;
    f.REGREL = "01";
    f.REGLEC = "21";
    const char* tipos[] = {"MANUAL", "IMPORTADO", "LEIDO", "MANUAL", "MANUAL"};
    for (int mnl = 0; mnl <= 4; ++mnl) {
        f.REGMNL = mnl;
        const TextosRegistro t = reg.Textos(f);
        EXPECT_EQ(t.Tipo, tipos[mnl]);
        EXPECT_EQ(t.Fecha, "05/03/2024");
        EXPECT_EQ(t.Hora, "07:05");
        EXPECT_EQ(t.Reloj, "01");
        EXPECT_EQ(t.Lector, "21");
    }
    f.REGHOR = 23 * 60 + 59;
    EXPECT_EQ(reg.Textos(f).Hora, "23:59");
}

TEST_F(ClsRegistrosTest, AgregarComprobandoCodigos)
{
    Empleado("1234", 555);
    reg.Visualizar("1234");
    FormRegistro form{QDate(2024, 2, 10), QTime(8, 15), QStringLiteral(" 1"), QStringLiteral("20")};
    EXPECT_FALSE(reg.Agregar(form));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Reloj Incorrecto");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(form.TxtRel, "1");

    form.TxtRel = "02";
    form.TxtLec = "2 ";
    EXPECT_FALSE(reg.Agregar(form));
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[1].text, "Lector Incorrecto");
    EXPECT_EQ(operador.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);

    // Each code is two printable Windows-1252 characters, as a punch file line holds them.
    const struct {
        const char* rel;
        const char* lec;
        const char* mensaje;
    } codigos[] = {
        {"中文", "20", "Reloj Incorrecto"},
        {"Ω", "20", "Reloj Incorrecto"},
        {"\x1a" "A", "20", "Reloj Incorrecto"},
        {"0\t1", "20", "Reloj Incorrecto"},
        {"0 1", "20", "Reloj Incorrecto"},
        {"01", "2\r", "Lector Incorrecto"},
        {"01", "\xc2\x81" "2", "Lector Incorrecto"},   // a byte Windows-1252 leaves undefined
        {"01", "😀", "Lector Incorrecto"},
    };
    for (const auto& c : codigos) {
        SCOPED_TRACE(std::string(c.rel) + "/" + c.lec);
        operador.clear();
        FormRegistro malo{QDate(2024, 2, 10), QTime(8, 15), QString::fromUtf8(c.rel), QString::fromUtf8(c.lec)};
        EXPECT_FALSE(reg.Agregar(malo));
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.mensaje);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);
    }
    // Accented letters and symbols of the code page are codes.
    FormRegistro acentos{QDate(2024, 2, 10), QTime(8, 15), QString::fromUtf8("Ñ€"), QStringLiteral("2~")};
    EXPECT_TRUE(reg.Agregar(acentos));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGREL='Ñ€' AND REGLEC='2~'"), 1);
    base.db.execute("DELETE FROM REG");

    // The same punch twice: both stored.
    form.TxtLec = "21";
    EXPECT_TRUE(reg.Agregar(form));
    EXPECT_TRUE(reg.Agregar(form));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='1234' AND REGTAR=555 AND REGFEC=20240210 AND"
                     " REGHOR=495 AND REGREL='02' AND REGLEC='21' AND REGMNL=3 AND REGDWN IS NULL"),
              2);
}

// No punch by hand before an employee is shown, nor while the unassigned punches are shown: it would
// carry another employee's card and go to them at the next reassignment.
TEST_F(ClsRegistrosTest, SinAgregarParaNoAsignadosNiSinEmpleado)
{
    Empleado("1234", 555);
    FormRegistro form{QDate(2024, 2, 10), QTime(8, 15), QStringLiteral("01"), QStringLiteral("20")};
    EXPECT_FALSE(reg.PuedeAgregar());
    EXPECT_FALSE(reg.Agregar(form));
    reg.Visualizar("1234");
    reg.Visualizar("XX");
    EXPECT_FALSE(reg.Agregar(form));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);
}

// Deleting works on the row's own key: one of two identical punches goes, a negative card can go, and
// a row that changed since the list was loaded stays.
TEST_F(ClsRegistrosTest, BorrarUnaSolaFilaPorSuClave)
{
    Empleado("1234", -7);
    Fichada("1234", -7, 20240210, 480, 3);
    Fichada("1234", -7, 20240210, 480, 3);
    Fichada("1234", -7, 20240211, 480, 2);
    reg.Visualizar("1234");
    auto filas = reg.CargarRegistros(QDate(2024, 2, 1));
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_TRUE(reg.Borrar(filas[1]));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240210"), 1);
    EXPECT_FALSE(reg.Borrar(filas[1]));   // gone already
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240210"), 1);

    base.db.execute("UPDATE REG SET REGHOR=481 WHERE REGFEC=20240211");
    EXPECT_FALSE(reg.Borrar(filas[2]));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240211"), 1);

    EXPECT_TRUE(reg.Borrar(filas[0]));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGFEC=20240210"), 0);
}

TEST_F(ClsRegistrosTest, BorrarUnaFilaConCamposSinEscribir)
{
    Empleado("1234", 5);
    base.db.execute("INSERT INTO REG (REGFEC, REGLEG) VALUES (20240210, '1234')");
    reg.Visualizar("1234");
    auto filas = reg.CargarRegistros(QDate(2024, 2, 1));
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(reg.Textos(filas[0]).Hora, "00:00");
    EXPECT_TRUE(reg.Borrar(filas[0]));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 0);
}

TEST_F(ClsRegistrosTest, ReasignarLosNoAsignadosDelMes)
{
    Empleado("100", 11);
    Empleado("200", 22);
    Fichada("XX", 11, 20240205, 480);
    Fichada("XX", 22, 20240231, 480);
    Fichada(" xx ", 11, 20240210, 480);   // trimmed and ignoring case, it is "XX"
    Fichada("XX", 33, 20240205, 480);     // nobody holds card 33
    Fichada("XX", 11, 20240301, 480);     // another month
    Fichada("300", 11, 20240205, 480);    // somebody else's
    reg.Visualizar("XX");
    EXPECT_EQ(reg.Reasignar(QDate(2024, 2, 15)), 3);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='100' AND REGFEC<20240300"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='200'"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='XX'"), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='300'"), 1);
    const auto quedan = reg.CargarRegistros(QDate(2024, 2, 15));
    ASSERT_EQ(quedan.size(), 1u);
    EXPECT_EQ(quedan[0].REGTAR, 33);
    // Again: nothing more to give.
    EXPECT_EQ(reg.Reasignar(QDate(2024, 2, 15)), 0);
}

// Two employees with the same card: the first of the card index (stored order among equals) gets it.
TEST_F(ClsRegistrosTest, ReasignarConTarjetaRepetidaVaAlPrimero)
{
    Empleado("B", 11);
    Empleado("A", 11);
    Fichada("XX", 11, 20240205, 480);
    reg.Visualizar("XX");
    EXPECT_EQ(reg.Reasignar(QDate(2024, 2, 1)), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='B'"), 1);
}

// The reassignment is all or nothing: a row that cannot be changed leaves every row as it was.
TEST_F(ClsRegistrosTest, ReasignarTodoONada)
{
    Empleado("100", 11);
    Empleado("200", 22);
    Fichada("XX", 11, 20240205, 480);
    Fichada("XX", 22, 20240206, 480);
    base.db.execute("CREATE TRIGGER falla BEFORE UPDATE ON REG WHEN NEW.REGTAR=22"
                    " BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    reg.Visualizar("XX");
    EXPECT_ANY_THROW(reg.Reasignar(QDate(2024, 2, 1)));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG='XX'"), 2);
}

// A legajo holding a quote reaches every statement as a value.
TEST_F(ClsRegistrosTest, LegajoConComilla)
{
    const std::string leg = "O'NEIL";
    Empleado(leg, 77);
    Fichada(leg, 77, 20240205, 480);
    Fichada("XX", 77, 20240206, 480);
    EXPECT_TRUE(reg.Visualizar(QString::fromStdString(leg)));
    EXPECT_EQ(reg.CargarRegistros(QDate(2024, 2, 1)).size(), 1u);
    FormRegistro form{QDate(2024, 2, 7), QTime(9, 0), QStringLiteral("01"), QStringLiteral("20")};
    EXPECT_TRUE(reg.Agregar(form));
    auto filas = reg.CargarRegistros(QDate(2024, 2, 1));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_TRUE(reg.Borrar(filas[0]));
    reg.Visualizar("XX");
    EXPECT_EQ(reg.Reasignar(QDate(2024, 2, 1)), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG WHERE REGLEG=?", {leg}), 2);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REG"), 2);
}

} // namespace
