// The holiday window under offscreen Qt, driven as an operator would, with scripted message boxes.
#include "app/staff/feriados/FRMFER.h"
#include "platform/ui/regional.h"
#include "platform/ui/scripted_ui.h"
#include "tests/app/core/ventana_mantenimiento.h"
#include "tests/app/core/base_temporal.h"
#include "tests/main/teclado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace q47;
using enum core::EstadoEdicion;

namespace {

// Members are destroyed in reverse, so ventana goes first, before the installed scripted UI and
// the database it uses.
class FrmFerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The locale is set before the window is built, so the list shows dates as dd/MM/yyyy, for
        // example "25/05/2024".
        ui::Regional::setCurrent(QLocale(QLocale::Spanish, QLocale::Argentina));
        ventana = std::make_unique<staff::FRMFER>(base.db);
        ventana->show();
        // Pending events are processed so the shown window is laid out and ready before each test.
        QVERIFY_WAIT();
    }
    static void QVERIFY_WAIT() { QCoreApplication::processEvents(); }

    template <class T> T* Control(const char* nombre) { return ventana->findChild<T*>(nombre); }
    QPushButton* Boton(const char* nombre) { return Control<QPushButton>(nombre); }
    void Clic(const char* nombre) { QTest::mouseClick(Boton(nombre), Qt::LeftButton); }

    // Columna reads column c in the order the rows are currently displayed.
    QStringList Columna(int c)
    {
        QStringList r;
        for (int i = 0; i < ventana->Lst()->topLevelItemCount(); ++i)
            r << ventana->Lst()->topLevelItem(i)->text(c);
        return r;
    }

    void Seleccionar(int fila) { ventana->Lst()->setCurrentItem(ventana->Lst()->topLevelItem(fila)); }

    // Adds a holiday through the window as the operator does it.
    void AgregarPorVentana(const QDate& dia, const QString& des)
    {
        Clic("CmdNuevo");
        // The time 10:15 is fixed; the key depends only on the day.
        ventana->TXTFERFEC()->setDateTime(QDateTime(dia, QTime(10, 15)));
        QTest::keyClicks(ventana->TxtFERDES(), des);
        Clic("CmdEditar");
    }

    void EsperarEstado(core::EstadoEdicion estado) { pruebas::EsperarEstado(*ventana, estado); }

    pruebas::BaseTemporal base;
    ui::ScriptedUi operador;
    ui::ScopedUi instalado{operador};
    std::unique_ptr<staff::FRMFER> ventana;
};

TEST_F(FrmFerTest, AlAbrirCaptionsYEstadoDeNavegacion)
{
    EXPECT_EQ(ventana->windowTitle(), "Feriados");
    EXPECT_EQ(Control<QGroupBox>("Frm0")->title(), "Feriados");
    EXPECT_EQ(Control<QGroupBox>("Frm1")->title(), "Detalle");
    EXPECT_EQ(Boton("CmdNuevo")->text(), "A&gregar");
    EXPECT_EQ(Boton("CmdCancelar")->text(), "&Cancelar");
    EXPECT_EQ(Boton("CmdBorrar")->text(), "&Borrar");
    EXPECT_EQ(Boton("CmdPsw")->text(), "&Salir");
    EXPECT_EQ(ventana->Lst()->headerItem()->text(0), "Fecha");
    EXPECT_EQ(ventana->Lst()->headerItem()->text(1), "Descripción");
    EXPECT_EQ(Control<QLineEdit>("TxtFERDES")->maxLength(), 30);
    EXPECT_EQ(Control<QLabel>("LBLFERFEC")->text(), "Fecha");
    EXPECT_EQ(Control<QLabel>("LBLFERDES")->text(), "Descripción");
    EXPECT_TRUE(ventana->TXTFERFEC()->calendarPopup());
    EsperarEstado(Consultando);

    // An empty calendar: modify and delete do nothing.
    Clic("CmdEditar");
    Clic("CmdBorrar");
    EsperarEstado(Consultando);
    EXPECT_TRUE(operador.messages().empty());
}

