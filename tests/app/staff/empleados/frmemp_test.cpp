// The employee window under offscreen Qt, driven as an operator would, with scripted message boxes.
#include "app/staff/empleados/FrmEmp.h"
#include "tests/app/core/ventana_mantenimiento.h"
#include "tests/app/staff/empleados/empleados_base.h"
#include "tests/main/teclado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace q47;
using enum core::EstadoEdicion;
using pruebas::EsperarEstado;
using pruebas::InsertarEmpleado;

namespace {

constexpr core::ModoTarjeta kTarjeta{.touch = false, .longTarjeta = 5, .longTouch = 4};

class FrmEmpTest : public pruebas::PruebaDeVentana<staff::FrmEmp> {
protected:
    void Abrir(const core::ModoTarjeta& modo = kTarjeta) { Mostrar(modo); }

    void Modificar(int fila)
    {
        Seleccionar(fila);
        Clic("CmdEditar");
    }
    void Agregar(const QString& leg, const QString& nom, const QString& trj)
    {
        Clic("CmdNuevo");
        Tipear(ventana->TxtTrj(), trj);
        Tipear(ventana->TxtLeg(), leg);
        Tipear(ventana->TxtNom(), nom);
        Tipear(ventana->TxtSec(), "PLANTA");
        Clic("CmdEditar");
    }
    std::string Campo(const std::string& leg, const std::string& campo)
    {
        dao::Recordset rs = base.db.openRecordset("SELECT " + campo + " FROM EMP WHERE EMPLEG=?",
                                                  dao::RecordsetType::Snapshot, {dao::Value(leg)});
        return rs.eof() ? "<sin fila>" : rs.get(0).asText();
    }
};

// "Legajo", "Nombre" and "Tarjeta" are 2/10, 6/10 and 2/10 of the list's width, at its opening size
// and after the window is resized; the last column is not stretched to the edge.
TEST_F(FrmEmpTest, LasColumnasSonDosSeisYDosDecimosDelAncho)
{
    // Forty rows make the list taller than its view, so a vertical scroll bar takes part of the
    // width. The expected widths below are therefore taken from the viewport, not from the whole
    // widget.
    for (int i = 0; i < 40; ++i)   // enough rows for the vertical scroll bar to take its part
        InsertarEmpleado(base, {.leg = QString::number(100 + i).toStdString(), .nom = "EMPLEADO", .trj = i + 1});
    Abrir();
    auto* lst = ventana->Lst();
    EXPECT_FALSE(lst->header()->stretchLastSection());
    // A width of 0 means the opening size with no resize; 1000 then widens the window and 560
    // narrows it. processEvents delivers the resize and layout events before the widths are read.
    for (int ancho : {0, 1000, 560}) {
        if (ancho > 0)
            ventana->resize(ancho, ventana->height());
        QCoreApplication::processEvents();
        SCOPED_TRACE(ancho);
        // Each width is truncated to an int. For a 497-pixel viewport the columns are 99, 298 and
        // 99, which sum to 496. The last column stops short of the edge, which is consistent with
        // stretchLastSection being off.
        const int lista = lst->viewport()->width();
        EXPECT_EQ(lst->columnWidth(0), int(lista * 0.2));
        EXPECT_EQ(lst->columnWidth(1), int(lista * 0.6));
        EXPECT_EQ(lst->columnWidth(2), int(lista * 0.2));
        EXPECT_EQ(lst->header()->sectionSize(2), int(lista * 0.2));
    }
}

TEST_F(FrmEmpTest, AlAbrir)
{
    // The rows are inserted out of legajo order. The list must still show "10" before "20".
    InsertarEmpleado(base, {.leg = "20", .nom = "BRAVO", .trj = 42});
    // Card 1234567 has more digits than longTarjeta (5). It is listed whole, while 42 is padded to
    // "00042".
    InsertarEmpleado(base, {.leg = "10", .nom = "ALFA", .trj = 1234567});
    Abrir();
    EXPECT_EQ(ventana->windowTitle(), "Empleados");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm0")->title(), "Empleados");
    EXPECT_EQ(ventana->findChild<QGroupBox*>("Frm1")->title(), "Detalle");
    auto* lst = ventana->Lst();
    ASSERT_EQ(lst->columnCount(), 3);
    EXPECT_EQ(lst->headerItem()->text(0), "Legajo");
    EXPECT_EQ(lst->headerItem()->text(1), "Nombre");
    EXPECT_EQ(lst->headerItem()->text(2), "Tarjeta");
    // The 3:1 and 1:1 width ratios follow from the 0.6 and 0.2 shares. The tolerance absorbs int
    // truncation.
    EXPECT_NEAR(double(lst->columnWidth(1)) / lst->columnWidth(0), 3.0, 0.1);
    EXPECT_NEAR(double(lst->columnWidth(2)) / lst->columnWidth(0), 1.0, 0.1);
    EXPECT_EQ(Columna(0), (QStringList{"10", "20"}));
    EXPECT_EQ(Columna(2), (QStringList{"1234567", "00042"}));

    const std::pair<const char*, const char*> etiquetas[] = {
        {"LblTrj", "Tarjeta"},     {"LblLeg", "Legajo"},       {"LblCui", "CUIL"},         {"LblNom", "Nombre"},
        {"LblSec", "Sector"},      {"LblFichadas", "Mínimo de Fichadas"},                  {"Label1", "Normales"},
        {"Label10", "Extras A"},   {"Label2", "Extras B"},     {"Label3", "Sab. Norm."},   {"Label4", "Sab. Ext. A"},
        {"Label5", "Sab. Ext. B"}, {"Label6", "Dom. Norm."},   {"Label7", "Dom. Ext. A"},  {"Label8", "Dom. Ext. B"},
    };
    for (const auto& [nombre, texto] : etiquetas)
        EXPECT_EQ(ventana->findChild<QLabel*>(nombre)->text(), texto) << nombre;
    EXPECT_EQ(ventana->CHKEXTRAS()->text(), "Hace Extras");
    EXPECT_EQ(ventana->CHKHORAS()->text(), "Calcular Horas");
    EXPECT_EQ(ventana->CHKPARTIDO()->text(), "Nocturno");
    const std::pair<QLineEdit*, int> limites[] = {{ventana->TxtTrj(), 5}, {ventana->TxtLeg(), 10},
                                                  {ventana->TxtCUI(), 13}, {ventana->TxtNom(), 40},
                                                  {ventana->TxtSec(), 20}, {ventana->TxtFichadas(), 1}};
    for (const auto& [caja, largo] : limites)
        EXPECT_EQ(caja->maxLength(), largo) << caja->objectName().toStdString();
    // No row is loaded at opening, so the detail shows the new-employee defaults: the CUIL mask, a
    // minimum of 2 punches and 08:00 for Normales.
    EXPECT_EQ(ventana->TxtCUI()->text(), "00-00000000-0");
    EXPECT_EQ(ventana->TxtFichadas()->text(), "2");
    EXPECT_EQ(ventana->EMPHONO()->time(), QTime(8, 0));
    for (int i = 0; i < staff::FrmEmp::kHoras; ++i)
        EXPECT_EQ(ventana->Hora(i)->displayFormat(), "HH:mm");
    EXPECT_EQ(Boton("CmdPrint")->text(), "Imprimir");
    EXPECT_FALSE(Boton("CmdPrint")->isEnabled());   // until the employee list window is given
    EsperarEstado(*ventana, Consultando);
}

TEST_F(FrmEmpTest, ModoTouch)
{
    // In touch mode the card is shown in hexadecimal. Card 255 becomes "FF", padded to longTouch
    // (6) as "0000FF" in the list.
    InsertarEmpleado(base, {.leg = "1", .trj = 255});
    Abrir({.touch = true, .longTarjeta = 5, .longTouch = 6});
    EXPECT_EQ(ventana->findChild<QLabel*>("LblTrj")->text(), "Touch");
    EXPECT_EQ(ventana->TxtTrj()->maxLength(), 6);
    EXPECT_EQ(ventana->Lst()->headerItem()->text(2), "Tarjeta");
    EXPECT_EQ(Columna(2), QStringList{"0000FF"});
    Modificar(0);
    // The edit box shows the card unpadded, while the list column pads it.
    EXPECT_EQ(ventana->TxtTrj()->text(), "FF");
}

TEST_F(FrmEmpTest, EstadosDeLosBotonesYDefectosDeAgregar)
{
    // The night-shift flag, the cleared calcular flag, a real CUIL and 03:00 in all eight schedule
    // texts differ from every new-employee default. This is what lets the later CmdNuevo check
    // prove each one is reset.
    InsertarEmpleado(base, {.leg = "N1", .nom = "NOCTURNO", .trj = 9, .cui = std::string("20-99999999-9"), .par = 1,
                            .cal = 0, .horas = "03:00"});
    Abrir();
    int impresiones = 0;
    // The callback receives the window as parent and counts its calls. Once it is given, CmdPrint
    // is checked to be enabled in every state the table passes through.
    ventana->AsignarImprimir([&](QWidget* padre) {
        EXPECT_EQ(padre, ventana.get());
        ++impresiones;
    });
    // Each step records the button clicked, the state expected afterwards and whether the legajo
    // box is enabled within the detail frame. CmdEditar from browsing gives Modificando with the
    // legajo locked. CmdNuevo and CmdBorrar during a modification leave it as it is. CmdPrint
    // never changes the state. CmdNuevo from browsing gives Agregando with the legajo open.
    struct Paso {
        const char* boton;
        core::EstadoEdicion estado;
        bool legajoHabilitado;
    } pasos[] = {
        {"CmdEditar", Modificando, false}, {"CmdCancelar", Consultando, true}, {"CmdEditar", Modificando, false}, {"CmdNuevo", Modificando, false},
        {"CmdBorrar", Modificando, false}, {"CmdPrint", Modificando, false},   {"CmdCancelar", Consultando, true}, {"CmdNuevo", Agregando, true},
        {"CmdPrint", Agregando, true},   {"CmdCancelar", Consultando, true}, {"CmdPrint", Consultando, true},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.boton);
        Clic(p.boton);
        EsperarEstado(*ventana, p.estado);
        EXPECT_TRUE(Boton("CmdPrint")->isEnabled());
        // isEnabledTo(frame) tests the box's own enabling as if the frame were enabled. This keeps
        // the check independent of whether the frame itself is disabled while browsing.
        EXPECT_EQ(ventana->TxtLeg()->isEnabledTo(ventana->FrameDetalle()), p.legajoHabilitado);
    }
    // Three CmdPrint clicks appear in the table, one in each of the three states.
    EXPECT_EQ(impresiones, 3);
    // No step shows a box; for example, CmdBorrar during a modification asks for nothing.
    EXPECT_TRUE(operador.messages().empty());

