// The holiday calendar class on a real database file, with a scripted operator.
#include "app/staff/feriados/clsFER.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/base_temporal.h"

#include <gtest/gtest.h>

using namespace q47;
using enum core::EstadoEdicion;
using q47::staff::clsFER;
using q47::staff::FormFER;

namespace {

// The form as the operator fills it: a day and a description (the key is set by LoadFields only).
FormFER Formulario(const QDateTime& cuando, const QString& des)
{
    FormFER f;
    f.TXTFERFEC = cuando;
    f.TxtFERDES = des;
    return f;
}

// Members are built in declaration order and destroyed in reverse. operador exists before
// instalado takes it and outlives it, and fer is built on base.db after base exists.
class ClsFerTest : public ::testing::Test {
protected:
    // SaveFields acts according to the editing state, so the state is set to Agregando before the
    // save and back to Consultando after it.
    void Agregar(const QDateTime& cuando, const QString& des)
    {
        fer.setEditando(Agregando);
        ASSERT_TRUE(fer.SaveFields(Formulario(cuando, des)));
        fer.setEditando(Consultando);
    }

    pruebas::BaseTemporal base;
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    clsFER fer{base.db};
};

TEST_F(ClsFerTest, AgregarGuardaElDiaComoClaveYLaFechaConSuHora)
{
    Agregar(QDateTime(QDate(2024, 5, 1), QTime(14, 35, 10)), "DIA DEL TRABAJADOR");
    q47::dao::Recordset rs = base.db.openRecordset("SELECT FERCOD, FERFEC, FERDES FROM FER",
                                                   q47::dao::RecordsetType::Snapshot);
    ASSERT_FALSE(rs.eof());
    // FERCOD holds the day as yyyyMMdd, while FERFEC keeps the full time of day, 14:35:10 here.
    EXPECT_EQ(rs.get(0).asText(), "20240501");
    EXPECT_EQ(rs.get(1).asText(), "2024-05-01 14:35:10");
    EXPECT_EQ(rs.get(2).asText(), "DIA DEL TRABAJADOR");
    EXPECT_TRUE(operador.messages().empty());
}

// The description is checked before the day: refused with its message, in an addition or a
// modification, and nothing is written.
TEST_F(ClsFerTest, UnaDescripcionConControlesOFueraDeWindows1252NoSeGuarda)
{
    Agregar(QDateTime(QDate(2024, 5, 1), QTime(0, 0)), "DIA DEL TRABAJADOR");
    // The day 2024-05-01 already exists, so in an addition a day check would answer "Ya existe la
    // fecha". Getting the description message alone proves the description is checked first.
    for (auto [editando, des] : {std::pair{Agregando, "DIA\nDEL TRABAJADOR"}, {Agregando, "A\tB"}, {Agregando, "中秋"},
                                 {Modificando, "DIA\rDEL TRABAJADOR"}, {Modificando, "X\x7F"}}) {
        SCOPED_TRACE(des);
        operador.clear();
        fer.setEditando(editando);
        FormFER f = Formulario(QDateTime(QDate(2024, 5, 1), QTime(0, 0)), QString::fromUtf8(des));
        EXPECT_FALSE(fer.SaveFields(f));
        ASSERT_EQ(operador.messages().size(), 1u);   // not "Ya existe la fecha"
        EXPECT_EQ(operador.messages()[0].text, "Error: La Descripción tiene caracteres no admitidos");
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    }
    q47::dao::Recordset rs = base.db.openRecordset("SELECT FERDES FROM FER", q47::dao::RecordsetType::Snapshot);
    // The modification cases left the stored description as it was.
    EXPECT_EQ(rs.get(0).asText(), "DIA DEL TRABAJADOR");
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);
}

TEST_F(ClsFerTest, ElMismoDiaConOtraHoraNoSeRepite)
{
    Agregar(QDateTime(QDate(2024, 5, 1), QTime(8, 0)), "UNO");
    fer.setEditando(Agregando);
    // 23:00 on the same day gives the same key, 20240501, so the second addition is refused.
    EXPECT_FALSE(fer.SaveFields(Formulario(QDateTime(QDate(2024, 5, 1), QTime(23, 0)), "OTRO")));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Ya existe la fecha");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);
}

TEST_F(ClsFerTest, ModificarConservaLaClaveYCambiaFechaYDescripcion)
{
    Agregar(QDateTime(QDate(2024, 5, 1), QTime(8, 0)), "UNO");
    fer.setEditando(Modificando);
    // The key stays 20240501 while FERFEC takes the new time, 09:30:00.
    ASSERT_TRUE(fer.SaveFields(Formulario(QDateTime(QDate(2024, 5, 1), QTime(9, 30)), "CAMBIADO")));
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240501' AND FERDES='CAMBIADO'"
                          " AND FERFEC='2024-05-01 09:30:00'"), 1);

    // A modification of a day that is not in the calendar is refused.
    EXPECT_FALSE(fer.SaveFields(Formulario(QDateTime(QDate(2024, 5, 2), QTime(9, 30)), "X")));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Error al actualizar el feriado");
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);
}