TEST_F(FrmFerTest, AgregarYFechaRepetida)
{
    Clic("CmdNuevo");
    EsperarEstado(Agregando);
    EXPECT_TRUE(ventana->TXTFERFEC()->isEnabled());
    // An addition puts the focus on the date picker.
    EXPECT_EQ(ventana->focusWidget(), ventana->TXTFERFEC());
    ventana->TXTFERFEC()->setDateTime(QDateTime(QDate(2024, 5, 25), QTime(10, 15)));
    QTest::keyClicks(ventana->TxtFERDES(), "REVOLUCION DE MAYO");
    Clic("CmdEditar");
    EsperarEstado(Consultando);
    EXPECT_EQ(Columna(0), QStringList{"25/05/2024"});
    EXPECT_EQ(Columna(1), QStringList{"REVOLUCION DE MAYO"});
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240525'"), 1);
    // A saved addition empties the description box.
    EXPECT_TRUE(ventana->TxtFERDES()->text().isEmpty());

    // Same day again: refused, the window stays in edit with the operator's entries.
    Clic("CmdNuevo");
    // Another time on the same day still gives key 20240525, so the save is refused.
    ventana->TXTFERFEC()->setDateTime(QDateTime(QDate(2024, 5, 25), QTime(18, 0)));
    QTest::keyClicks(ventana->TxtFERDES(), "OTRA");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Ya existe la fecha");
    EXPECT_EQ(operador.messages()[0].title, "Q47Win");
    EsperarEstado(Agregando);
    EXPECT_EQ(ventana->TxtFERDES()->text(), "OTRA");
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);

    Clic("CmdCancelar");
    EsperarEstado(Consultando);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 1);
}

// A description pasted with a line break or a tab, or typed in a script the time cards cannot print,
// is refused at "A&ctualizar"; the window stays in edit with the entry and nothing is stored.
TEST_F(FrmFerTest, UnaDescripcionQueNoSePuedeGuardarSeRechaza)
{
    using enum q47::testing::Como;
    const std::pair<QString, q47::testing::Como> casos[] = {
        {QString::fromUtf8("Día del\r\nTrabajador"), Pegado},
        {QStringLiteral("Carnaval\t1"), Pegado},
        {QStringLiteral("Fin\x1a"), Pegado},
        {QString::fromUtf8("Año 中"), Tecleado},
    };
    for (const auto& [texto, como] : casos) {
        SCOPED_TRACE(texto.toStdString());
        Clic("CmdNuevo");
        ventana->TXTFERFEC()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 15)));
        q47::testing::Entrar(ventana->TxtFERDES(), texto, como);
        // Clearing here leaves only this case's message to be counted.
        operador.clear();
        Clic("CmdEditar");
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, "Error: La Descripción tiene caracteres no admitidos");
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EsperarEstado(Agregando);
        EXPECT_EQ(ventana->TxtFERDES()->text(), texto);
        EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 0);
        Clic("CmdCancelar");
    }
}

TEST_F(FrmFerTest, ModificarPorBotonYPorDobleClic)
{
    AgregarPorVentana(QDate(2024, 7, 9), "INDEPENDENCIA");
    Seleccionar(0);
    Clic("CmdEditar");
    EsperarEstado(Modificando);
    // During a modification the date picker is disabled, because the day is the key.
    EXPECT_FALSE(ventana->TXTFERFEC()->isEnabled());
    EXPECT_EQ(ventana->TXTFERFEC()->date(), QDate(2024, 7, 9));
    EXPECT_EQ(ventana->TxtFERDES()->text(), "INDEPENDENCIA");
    ventana->TxtFERDES()->clear();
    QTest::keyClicks(ventana->TxtFERDES(), "DIA DE LA INDEPENDENCIA");
    Clic("CmdEditar");
    EsperarEstado(Consultando);
    // After the save the picker is enabled again, measured within the Frm1 frame.
    EXPECT_TRUE(ventana->TXTFERFEC()->isEnabledTo(Control<QGroupBox>("Frm1")));
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240709' AND FERDES='DIA DE LA INDEPENDENCIA'"), 1);

    // A double click on a row opens it as "Mo&dificar" does.
    auto* lst = ventana->Lst();
    const QRect r = lst->visualItemRect(lst->topLevelItem(0));
    // The single click selects the row before the double click opens it.
    QTest::mouseClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, r.center());
    EsperarEstado(Modificando);
    EXPECT_EQ(ventana->TxtFERDES()->text(), "DIA DE LA INDEPENDENCIA");
    // CmdPsw closes the window in the middle of a modification and leaves it in browsing state.
    Clic("CmdPsw");
    EXPECT_EQ(ventana->Editando(), Consultando);
    EXPECT_FALSE(ventana->isVisible());
}