    // "A&gregar" right after modifying a night-shift employee: the defaults of a new one.
    Modificar(0);
    // These first confirm that N1's own values are loaded. Without that, the defaults checked
    // after CmdNuevo could simply be values that were never changed.
    EXPECT_TRUE(ventana->CHKPARTIDO()->isChecked());
    EXPECT_EQ(ventana->TxtCUI()->text(), "20-99999999-9");
    EXPECT_EQ(ventana->Hora(3)->time(), QTime(3, 0));
    Clic("CmdCancelar");
    Clic("CmdNuevo");
    EXPECT_FALSE(ventana->CHKPARTIDO()->isChecked());
    EXPECT_TRUE(ventana->CHKHORAS()->isChecked());
    EXPECT_TRUE(ventana->CHKEXTRAS()->isChecked());
    EXPECT_EQ(ventana->TxtCUI()->text(), "00-00000000-0");
    EXPECT_EQ(ventana->TxtFichadas()->text(), "2");
    EXPECT_TRUE(ventana->TxtNom()->text().isEmpty());
    EXPECT_TRUE(ventana->TxtLeg()->text().isEmpty());
    EXPECT_TRUE(ventana->TxtTrj()->text().isEmpty());
    EXPECT_EQ(ventana->EMPHONO()->time(), QTime(8, 0));
    for (int i = 1; i < staff::FrmEmp::kHoras; ++i)
        EXPECT_EQ(ventana->Hora(i)->time(), QTime(0, 0)) << i;
    // After CmdNuevo the focus is on the card box, and the tab walk below starts there.
    EXPECT_EQ(QApplication::focusWidget(), ventana->TxtTrj());