TEST_F(ClsFerTest, ModificarGuardaBajoLaClaveLeidaAunqueLaFechaGuardadaNoCoincida)
{
    const QDate hoy = QDate::currentDate();
    Agregar(QDateTime(hoy, QTime(8, 0)), "HOY");
    Agregar(QDateTime(QDate(2024, 5, 2), QTime(8, 0)), "DOS");
    // Rows written by another tool: one without a date, one whose date is another holiday's day.
    base.db.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES (NULL, 'SIN FECHA', '20240501')");
    base.db.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES ('2024-05-02 10:00:00', 'OTRA FECHA', '20240503')");

    FormFER form;
    ASSERT_TRUE(fer.LoadFields(QDate(2024, 5, 1), form));
    EXPECT_EQ(form.FERCOD, "20240501");
    // With FERFEC NULL, the form shows the key's day at 00:00.
    EXPECT_EQ(form.TXTFERFEC, QDateTime(QDate(2024, 5, 1), QTime(0, 0)));   // the key's day
    fer.setEditando(Modificando);
    form.TxtFERDES = "PRIMERO DE MAYO";
    ASSERT_TRUE(fer.SaveFields(form));

    ASSERT_TRUE(fer.LoadFields(QDate(2024, 5, 3), form));
    EXPECT_EQ(form.TXTFERFEC.date(), QDate(2024, 5, 2));   // as stored
    form.TxtFERDES = "TRES";
    // This saves under key 20240503, leaving the 20240502 "DOS" row untouched even though its date
    // is the one shown.
    ASSERT_TRUE(fer.SaveFields(form));

    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240501' AND FERDES='PRIMERO DE MAYO'"), 1);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240503' AND FERDES='TRES'"), 1);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240502' AND FERDES='DOS'"), 1);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD=? AND FERDES='HOY'",
                          {clsFER::Codigo(hoy).toStdString()}), 1);
    // Four rows are still there: each modification rewrote only the row it loaded, and the row for
    // today is unchanged.
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 4);
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(ClsFerTest, IsFeriadoParaCualquierHoraDelDia)
{
    // isFeriado looks only at the date, so the 12:00 stored time does not matter.
    EXPECT_FALSE(fer.isFeriado(QDate(2024, 12, 25)));   // empty calendar
    Agregar(QDateTime(QDate(2024, 12, 25), QTime(12, 0)), "NAVIDAD");
    EXPECT_TRUE(fer.isFeriado(QDateTime(QDate(2024, 12, 25), QTime(0, 0)).date()));
    EXPECT_TRUE(fer.isFeriado(QDateTime(QDate(2024, 12, 25), QTime(23, 59)).date()));
    EXPECT_FALSE(fer.isFeriado(QDate(2024, 12, 24)));

    // CargarPeriodo loads the holidays of the range into memory. isFeriadoCargado takes a yyyyMMdd
    // number and answers only from the last loaded range, so reloading 26–31 drops the 25th.
    fer.CargarPeriodo(QDate(2024, 12, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(fer.isFeriadoCargado(20241225));
    EXPECT_FALSE(fer.isFeriadoCargado(20241224));
    fer.CargarPeriodo(QDate(2024, 12, 26), QDate(2024, 12, 31));
    EXPECT_FALSE(fer.isFeriadoCargado(20241225));
}

TEST_F(ClsFerTest, BorrarSoloNavegandoYAvisaSiNoEsta)
{
    Agregar(QDateTime(QDate(2024, 7, 9), QTime(8, 0)), "INDEPENDENCIA");
    fer.setEditando(Modificando);
    // Outside browsing, Borrar refuses without any message and keeps the row.
    EXPECT_FALSE(fer.Borrar(QDate(2024, 7, 9)));
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);

    fer.setEditando(Consultando);
    EXPECT_FALSE(fer.Borrar(QDate(2024, 7, 10)));
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Fecha no encontrada");
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);

    EXPECT_TRUE(fer.Borrar(QDate(2024, 7, 9)));
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 0);
}

TEST_F(ClsFerTest, LaListaVaEnOrdenDeDia)
{
    Agregar(QDateTime(QDate(2024, 3, 1), QTime(8, 0)), "C");
    Agregar(QDateTime(QDate(2023, 12, 10), QTime(8, 0)), "A");
    Agregar(QDateTime(QDate(2024, 1, 5), QTime(8, 0)), "B");
    // The holidays were added out of order, yet CargarLista returns them in day order.
    const auto filas = fer.CargarLista();
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_EQ(filas[0].FERDES, "A");
    EXPECT_EQ(filas[1].FERDES, "B");
    EXPECT_EQ(filas[2].FERDES, "C");
}

} // namespace