TEST_F(FrmFerTest, ModificarUnFeriadoSinFechaNoEscribeSobreOtro)
{
    const QDate hoy = QDate::currentDate();
    AgregarPorVentana(hoy, "HOY");
    base.db.execute("INSERT INTO FER (FERFEC, FERDES, FERCOD) VALUES (NULL, 'SIN FECHA', '20240501')");
    ventana.reset(new staff::FRMFER(base.db));   // opened again, the list holds the new row
    ventana->show();
    QVERIFY_WAIT();
    int fila = -1;
    // The row is found by description rather than by position.
    for (int i = 0; i < ventana->Lst()->topLevelItemCount(); ++i)
        if (ventana->Lst()->topLevelItem(i)->text(1) == "SIN FECHA")
            fila = i;
    ASSERT_GE(fila, 0);
    Seleccionar(fila);
    Clic("CmdEditar");
    EsperarEstado(Modificando);
    ventana->TxtFERDES()->clear();
    QTest::keyClicks(ventana->TxtFERDES(), "PRIMERO DE MAYO");
    Clic("CmdEditar");
    EsperarEstado(Consultando);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20240501' AND FERDES='PRIMERO DE MAYO'"), 1);
    // The save went under the key 20240501, and today's row kept its description.
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERDES='HOY'"), 1);
}

TEST_F(FrmFerTest, BorrarConConfirmacion)
{
    AgregarPorVentana(QDate(2024, 12, 8), "INMACULADA");
    AgregarPorVentana(QDate(2024, 12, 25), "NAVIDAD");
    ASSERT_EQ(Columna(1), (QStringList{"INMACULADA", "NAVIDAD"}));

    Seleccionar(1);
    // Answering No leaves both rows. The box asks Yes/No with Yes as default.
    operador.queueAnswer(ui::Answer::No);
    Clic("CmdBorrar");
    ASSERT_EQ(operador.messages().size(), 1u);
    const ui::Message& m = operador.messages()[0];
    EXPECT_EQ(m.text, "¿Confirma la Operación?");
    EXPECT_EQ(m.icon, ui::Icon::Exclamation);
    EXPECT_EQ(m.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(m.defaultAnswer, ui::Answer::Yes);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), 2);

    // The row is selected again before the second attempt.
    Seleccionar(1);
    operador.queueAnswer(ui::Answer::Yes);
    Clic("CmdBorrar");
    EXPECT_EQ(Columna(1), QStringList{"INMACULADA"});
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD='20241225'"), 0);
}

TEST_F(FrmFerTest, OrdenPorColumnas)
{
    AgregarPorVentana(QDate(2024, 3, 1), "C");
    AgregarPorVentana(QDate(2023, 12, 10), "A");
    AgregarPorVentana(QDate(2024, 1, 5), "B");
    // After a fill the rows are in day order.
    EXPECT_EQ(Columna(0), (QStringList{"10/12/2023", "05/01/2024", "01/03/2024"}));

    auto* header = ventana->Lst()->header();
    auto clicEncabezado = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    // The first column counts as sorted ascending at opening: a click reverses it (texts, not days).
    clicEncabezado(0);
    // The click sorts the texts in descending order. "10/12/2023" > "05/01/2024" > "01/03/2024"
    // compares the day first, so the result happens to match day order.
    EXPECT_EQ(Columna(0), (QStringList{"10/12/2023", "05/01/2024", "01/03/2024"}));
    clicEncabezado(0);
    // In ascending text order "01/03/2024" comes first, even though it is the latest day.
    EXPECT_EQ(Columna(0), (QStringList{"01/03/2024", "05/01/2024", "10/12/2023"}));
    clicEncabezado(1);
    EXPECT_EQ(Columna(1), (QStringList{"A", "B", "C"}));
    clicEncabezado(1);
    EXPECT_EQ(Columna(1), (QStringList{"C", "B", "A"}));
}