    // The tab key: card, legajo, CUIL, name, section, minimum punches, the three check boxes.
    QWidget* orden[] = {ventana->TxtTrj(), ventana->TxtLeg(), ventana->TxtCUI(), ventana->TxtNom(),
                        ventana->TxtSec(), ventana->TxtFichadas(), ventana->CHKEXTRAS(), ventana->CHKHORAS(),
                        ventana->CHKPARTIDO()};
    // The walk starts at 1 because orden[0] already has the focus. Each Tab is sent to whichever
    // widget holds the focus at that moment.
    for (std::size_t i = 1; i < std::size(orden); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), orden[i]) << i;
    }
}

TEST_F(FrmEmpTest, TrasGuardarQuedaElegidaLaFilaModificada)
{
    // Single-character legajos "1" to "4" get cards 101 to 104 through leg[0]-'0'. So legajo 3
    // holds card 103, which is reused below as a duplicate.
    for (const char* leg : {"1", "2", "3", "4"})
        InsertarEmpleado(base, {.leg = leg, .nom = std::string("EMPLEADO ") + leg, .trj = 100 + (leg[0] - '0')});
    Abrir();
    EXPECT_EQ(FilaActual(), 0);
    Modificar(2);
    EsperarEstado(*ventana, Modificando);
    EXPECT_EQ(ventana->TxtLeg()->text(), "3");
    Tipear(ventana->TxtNom(), "tercero");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    // The name typed in lower case is stored and listed in upper case.
    EXPECT_EQ(Columna(1)[2], "TERCERO");
    // After the save, the modified row (third, index 2) stays current instead of the selection
    // going back to the first row.
    EXPECT_EQ(FilaActual(), 2);
    EXPECT_TRUE(ventana->TxtLeg()->isEnabledTo(ventana->FrameDetalle()));

    // A refused save stays in edit with the operator's entries, normalised.
    Modificar(1);
    // Card 103 already belongs to legajo 3, so the save is refused with the duplicate-card
    // message.
    Tipear(ventana->TxtTrj(), "103");   // card of legajo 3
    Tipear(ventana->TxtNom(), " segundo ");
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "El número de tarjeta ya se encuentra asignado");
    EsperarEstado(*ventana, Modificando);
    // Even though the save was refused, the name was trimmed and upper-cased in the box, while the
    // typed card is kept as entered.
    EXPECT_EQ(ventana->TxtNom()->text(), "SEGUNDO");
    EXPECT_EQ(ventana->TxtTrj()->text(), "103");
}

TEST_F(FrmEmpTest, UnaTarjetaLargaNoSeCortaAlCargar)
{
    InsertarEmpleado(base, {.leg = "1", .trj = 1234567});
    Abrir();
    Modificar(0);
    // The seven-digit card loads whole despite the five-digit limit. Saving only a name change
    // then leaves EMPTRJ at 1234567 in the table.
    EXPECT_EQ(ventana->TxtTrj()->text(), "1234567");
    Tipear(ventana->TxtNom(), "OTRO NOMBRE");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Campo("1", "EMPTRJ"), "1234567");
    EXPECT_EQ(Campo("1", "EMPNOM"), "OTRO NOMBRE");
    // Back to browsing, a new card is limited to the configured digits again.
    Clic("CmdNuevo");
    // Eight keys are typed, but the limit of 5 keeps only "99999".
    QTest::keyClicks(ventana->TxtTrj(), "99999999");
    EXPECT_EQ(ventana->TxtTrj()->text(), "99999");
}

TEST_F(FrmEmpTest, UnaCuotaQueNoSePuedeMostrarSeConserva)
{
    // A quota of 30 minutes is under an hour, so the picker cannot show it. Opening the
    // modification warns with an exclamation box.
    InsertarEmpleado(base, {.leg = "1", .hor = 30});
    Abrir();
    Modificar(0);
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Exclamation);
    Tipear(ventana->TxtNom(), "SOLO EL NOMBRE");
    Clic("CmdEditar");
    // The name-only save writes the stored 30 back unchanged instead of the picker's value.
    EXPECT_EQ(Campo("1", "EMPHOR"), "30");

    // Changing "Normales" stores what the picker shows.
    Modificar(0);
    // The picker's 09:00 is stored in minutes: 9 × 60 = 540.
    ventana->EMPHONO()->setTime(QTime(9, 0));
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Campo("1", "EMPHOR"), "540");

    // Under an hour is refused at save.
    operador.clear();
    Modificar(0);
    // 00:45 is 45 minutes, between 00:00 and 01:00, so the save is refused. The window stays in
    // edit and EMPHOR keeps 540.
    ventana->EMPHONO()->setTime(QTime(0, 45));
    Clic("CmdEditar");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "Error: Las horas Normales deben ser 00:00 o de 01:00 en adelante");
    EsperarEstado(*ventana, Modificando);
    EXPECT_EQ(Campo("1", "EMPHOR"), "540");
}