// The day typed key by key into the picker, as the operator sees it when he saves, is the day
// stored, with the time of day the picker held; a day that does not exist is refused with the reason
// and nothing is stored, whether the save comes by a click (the focus leaves the picker first) or
// while the picker still has the focus.
TEST_F(FrmFerTest, SeGuardaElDiaQueMuestraLaFecha)
{
    // Each case gives the keys typed into the picker, whether the save comes by click, the text
    // shown, and either the key stored or the refusal message.
    struct Caso {
        const char* teclas;
        bool porClic;
        const char* mostrado;
        const char* fercod;    // stored
        const char* rechazo;   // or refused
    } casos[] = {
        {"29022024", true, "29/02/2024", "20240229", ""},
        {"31122025", false, "31/12/2025", "20251231", ""},
        {"31042024", true, "31/04/2024", "", "La fecha 31/04/2024 no existe"},
        {"29022023", true, "29/02/2023", "", "La fecha 29/02/2023 no existe"},
        {"01010000", true, "01/01/0000", "", "La fecha 01/01/0000 no existe"},
        {"01010000", false, "01/01/0000", "", "La fecha 01/01/0000 no existe"},
        {"150820", true, "15/08/20", "", "La fecha \"15/08/20\" está incompleta: se escribe DD/MM/AAAA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.teclas) + (c.porClic ? " clic" : " con el foco"));
        operador.clear();
        // Counting before each case keeps the check independent of rows saved by earlier cases.
        const long long antes = base.Contar("SELECT COUNT(*) FROM FER");
        Clic("CmdNuevo");
        ASSERT_EQ(QApplication::focusWidget(), ventana->TXTFERFEC());
        // The picker's time is captured before typing. The keys change only the date, so the
        // stored time must equal it.
        const QTime hora = ventana->TXTFERFEC()->time();
        // The keys give 29/02/2024, which exists in a leap year, and 29/02/2023, which does not.
        // 31/04/2024 is refused because April has 30 days. Six keys leave the year as "20", which
        // is incomplete.
        QTest::keyClicks(ventana->TXTFERFEC(), c.teclas);
        ventana->TxtFERDES()->setText(QStringLiteral("FERIADO"));
        EXPECT_EQ(ventana->TXTFERFEC()->text().toStdString(), c.mostrado);
        if (c.porClic)
            Clic("CmdEditar");
        else
            ventana->CmdEditar_Click();
        if (*c.fercod) {
            EXPECT_TRUE(operador.messages().empty());
            EsperarEstado(Consultando);
            EXPECT_TRUE(Columna(0).contains(c.mostrado));
            const QDate dia = QDate::fromString(c.fercod, "yyyyMMdd");
            EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER WHERE FERCOD=? AND date(FERFEC)=? AND time(FERFEC)=?",
                                  {std::string(c.fercod), dia.toString(Qt::ISODate).toStdString(),
                                   hora.toString("HH:mm:ss").toStdString()}),
                      1);
            continue;
        }
        ASSERT_EQ(operador.messages().size(), 1u);
        EXPECT_EQ(operador.messages()[0].text, c.rechazo);
        EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
        EsperarEstado(Agregando);
        EXPECT_EQ(ventana->TXTFERFEC()->text().toStdString(), c.mostrado);
        // After a refusal the focus returns to the picker.
        EXPECT_EQ(QApplication::focusWidget(), ventana->TXTFERFEC());
        EXPECT_EQ(ventana->TxtFERDES()->text(), "FERIADO");
        EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM FER"), antes);
        Clic("CmdCancelar");
        EsperarEstado(Consultando);
    }
    // Only the two valid cases were stored, and they are listed in day order.
    EXPECT_EQ(Columna(0), (QStringList{"29/02/2024", "31/12/2025"}));
}

TEST_F(FrmFerTest, UnaFallaDeLaBaseSeMuestraYLaVentanaSigue)
{
    // With FER dropped, the save fails in the database. The window reports it with a critical box
    // and stays in the addition.
    base.db.execute("DROP TABLE FER");
    Clic("CmdNuevo");
    ventana->TXTFERFEC()->setDateTime(QDateTime(QDate(2024, 5, 25), QTime(10, 15)));
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(operador.messages()[0].text.empty());
    EsperarEstado(Agregando);
}

} // namespace