TEST_F(FrmEmpTest, AgregarBorrarYSalir)
{
    InsertarEmpleado(base, {.leg = "5", .nom = "CON FICHADAS", .trj = 5});
    // This punch for legajo 5 is the only thing that makes its delete be refused below.
    pruebas::InsertarFichada(base, "5", 5);
    Abrir();
    // " a-1 " is trimmed and upper-cased to "A-1". The card "0077" is listed padded to "00077",
    // but EMPXTA keeps the text as typed.
    Agregar(" a-1 ", "alvarez", "0077");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Columna(0), (QStringList{"5", "A-1"}));
    EXPECT_EQ(Columna(2), (QStringList{"00005", "00077"}));
    EXPECT_EQ(Campo("A-1", "EMPXTA"), "0077");
    // After a saved addition the detail is emptied.
    EXPECT_TRUE(ventana->TxtNom()->text().isEmpty());

    // An employee with punches is not deleted; the list is refilled unchanged.
    operador.queueAnswer(ui::Answer::Yes);
    Seleccionar(0);
    Clic("CmdBorrar");
    ASSERT_EQ(operador.messages().size(), 2u);
    EXPECT_EQ(operador.messages()[0].text, "¿Confirma la Operación?");
    EXPECT_EQ(operador.messages()[1].text, "ERROR: Existen registros para este legajo");
    EXPECT_EQ(Columna(0), (QStringList{"5", "A-1"}));

    // The clear makes the count restart. Deleting A-1, which has no punches, shows only the
    // confirmation.
    operador.clear();
    operador.queueAnswer(ui::Answer::Yes);
    Seleccionar(1);
    Clic("CmdBorrar");
    EXPECT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(Columna(0), QStringList{"5"});

    // "&Salir" during an addition closes without saving.
    Clic("CmdNuevo");
    Tipear(ventana->TxtTrj(), "88");
    Tipear(ventana->TxtLeg(), "88");
    Tipear(ventana->TxtNom(), "SIN GUARDAR");
    // CmdPsw hides the window and drops the addition. The state returns to Consultando and EMP
    // still holds only legajo 5.
    Clic("CmdPsw");
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(ventana->Editando(), Consultando);
    EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM EMP"), 1);
}

TEST_F(FrmEmpTest, ImprimirDuranteUnaModificacionConservaElDetalle)
{
    InsertarEmpleado(base, {.leg = "1", .nom = "UNO", .trj = 1});
    Abrir();
    QString visto;
    // The callback reads the name box at the moment of printing. It sees the unsaved "A MEDIAS",
    // which shows the detail is not reloaded before printing or after it.
    ventana->AsignarImprimir([&](QWidget*) { visto = ventana->TxtNom()->text(); });
    Modificar(0);
    Tipear(ventana->TxtNom(), "A MEDIAS");
    Clic("CmdPrint");
    EXPECT_EQ(visto, "A MEDIAS");
    EsperarEstado(*ventana, Modificando);
    EXPECT_EQ(ventana->TxtNom()->text(), "A MEDIAS");

    // A failure of the list window is shown; the window stays as it was.
    ventana->AsignarImprimir([](QWidget*) { throw std::runtime_error("No se pudo abrir el listado"); });
    Clic("CmdPrint");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].text, "No se pudo abrir el listado");
    EsperarEstado(*ventana, Modificando);
}

TEST_F(FrmEmpTest, UnaFallaDeLaBaseSeMuestraYLaVentanaSigue)
{
    Abrir();
    // Renaming EMP makes the save fail in the database while the window keeps running. Renaming it
    // back at 389 lets the same entries be saved with a second click.
    base.db.execute("ALTER TABLE EMP RENAME TO EMP_APARTE");
    Agregar(" b-2 ", "benitez", "12");
    ASSERT_EQ(operador.messages().size(), 1u);
    EXPECT_EQ(operador.messages()[0].icon, ui::Icon::Critical);
    EsperarEstado(*ventana, Agregando);
    // The refused entries remain in the boxes, already trimmed and upper-cased.
    EXPECT_EQ(ventana->TxtLeg()->text(), "B-2");
    EXPECT_EQ(ventana->TxtNom()->text(), "BENITEZ");

    base.db.execute("ALTER TABLE EMP_APARTE RENAME TO EMP");
    Clic("CmdEditar");
    EsperarEstado(*ventana, Consultando);
    EXPECT_EQ(Columna(0), QStringList{"B-2"});
}

TEST_F(FrmEmpTest, OrdenPorColumnas)
{
    InsertarEmpleado(base, {.leg = "2", .nom = "CARLOS", .trj = 7});
    InsertarEmpleado(base, {.leg = "1", .nom = "BETO", .trj = 30});
    InsertarEmpleado(base, {.leg = "3", .nom = "ANA", .trj = 200});
    Abrir();
    auto* header = ventana->Lst()->header();
    // The click lands 5 pixels inside the section's left edge, at mid-height of the header.
    auto clic = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    clic(0);   // the first column counts as sorted ascending: reversed
    EXPECT_EQ(Columna(0), (QStringList{"3", "2", "1"}));
    clic(1);
    EXPECT_EQ(Columna(1), (QStringList{"ANA", "BETO", "CARLOS"}));
    // Cards sort as text, so the padding makes the text order agree with the number order. "00007"
    // < "00030" < "00200", whereas unpadded "200" < "30" < "7".
    clic(2);
    EXPECT_EQ(Columna(2), (QStringList{"00007", "00030", "00200"}));
    clic(2);
    EXPECT_EQ(Columna(2), (QStringList{"00200", "00030", "00007"}));
    // "Mo&dificar" opens the selected row whatever the order.
    Modificar(0);
    // After the last sort, row 0 holds card 200, which is legajo 3.
    EXPECT_EQ(ventana->TxtLeg()->text(), "3");
}

// What a stranger types or pastes into the boxes: a control character (line end, tab, Ctrl-Z), a
// character the payroll files cannot hold, a card with a sign. Each is refused at "A&ctualizar" with
// its box's message, the window stays in edit with the entry, and nothing is stored.
TEST_F(FrmEmpTest, TextosYTarjetasQueNoSePuedenGuardarSeRechazanAlActualizar)
{
    using enum q47::testing::Como;
    Abrir();
    // Each case gives the box, the text, whether it is typed or pasted, and the message the save
    // must show.
    const q47::testing::TextoRechazado casos[] = {
        {ventana->TxtLeg(), QStringLiteral("11\r5"), Pegado, "Error: El Legajo tiene caracteres no admitidos"},
        {ventana->TxtLeg(), QStringLiteral("11\t4"), Pegado, "Error: El Legajo tiene caracteres no admitidos"},
        {ventana->TxtNom(), QStringLiteral("GOMEZ\nANA"), Pegado, "Error: El Nombre tiene caracteres no admitidos"},
        {ventana->TxtSec(), QStringLiteral("TALLER\x1a" "2"), Pegado, "Error: El Sector tiene caracteres no admitidos"},
        {ventana->TxtCUI(), QString::fromUtf8("20-中-3"), Tecleado, "Error: El CUIL tiene caracteres no admitidos"},
        {ventana->TxtCUI(), QString::fromUtf8("20-中-3"), Pegado, "Error: El CUIL tiene caracteres no admitidos"},
        {ventana->TxtCUI(), QStringLiteral("20\r\n3"), Pegado, "Error: El CUIL tiene caracteres no admitidos"},
        {ventana->TxtTrj(), QStringLiteral("-5"), Tecleado, "Error: Número de Tarjeta/Touch es incorrecto"},
        {ventana->TxtTrj(), QStringLiteral("+30"), Tecleado, "Error: Número de Tarjeta/Touch es incorrecto"},
        {ventana->TxtTrj(), QStringLiteral("3\t0"), Pegado, "Error: Número de Tarjeta/Touch es incorrecto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString() + " " + c.texto.toStdString());
        Clic("CmdNuevo");
        // Every other box gets a valid value first, so the case's box is the only reason for the
        // refusal. Its value is then replaced by Entrar.
        Tipear(ventana->TxtTrj(), "30");
        Tipear(ventana->TxtLeg(), "115");
        Tipear(ventana->TxtNom(), "GOMEZ ANA");
        Tipear(ventana->TxtSec(), "TALLER");
        q47::testing::Entrar(c.caja, c.texto, c.como);
        EXPECT_EQ(c.caja->text(), c.texto);   // the box took it as it came
        ActualizarRechazado(c.mensaje, Agregando);
        // EMP starts empty in this test, so a count of 0 means the refused save wrote nothing.
        // CmdCancelar then returns to browsing before the next case.
        EXPECT_EQ(base.Contar("SELECT COUNT(*) FROM EMP"), 0);
        Clic("CmdCancelar");
    }
    // Once mended, the same entry is stored and listed with its digits.
    operador.clear();
    // The same values as the cases, without the offending characters, save without any message.
    Agregar("115", "GOMEZ ANA", "30");
    EXPECT_TRUE(operador.messages().empty());
    EXPECT_EQ(Columna(0), QStringList{"115"});
    EXPECT_EQ(Columna(2), QStringList{"00030"});
}

TEST_F(FrmEmpTest, Captura)
{
    const char* nombres[] = {"ALVAREZ MARIA", "BENITEZ JUAN CARLOS", "CORREA ANA", "DOMÍNGUEZ PEÑA LUCÍA",
                             "ESPINOZA RAÚL"};
    for (int i = 0; i < 5; ++i)
        InsertarEmpleado(base, {.leg = std::to_string(1001 + i), .nom = nombres[i], .trj = 37 + i * 1011});
    Abrir();
    // The captures are written under the system temp folder, and mkpath creates the "personas"
    // subfolder if it is missing.
    const QString carpeta = QDir::tempPath() + "/personas";
    QDir().mkpath(carpeta);
    ventana->grab().save(carpeta + "/frmemp_lista.png");
    Modificar(3);
    ventana->grab().save(carpeta + "/frmemp_detalle.png");
    // Row 3 is the fourth name, which has accented letters. It must load into the box unchanged.
    EXPECT_EQ(ventana->TxtNom()->text(), "DOMÍNGUEZ PEÑA LUCÍA");
}

} // namespace
